// Reachability in a built stage: from the player's taps, drags, clicks and holds, through what
// each piece does when it fires, plays or is called, as its class describes it.
#include "app/StageReach.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <functional>

#include "engine/anim/Animation.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/view/Ui.hpp"

namespace hk::app {

namespace {

using ValueFn = std::function<void(const FieldInfo&, const void*)>;

// FieldInfo::address wants a mutable void pointer, so the const is cast away here. The addresses
// made from it in this file are only read. The cast starts from SceneBehaviour*, so a caller must
// not hand over a derived pointer already turned into void*.
void* Owner(const SceneBehaviour& b) {
  return static_cast<void*>(const_cast<SceneBehaviour*>(&b));
}

const FieldInfo* FieldNamed(const SceneBehaviour& b, std::string_view name) {
  return b.GetClassInfo().FindField(name);
}

// Decides whether a field counts as "on" for a switch, by its kind. An int must be above 0, so -1
// is off, while the numbers that go through JSON in the default branch only need to differ from 0.
bool Truthy(const FieldInfo& f, const void* v) {
  switch (f.Type().kind) {
    case FieldType::Kind::Bool:
      return *static_cast<const bool*>(v);
    case FieldType::Kind::Int:
      return *static_cast<const int*>(v) > 0;
    case FieldType::Kind::String:
      return !static_cast<const std::string*>(v)->empty();
    case FieldType::Kind::Object:
    case FieldType::Kind::Behaviour:
      // A reference is on when it points at something; a null one is off.
      return f.codec->target && f.codec->target(v) != nullptr;
    case FieldType::Kind::List:
      return f.codec->list && f.codec->list->size(v) > 0;
    // Kinds without a case are judged by the JSON they write: a number by being non-zero, a
    // boolean by itself, and anything else, an empty string included, is on unless it is null.
    default: {
      Json j;
      f.codec->write(v, j);
      if (j.is_number()) return j.get<double>() != 0;
      if (j.is_boolean()) return j.get<bool>();
      return !j.is_null();
    }
  }
}

// A list of records: its rows, each as the record's own storage.
struct Rows {
  // The three pointers are set together by RowsOf or are all null. Row and Leaf dereference them
  // without a check, so they may only be called with i below Count(), which is 0 for the null
  // case.
  const FieldInfo* list = nullptr;
  const void* value = nullptr;
  const RecordInfo* record = nullptr;
  size_t Count() const { return list ? list->codec->list->size(value) : 0; }
  const void* Row(size_t i) const { return list->codec->list->cat(value, i); }
  // The leaf field of row i, or none.
  std::pair<const FieldInfo*, const void*> Leaf(size_t i, std::string_view leaf) const {
    const FieldInfo* f = record->FindField(leaf);
    if (!f) return {nullptr, nullptr};
    return {f, f->address(const_cast<void*>(Row(i)))};
  }
};

// Gives the empty Rows when the name is unknown or the field is not a list of records, so callers
// simply loop zero times instead of handling an error.
Rows RowsOf(const SceneBehaviour& b, std::string_view list) {
  const FieldInfo* f = FieldNamed(b, list);
  if (!f || f->Type().kind != FieldType::Kind::List || !f->codec->element ||
      f->codec->element->type.kind != FieldType::Kind::Record || !f->codec->element->type.record)
    return {};
  return {f, f->address(Owner(b)), f->codec->element->type.record};
}

// One switch of a `when`: "field", "!field", "rows[].field", "rows[].!field".
bool OneSwitch(const SceneBehaviour& b, std::string_view term, const std::string& rowList,
               int row) {
  const size_t rows = term.find("[].");
  if (rows == std::string_view::npos) {
    const bool neg = !term.empty() && term[0] == '!';
    const FieldInfo* f = FieldNamed(b, neg ? term.substr(1) : term);
    // A field the class does not have is off in both forms: "!field" on an unknown name does not
    // become true.
    if (!f) return false;
    return Truthy(*f, f->address(Owner(b))) != neg;
  }
  const std::string list(term.substr(0, rows));
  // The 3 skips "[].": in "Gimmick[].!noHave" the marker is found at 7, so the leaf starts at 10
  // and the "!" is stripped next.
  std::string_view leaf = term.substr(rows + 3);
  const bool neg = !leaf.empty() && leaf[0] == '!';
  if (neg) leaf.remove_prefix(1);
  const Rows table = RowsOf(b, list);
  for (size_t i = 0; i < table.Count(); ++i) {
    // With a row given, only that row of the same list is asked. A term about another list still
    // looks through its rows in full.
    if (list == rowList && row >= 0 && static_cast<int>(i) != row) continue;
    auto [f, v] = table.Leaf(i, leaf);
    // One matching row is enough, for a negated leaf too: "rows[].!miss" over rows with miss true
    // and false is on because of the second row, not off because of the first.
    if (f && Truthy(*f, v) != neg) return true;
  }
  return false;
}

// Calls fn with the field a path names, or with its leaf on every row whose switches are on.
void EachValue(const SceneBehaviour& b, const std::string& path, const std::string& when,
               const ValueFn& fn) {
  const size_t rows = path.find("[].");
  if (rows == std::string::npos) {
    // A plain path has no row of its own, so the switches are asked once for the whole behaviour,
    // and a "rows[]." term in them may be met by whichever row fits.
    if (!SwitchesOn(b, when)) return;
    if (const FieldInfo* f = FieldNamed(b, path)) fn(*f, f->address(Owner(b)));
    return;
  }
  const std::string list = path.substr(0, rows), leaf = path.substr(rows + 3);
  const Rows table = RowsOf(b, list);
  for (size_t i = 0; i < table.Count(); ++i) {
    // Here the switches are tied to row i, so a value is passed on only if its own row is switched
    // on, not because a neighbouring row is.
    if (!SwitchesOn(b, when, list, static_cast<int>(i))) continue;
    if (auto [f, v] = table.Leaf(i, leaf); f) fn(*f, v);
  }
}

// Collects what a value refers to, in the value's order, with null references left out and
// duplicates kept. A behaviour reference yields its object as well, and the behaviour itself if
// the caller passed a list for it; behaviours may be null.
void Targets(const ValueCodec& codec, const void* v, std::vector<const SceneObject*>& objects,
             std::vector<const SceneBehaviour*>* behaviours) {
  switch (codec.type.kind) {
    case FieldType::Kind::Object:
      if (auto* o = static_cast<const SceneObject*>(codec.target(v))) objects.push_back(o);
      break;
    case FieldType::Kind::Behaviour:
      if (auto* b = static_cast<const SceneBehaviour*>(codec.target(v))) {
        objects.push_back(&b->Object());
        if (behaviours) behaviours->push_back(b);
      }
      break;
    case FieldType::Kind::List:
      // Lists are flattened by recursion on the element's codec. Elements that are neither
      // references nor lists, such as records, end in the default case and add nothing.
      if (codec.element && codec.list)
        for (size_t i = 0; i < codec.list->size(v); ++i)
          Targets(*codec.element, codec.list->cat(v, i), objects, behaviours);
      break;
    default:
      break;
  }
}

// Keeps only references to behaviours: Targets also fills the objects list, which is dropped here,
// so a field that refers to plain objects gives an empty result.
std::vector<const SceneBehaviour*> BehavioursOf(const SceneBehaviour& b, const std::string& path,
                                                const std::string& when) {
  std::vector<const SceneObject*> objects;
  std::vector<const SceneBehaviour*> out;
  EachValue(b, path, when,
            [&](const FieldInfo& f, const void* v) { Targets(*f.codec, v, objects, &out); });
  return out;
}

// The object a clip track's path names from the animated object, as the player finds it.
const SceneObject* Follow(const SceneObject* from, const std::string& path) {
  return from ? from->FindChild(path) : nullptr;
}

// With trigger false, an enabled box of either sort will do, as for taps and drags; with trigger
// true the box must also be a trigger, which a drop needs.
bool BoxOn(const SceneObject& o, bool trigger) {
  auto* box = o.GetBehaviour<HitBox>();
  return box && box->Enabled() && (!trigger || box->trigger);
}

std::string Quoted(const std::string& s) {
  return "\"" + s + "\"";
}

// Four significant digits keep messages short: 3.14159 becomes "3.142".
std::string Number(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.4g", v);
  return buf;
}

// A `when` that is off, for messages: "\"oneTapGimmick\" is not set".
std::string OffText(const SceneBehaviour& b, const std::string& when) {
  // Terms are joined with "and" because a `when` is off only if each of its alternatives is.
  // "a|!b" is cut into "a" (0 to 1) and "!b" (2 to 4), giving "a" is not set, and "b" is set, with
  // the names quoted. Only call it for a `when` that SwitchesOn has found off.
  std::string out;
  for (size_t from = 0; from <= when.size();) {
    const size_t bar = std::min(when.find('|', from), when.size());
    std::string term = when.substr(from, bar - from);
    from = bar + 1;
    std::string list;
    if (const size_t rows = term.find("[]."); rows != std::string::npos) {
      list = term.substr(0, rows);
      term = term.substr(rows + 3);
    }
    const bool neg = !term.empty() && term[0] == '!';
    if (neg) term.erase(0, 1);
    const FieldInfo* f = list.empty() ? FieldNamed(b, term) : nullptr;
    std::string text = Quoted(term);
    if (neg)
      text += " is set";
    else if (f && f->Type().kind == FieldType::Kind::Int)
      text += " is not above 0";
    else
      text += " is not set";
    // For a row switch the sentence is rebuilt: the text up to the first space is the quoted field
    // name, so "miss" in "rows" reads: no row of "rows" has "miss" set.
    if (!list.empty())
      text = "no row of " + Quoted(list) + " has " + text.substr(0, text.find(' ')) +
             (neg ? " unset" : " set");
    out += (out.empty() ? "" : ", and ") + text;
  }
  return out;
}

}  // namespace

bool SwitchesOn(const SceneBehaviour& b, const std::string& when, const std::string& rowList,
                int row) {
  // An empty `when` means no condition. Otherwise the terms between bars are alternatives, and the
  // first one that is on settles it.
  if (when.empty()) return true;
  for (size_t from = 0; from <= when.size();) {
    const size_t bar = std::min(when.find('|', from), when.size());
    if (OneSwitch(b, std::string_view(when).substr(from, bar - from), rowList, row)) return true;
    from = bar + 1;
  }
  return false;
}

// Looks only at clips played by firing itself and only at their own events: it does not follow a
// "Play" event into a further state, as StageReach::Play does.
bool PlaysACallOf(const SceneBehaviour& b, const std::string& method) {
  bool found = false;
  for (const Effect* e : b.GetClassInfo().AllEffects()) {
    if (e->kind != Effect::Kind::Play || e->on != Effect::kFires) continue;
    const SceneObject* on = e->parent ? b.Object().Parent() : &b.Object();
    const auto* anime = on ? on->GetBehaviour<AnimationPlayer>() : nullptr;
    if (!anime) continue;
    auto calls = [&](const std::string& state) {
      if (auto clip = anime->StateClip(state))
        for (const ClipEvent& ev : clip->events) found = found || ev.method == method;
    };
    // A leading "=" means the rest is the path of a field that holds the state's name, possibly
    // one per row; without it, the text is the state's name itself.
    if (!e->what.empty() && e->what[0] == '=')
      EachValue(b, e->what.substr(1), e->when, [&](const FieldInfo& f, const void* v) {
        if (f.Type().kind == FieldType::Kind::String) calls(*static_cast<const std::string*>(v));
      });
    else if (SwitchesOn(b, e->when))
      calls(e->what);
  }
  return found;
}

std::vector<const SceneObject*> ObjectsOf(const SceneBehaviour& b, const std::string& path,
                                          const std::string& when) {
  std::vector<const SceneObject*> out;
  EachValue(b, path, when,
            [&](const FieldInfo& f, const void* v) { Targets(*f.codec, v, out, nullptr); });
  return out;
}

StageReach::StageReach(const Objects& all, std::optional<CameraViews> views)
    : all_(all), views_(std::move(views)) {
  // This set must be filled before Live is first called: Live stops climbing at the first object
  // outside it, so with an empty set it would hold for whatever it is given.
  for (const auto& [o, where] : all_) inStage_.insert(o);
  // What a clip moves may come into view.
  for (const auto& [o, where] : all_)
    if (const auto* anime = o->GetBehaviour<AnimationPlayer>())
      for (const std::string& state : anime->StateNames())
        if (auto clip = anime->StateClip(state))
          for (const AnimationTrack& t : clip->tracks)
            if (t.GetProperty() == AnimationTrack::Property::LocalPosition)
              if (const SceneObject* moved = Follow(o, t.Path())) moving_.insert(moved);
  // This runs before anything has been switched on, so only pieces active as built can limit the
  // stage to one screen. InView reads the flag, hence it has to be settled before Run.
  for (const auto& [o, where] : all_)
    if (Live(*o))
      for (const auto& b : o->Behaviours())
        for (const Effect* e : b->GetClassInfo().AllEffects())
          if (e->kind == Effect::Kind::OneScreen && SwitchesOn(*b, e->when)) oneScreen_ = true;
  // Comes last because the search reads the sets and the flag prepared above and does not update
  // moving_ or oneScreen_ itself.
  Run();
}

// Means "can be active at some time", not "is active now": an inactive object passes once
// something reachable switches it on. The climb covers its parents too and ends at the stage's
// root, since parents outside the stage are not judged.
bool StageReach::Live(const SceneObject& o) const {
  for (const SceneObject* p = &o; p && inStage_.count(p); p = p->Parent())
    if (!p->ActiveSelf() && !switchedOn_.count(p)) return false;
  return true;
}

// Sets changed_ only for an object that is new to the set; flagging repeats would keep Run looping
// for ever.
void StageReach::SwitchOn(const SceneObject* o) {
  if (o && inStage_.count(o) && switchedOn_.insert(o).second) changed_ = true;
}

void StageReach::Play(const SceneObject* o, const std::string& state) {
  // The state is recorded before its clip is read, which also ends cycles: if A plays B and B
  // plays A, the second call for A returns here.
  if (!o || state.empty() || !played_.insert({o, state}).second) return;
  changed_ = true;
  const auto* anime = o->GetBehaviour<AnimationPlayer>();
  auto clip = anime ? anime->StateClip(state) : nullptr;
  if (!clip) return;
  for (const ClipEvent& e : clip->events) {
    // A "Play" event with a string goes on to another state of the same object. Other methods are
    // recorded under the object and the method's name, and Run then applies the effects that
    // answer to that name.
    if (e.method == "Play" && e.arg.kind == MethodArg::Kind::String)
      Play(o, e.arg.s);
    else if (called_.insert({o, e.method}).second)
      changed_ = true;
  }
  // One key that switches the object on is enough, even if a later key hides it again, because
  // reach asks whether it is ever active.
  for (const AnimationTrack& t : clip->tracks)
    if (t.GetProperty() == AnimationTrack::Property::Active && t.AnyKeyOn())
      SwitchOn(Follow(o, t.Path()));
}

// Adds what one effect makes possible to the shared sets. Run calls it again on each pass for the
// same effect, so each branch must be harmless when repeated and raise changed_ only for something
// new.
void StageReach::Apply(SceneBehaviour& b, const Effect& e) {
  const SceneObject& o = b.Object();
  switch (e.kind) {
    case Effect::Kind::Play: {
      const SceneObject* on = e.parent ? o.Parent() : &o;
      if (!e.what.empty() && e.what[0] == '=') {
        EachValue(b, e.what.substr(1), e.when, [&](const FieldInfo& f, const void* v) {
          if (f.Type().kind == FieldType::Kind::String)
            Play(on, *static_cast<const std::string*>(v));
        });
      } else if (SwitchesOn(b, e.when)) {
        Play(on, e.what);
      }
      break;
    }
    case Effect::Kind::Show:
      for (const SceneObject* x : ObjectsOf(b, e.what, e.when)) SwitchOn(x);
      break;
    case Effect::Kind::Give:
      // With nothing named, the piece itself goes into the inventory. Named objects are switched
      // on as well as held, since they may be inactive until handed over.
      if (e.what.empty()) {
        if (SwitchesOn(b, e.when) && held_.insert(&o).second) changed_ = true;
        break;
      }
      for (const SceneObject* x : ObjectsOf(b, e.what, e.when)) {
        SwitchOn(x);
        if (held_.insert(x).second) changed_ = true;
      }
      break;
    case Effect::Kind::Report: {
      std::vector<const SceneBehaviour*> to;
      // Without a named receiver the report goes to the parent's behaviours that have a Count
      // trigger; at a root without a parent it goes nowhere.
      if (e.what.empty()) {
        if (SwitchesOn(b, e.when) && o.Parent())
          for (const auto& pb : o.Parent()->Behaviours())
            for (const Trigger* t : pb->GetClassInfo().AllTriggers())
              if (t->kind == Trigger::Kind::Count) to.push_back(pb.get());
      } else {
        to = BehavioursOf(b, e.what, e.when);
      }
      for (const SceneBehaviour* m : to) {
        // Reporters are kept as a set per receiver, so a piece that is seen again on a later pass
        // still counts once. One that may report more than once marks the receiver endless, as it
        // can reach a count alone.
        if (reports_[m].insert(&b).second) changed_ = true;
        if (!e.once && endless_.insert(m).second) changed_ = true;
      }
      break;
    }
    case Effect::Kind::Clear:
      if (!clear_ && SwitchesOn(b, e.when)) {
        clear_ = true;
        changed_ = true;
      }
      break;
    // Neither opens anything further. OneScreen has already been read in the constructor.
    case Effect::Kind::Miss:
    case Effect::Kind::OneScreen:
      break;
  }
}

// Repeats full passes until one adds nothing. It ends because the sets only grow and the stage has
// finitely many objects, states and methods. That growth also makes the order of the objects
// irrelevant to the result; a new rule that takes something away again would break both.
void StageReach::Run() {
  do {
    changed_ = false;
    for (const auto& [o, where] : all_) {
      if (!Live(*o)) continue;
      if (const auto* anime = o->GetBehaviour<AnimationPlayer>()) Play(o, anime->DefaultState());
      // A click calls what its button is bound to.
      if (const auto* button = o->GetBehaviour<ScreenButton>(); button && button->interactable)
        for (const ScreenButton::Call& bind : button->bindings)
          if (bind.target && called_.insert({bind.target.Get(), bind.method}).second)
            changed_ = true;
      // Firing is settled before the effects are applied, so what a piece does when it fires
      // counts in the same pass. A called method is looked up by object and name, so it reaches
      // each behaviour on that object with an effect for it.
      for (const auto& owned : o->Behaviours()) {
        SceneBehaviour& b = *owned;
        if (!fired_.count(&b) && CanFire(b)) {
          fired_.insert(&b);
          changed_ = true;
        }
        for (const Effect* e : b.GetClassInfo().AllEffects())
          if (e->on == Effect::kStarts || (e->on == Effect::kFires && fired_.count(&b)) ||
              called_.count({o, e->on}))
            Apply(b, *e);
      }
    }
  } while (changed_);
}

bool StageReach::InView(const SceneObject& o) const {
  // Without known views nothing can be ruled out, so the object counts as visible. Later doubtful
  // cases lean the same way: something a clip moves, something under a canvas, or an object
  // without a box.
  if (!views_) return true;
  const SceneObject* root = &o;
  for (const SceneObject* p = &o; p; p = p->Parent()) {
    if (moving_.count(p) || p->GetBehaviour<UiCanvas>()) return true;
    if (inStage_.count(p)) root = p;
  }
  const auto* box = o.GetBehaviour<HitBox>();
  if (!box) return true;
  // The stage is made at the catalogue's place, whatever its root's own position says.
  const Vec3 rootAt = root->Position();
  const Affine2 m = o.LocalToWorld();
  float x0 = 1e30f, x1 = -1e30f, y0 = 1e30f, y1 = -1e30f;
  // The four corners are transformed one by one and their bounds taken, so a turned or scaled box
  // is covered by an upright rectangle. Its coordinates are relative to the root, as the views are
  // to the stage's place.
  for (float sx : {-0.5f, 0.5f})
    for (float sy : {-0.5f, 0.5f}) {
      const Vec2 p = m.Apply({box->offset.x + sx * box->size.x, box->offset.y + sy * box->size.y});
      x0 = std::min(x0, p.x - rootAt.x);
      x1 = std::max(x1, p.x - rootAt.x);
      y0 = std::min(y0, p.y - rootAt.y);
      y1 = std::max(y1, p.y - rootAt.y);
    }
  const CameraViews& v = *views_;
  // Touching an edge counts as in view. With y 0 and a half-height of 5, a box from 5 to 6 passes
  // and one from 5.1 to 6 does not.
  if (y1 < v.y - v.halfHeight || y0 > v.y + v.halfHeight) return false;
  // Once the stage is held to one screen, only the first view counts; otherwise overlapping one of
  // them is enough.
  for (size_t i = 0; i < v.xs.size() && (i == 0 || !oneScreen_); ++i)
    if (x1 >= v.xs[i] - v.halfWidth && x0 <= v.xs[i] + v.halfWidth) return true;
  return false;
}

// Must list the same views InView tries. For xs of -4 and 4, half-width 3, y 0 and half-height 5
// it gives "x -7 to -1 or 1 to 7, y -5 to 5", and with one screen only the part before "or"
// remains for x.
std::string StageReach::ViewText() const {
  if (!views_) return "";
  const CameraViews& v = *views_;
  std::string x;
  for (size_t i = 0; i < v.xs.size() && (i == 0 || !oneScreen_); ++i)
    x += (i ? " or " : "") + Number(v.xs[i] - v.halfWidth) + " to " + Number(v.xs[i] + v.halfWidth);
  return "x " + x + ", y " + Number(v.y - v.halfHeight) + " to " + Number(v.y + v.halfHeight);
}

// Whether a held item can be grabbed: an enabled box and the tag its tap trigger asks for. The
// trigger's switches and the camera's view are not considered.
bool StageReach::Pressable(const SceneObject& item) const {
  if (!BoxOn(item, false)) return false;
  for (const auto& b : item.Behaviours())
    for (const Trigger* t : b->GetClassInfo().AllTriggers())
      if (t->kind == Trigger::Kind::Tap && item.CompareTag(t->tag)) return true;
  return false;
}

// Judges one trigger against what has been reached so far, so false may turn true on a later pass.
// It does not ask whether the behaviour's own object is live; CanFire does that first.
bool StageReach::TriggerOpen(const SceneBehaviour& b, const Trigger& t) const {
  if (!SwitchesOn(b, t.when)) return false;
  const SceneObject& o = b.Object();
  switch (t.kind) {
    case Trigger::Kind::Tap:
      return o.CompareTag(t.tag) && BoxOn(o, false) && InView(o);
    case Trigger::Kind::Drop:
      if (!o.CompareTag(t.tag) || !BoxOn(o, true) || !InView(o)) return false;
      // One usable item is enough, and it must be both held and able to be dragged.
      for (const SceneObject* x : ObjectsOf(b, t.field))
        if (held_.count(x) && Pressable(*x)) return true;
      return false;
    case Trigger::Kind::Click:
      for (const SceneObject* x : ObjectsOf(b, t.field))
        if (const auto* button = x->GetBehaviour<ScreenButton>();
            button && button->interactable && Live(*x))
          return true;
      return false;
    case Trigger::Kind::Hold:
      // For a hold, the tag is compared with object names, not with their tags.
      for (const auto& [p, where] : all_)
        if (p->Name() == t.tag && Live(*p) && BoxOn(*p, false)) return true;
      return false;
    case Trigger::Kind::Count: {
      const FieldInfo* f = FieldNamed(b, t.field);
      if (!f || f->Type().kind != FieldType::Kind::Int) return false;
      const int target = *static_cast<const int*>(f->address(Owner(b)));
      const auto it = reports_.find(&b);
      const size_t reporters = it == reports_.end() ? 0 : it->second.size();
      // A target below 1 never fires, which also keeps the cast to size_t below from wrapping a
      // negative number. With a target of 3, two one-time reporters are too few, while a single
      // endless one is enough.
      if (target < 1 || reporters == 0) return false;
      return endless_.count(&b) || reporters >= static_cast<size_t>(target);
    }
  }
  return false;
}

bool StageReach::CanFire(const SceneBehaviour& b) const {
  if (!Live(b.Object())) return false;
  for (const Trigger* t : b.GetClassInfo().AllTriggers())
    if (TriggerOpen(b, *t)) return true;
  return false;
}

// For tap and drop triggers only. The checks follow those in TriggerOpen and the first that fails
// is named; an empty text means touch is not the obstacle. A new condition there needs its reason
// here.
std::string StageReach::WhyNotTouched(const SceneObject& o, const Trigger& t) const {
  const bool tap = t.kind == Trigger::Kind::Tap;
  if (!o.CompareTag(t.tag))
    return "its object is tagged " + Quoted(o.Tag()) + ", and the game manager hands " +
           (tap ? "a tap" : "an item") + " to it only on an object tagged " + Quoted(t.tag);
  const auto* box = o.GetBehaviour<HitBox>();
  if (!box) return "its object has no hit box";
  if (!box->Enabled()) return "its hit box is off, and nothing turns it on";
  if (!tap && !box->trigger) return "its hit box is not a trigger, so no dragged item reaches it";
  if (!InView(o)) return "its hit box lies outside every view of the camera (" + ViewText() + ")";
  return "";
}

std::string StageReach::WhyNeverHeld(const SceneObject& item) const {
  // Held alone is not enough: an item without a way to press it cannot be dragged from the
  // inventory. An empty result means the item can be used.
  if (Held(item)) return Pressable(item) ? "" : "it has no hit box to drag it by";
  std::string why;
  for (const auto& b : item.Behaviours())
    for (const Effect* e : b->GetClassInfo().AllEffects())
      if (e->kind == Effect::Kind::Give && e->what.empty() && why.empty()) {
        // An empty answer means the pick-up does fire, yet the item is not among the held ones, so
        // it is explained as being swapped for another. Only the first pick-up effect with a
        // reason is used.
        why = WhyNot(*b);
        if (why.empty()) why = "picking it up puts another item into the inventory";
      }
  if (why.empty()) return "nothing hands it over, and it is not an item that can be picked up";
  return "nothing hands it over, and it cannot be picked up: " + why;
}

// Empty for a behaviour that fires, which WhyNeverHeld relies on. For others it mirrors Live and
// TriggerOpen to collect a reason per obstacle, so it is only meaningful once Run has finished.
std::string StageReach::WhyNot(const SceneBehaviour& b) const {
  if (Fired(b)) return "";
  const SceneObject& o = b.Object();
  if (!Live(o)) {
    const SceneObject* off = &o;
    // The loop overwrites its find while climbing, so the outermost inactive object is named: if
    // both a box and the room around it are off, the message names the room.
    for (const SceneObject* p = &o; p && inStage_.count(p); p = p->Parent())
      if (!p->ActiveSelf() && !switchedOn_.count(p)) off = p;
    if (off == &o) return "its object is never active, and nothing switches it on";
    return "its object is inside " + Quoted(off->Name()) +
           ", which is never active, and nothing switches it on";
  }
  std::vector<std::string> parts;
  bool noItem = false, takesItems = false, tapOff = false;
  // Empty reasons and repeats are dropped, so two triggers that fail alike give one sentence.
  auto add = [&](std::string s) {
    if (!s.empty() && std::find(parts.begin(), parts.end(), s) == parts.end())
      parts.push_back(std::move(s));
  };
  for (const Trigger* t : b.GetClassInfo().AllTriggers()) {
    if (!SwitchesOn(b, t->when)) {
      tapOff = tapOff || t->kind == Trigger::Kind::Tap;
      const char* what = t->kind == Trigger::Kind::Tap ? "no tap" : "nothing";
      add(std::string("it takes ") + what + " (" + OffText(b, t->when) + ")");
      continue;
    }
    switch (t->kind) {
      case Trigger::Kind::Tap:
        add(WhyNotTouched(o, *t));
        break;
      case Trigger::Kind::Drop: {
        const std::vector<const SceneObject*> items = ObjectsOf(b, t->field);
        if (items.empty()) {
          // Only noted for now, as having no items may be normal for a piece meant to be tapped;
          // whether it is worth saying is decided after the loop. The continue moves on to the
          // next trigger.
          noItem = true;
          continue;
        }
        takesItems = true;
        if (std::string why = WhyNotTouched(o, *t); !why.empty()) {
          add(why);
          break;
        }
        for (const SceneObject* x : items)
          if (std::string why = WhyNeverHeld(*x); !why.empty())
            add("the item " + Quoted(x->Name()) +
                " it takes never gets into the inventory: " + why);
        break;
      }
      case Trigger::Kind::Click: {
        const std::vector<const SceneObject*> buttons = ObjectsOf(b, t->field);
        if (buttons.empty()) add("it has no buttons (" + Quoted(t->field) + " is empty)");
        for (const SceneObject* x : buttons) {
          const auto* button = x->GetBehaviour<ScreenButton>();
          if (!button)
            add(Quoted(x->Name()) + " is not a button");
          else if (!button->interactable)
            add("the button " + Quoted(x->Name()) + " is not interactable");
          else if (!Live(*x))
            add("the button " + Quoted(x->Name()) + " is never active");
        }
        break;
      }
      case Trigger::Kind::Hold:
        add("nothing named " + Quoted(t->tag) + " with a hit box is ever active");
        break;
      case Trigger::Kind::Count: {
        const FieldInfo* f = FieldNamed(b, t->field);
        const int target = f && f->Type().kind == FieldType::Kind::Int
                               ? *static_cast<const int*>(f->address(Owner(b)))
                               : 0;
        // For a target of 3 with one known reporter the text reads "it counts to 3 and only 1 of
        // what reports to it can be reached".
        const auto it = reports_.find(&b);
        const size_t reporters = it == reports_.end() ? 0 : it->second.size();
        if (target < 1)
          add("its " + Quoted(t->field) + " is " + std::to_string(target) +
              ", which it never reaches");
        else
          add("it counts to " + std::to_string(target) + " and only " + std::to_string(reporters) +
              " of what reports to it can be reached");
        break;
      }
    }
  }
  // With no tap either, that it takes no item is the whole story.
  if (noItem && !takesItems && (parts.empty() || tapOff)) add("it takes no item");
  // Left for a behaviour without triggers, or one whose triggers gave no particular reason, so
  // that a piece that never fires still gets a text.
  if (parts.empty()) return "nothing the player does sets it off";
  std::string out;
  for (const std::string& p : parts) out += (out.empty() ? "" : "; ") + p;
  return out;
}

}  // namespace hk::app
