// Checks on built stages: each stage file is instantiated in a scene of its own, never
// started, and its pieces' references are read.
#include "app/StageChecks.hpp"

#include <algorithm>
#include <set>

#include "app/StageReach.hpp"
#include "engine/anim/Animation.hpp"
#include "engine/scene/Scene.hpp"
#include "engine/view/Camera.hpp"
#include "platform/headless/HeadlessPlatform.hpp"
#include "screens/StageSet.hpp"
#include "stage/CameraMove.hpp"
#include "stage/CountGimmick.hpp"
#include "stage/Gimmick.hpp"
#include "stage/GimmickMaster.hpp"
#include "stage/GimmickSet.hpp"
#include "stage/Item.hpp"
#include "stage/MessageSequence.hpp"
#include "stage/MissGimmick.hpp"
#include "stage/Timer.hpp"

namespace hk::app {

namespace {

namespace fs = std::filesystem;

// Every object under the roots with its JSON path in the file.
void Walk(SceneObject* o, const std::string& where,
          std::vector<std::pair<SceneObject*, std::string>>& out) {
  out.emplace_back(o, where);
  const auto& children = o->Children();
  for (size_t i = 0; i < children.size(); ++i)
    Walk(children[i], where + "/children/" + std::to_string(i), out);
}

// The objects a stage's gimmicks take when dropped on them, a wrong item included: that one
// is a decoy's purpose.
std::set<const SceneObject*> Taken(const std::vector<std::pair<SceneObject*, std::string>>& all) {
  std::set<const SceneObject*> taken;
  for (const auto& [o, where] : all)
    for (const auto& b : o->Behaviours())
      for (const Trigger* t : b->GetClassInfo().AllTriggers())
        if (t->kind == Trigger::Kind::Drop)
          for (const SceneObject* item : ObjectsOf(*b, t->field)) taken.insert(item);
  return taken;
}

void CheckItems(Content& content, const std::string& rel,
                const std::vector<std::pair<SceneObject*, std::string>>& all) {
  const std::set<const SceneObject*> taken = Taken(all);
  for (const auto& [o, where] : all) {
    const Item* item = o->GetBehaviour<Item>();
    if (!item) continue;
    // A picked-up item may go into the inventory as another: the one held must be taken.
    std::set<const SceneObject*> seen;
    const SceneObject* held = o;
    while (held && !taken.count(held) && seen.insert(held).second) {
      const Item* as = held->GetBehaviour<Item>();
      held = as && as->changeItem ? as->changeItem.Get() : nullptr;
    }
    if (held && taken.count(held)) continue;
    content.Warn({rel, where,
                  "no gimmick takes the item \"" + o->Name() +
                      "\", nor an item it changes into: it can be picked up but never used "
                      "(fine for a decoy)"});
  }
}

// The methods whose call ends the wait of a gimmick's clip and frees input again (or ends the
// stage).
constexpr const char* kEndMethods[] = {"AnimeEnd", "ClearAnimeEnd"};

// The object a clip track's path names from the animated object, as the player finds it.
const SceneObject* Follow(const SceneObject* from, const std::string& path) {
  return from ? from->FindChild(path) : nullptr;
}

bool Ends(const SceneObject& o, const std::string& state,
          std::set<std::pair<const SceneObject*, std::string>>& seen);

// An object switched on whose own animator then plays its default state to an end.
bool StartsAnEnd(const SceneObject* o, std::set<std::pair<const SceneObject*, std::string>>& seen) {
  const auto* anime = o ? o->GetBehaviour<AnimationPlayer>() : nullptr;
  return anime && !anime->DefaultState().empty() && Ends(*o, anime->DefaultState(), seen);
}

// Whether the state's clip calls an end method, or plays a state that does, or switches on an
// object whose default clip does.
bool Ends(const SceneObject& o, const std::string& state,
          std::set<std::pair<const SceneObject*, std::string>>& seen) {
  if (!seen.insert({&o, state}).second) return false;
  const auto* anime = o.GetBehaviour<AnimationPlayer>();
  auto clip = anime ? anime->StateClip(state) : nullptr;
  if (!clip) return false;
  for (const ClipEvent& e : clip->events) {
    for (const char* end : kEndMethods)
      if (e.method == end) return true;
    if (e.method == "Play" && e.arg.kind == MethodArg::Kind::String && Ends(o, e.arg.s, seen))
      return true;
  }
  for (const AnimationTrack& t : clip->tracks)
    if (t.GetProperty() == AnimationTrack::Property::Active &&
        t.ValueAt<bool>(clip->length).value_or(false) && StartsAnEnd(Follow(&o, t.Path()), seen))
      return true;
  return false;
}

// Where each gimmick blocks input: the object whose animator plays, and the states.
struct Block {
  const SceneObject* player;
  std::string state;
  std::string who;                           // "Gimmick", for the message
  std::vector<Ref<SceneObject>> shows = {};  // switched on as it starts
};

std::vector<Block> Blocks(const SceneObject& o) {
  std::vector<Block> out;
  for (const auto& b : o.Behaviours()) {
    const std::string who = b->GetClassInfo().name;
    auto add = [&](const SceneObject* on, const std::string& state) {
      if (on && !state.empty()) out.push_back({on, state, who});
    };
    if (auto* g = dynamic_cast<const Gimmick*>(b.get())) {
      add(g->clearGimmick ? o.Parent() : &o, "Gimmick");
    } else if (dynamic_cast<const MissGimmick*>(b.get())) {
      add(&o, "Gimmick");
    } else if (auto* s = dynamic_cast<const GimmickSet*>(b.get())) {
      for (const GimmickStatus& row : s->Gimmick) {
        add(&o, row.animeName);
        if (row.clearGimmick || row.noHave) add(&o, GimmickSet::kClearState);
      }
    } else if (auto* m = dynamic_cast<const GimmickMaster*>(b.get())) {
      add(&o, m->animeName);
    } else if (auto* c = dynamic_cast<const CountGimmickMaster*>(b.get())) {
      if (c->miss)
        add(&o, c->animeName);
      else if (c->clearGimmick)
        add(&o, "Clear");
    } else if (auto* t = dynamic_cast<const Timer*>(b.get())) {
      if (!t->animeName.empty()) out.push_back({&o, t->animeName, who, t->hideObj});
    }
  }
  return out;
}

// A gimmick's clip blocks input until an event calls its end: a clip without one leaves the
// stage stuck for good.
void CheckBlockingClips(Content& content, const std::string& rel,
                        const std::vector<std::pair<SceneObject*, std::string>>& all) {
  std::set<std::pair<const SceneObject*, std::string>> done;
  for (const auto& [o, where] : all)
    for (const Block& block : Blocks(*o)) {
      const auto* anime = block.player->GetBehaviour<AnimationPlayer>();
      if (!anime || !done.insert({block.player, block.state}).second) continue;
      auto clip = anime->StateClip(block.state);
      if (!clip) continue;
      std::set<std::pair<const SceneObject*, std::string>> seen;
      if (Ends(*block.player, block.state, seen)) continue;
      // A timer switches its hideObj on as it plays: one of them may end the wait.
      bool shownEnds = false;
      for (const Ref<SceneObject>& shown : block.shows)
        shownEnds = shownEnds || StartsAnEnd(shown.Get(), seen);
      if (shownEnds) continue;
      std::string at;
      for (const auto& [p, w] : all)
        if (p == block.player) at = w;
      content.Report({rel, at + "/animator/states/" + block.state,
                      "clip \"" + clip->name + "\" is played by " + block.who + " (" +
                          (where.empty() ? "/" : where) +
                          ") with input blocked, but no event calls AnimeEnd or ClearAnimeEnd: "
                          "the stage would stay stuck"});
    }
}

// The behaviour's JSON path: its place in the object's "behaviours" list, which holds the
// classes without a key of their own.
std::string BehaviourPath(const SceneObject& o, const std::string& where, const SceneBehaviour& b) {
  size_t index = 0;
  for (const auto& other : o.Behaviours()) {
    if (other.get() == &b) break;
    if (other->GetClassInfo().authoredKey.empty()) ++index;
  }
  return where + "/behaviours/" + std::to_string(index);
}

// A piece the player takes into the inventory is an item, not a gimmick.
bool IsGimmick(const SceneBehaviour& b) {
  bool answers = false, picksItselfUp = false;
  for (const Trigger* t : b.GetClassInfo().AllTriggers())
    answers = answers || t->kind == Trigger::Kind::Tap || t->kind == Trigger::Kind::Drop ||
              t->kind == Trigger::Kind::Click;
  for (const Effect* e : b.GetClassInfo().AllEffects())
    picksItselfUp = picksItselfUp || (e->kind == Effect::Kind::Give && e->what.empty());
  return answers && !picksItselfUp;
}

// A gimmick that takes neither a tap nor an item, whose methods a clip calls, is there for
// those methods alone.
bool OnlyLendsMethods(const SceneBehaviour& b, const StageReach& reach) {
  for (const Trigger* t : b.GetClassInfo().AllTriggers())
    if (SwitchesOn(b, t->when) &&
        (t->kind != Trigger::Kind::Drop || !ObjectsOf(b, t->field).empty()))
      return false;
  for (const ClassInfo* c = &b.GetClassInfo(); c; c = c->base)
    for (const MethodInfo& m : c->methods)
      if (reach.Called(b.Object(), m.name)) return true;
  return false;
}

// Gimmicks that nothing the player does can set off, and a clear that nothing reaches.
void CheckReach(Content& content, const std::string& rel,
                const std::vector<std::pair<SceneObject*, std::string>>& all,
                const std::optional<CameraViews>& views) {
  const StageReach reach(all, views);
  for (const auto& [o, where] : all)
    for (const auto& b : o->Behaviours())
      if (IsGimmick(*b) && !reach.Fired(*b) && !OnlyLendsMethods(*b, reach)) {
        content.Report({rel, BehaviourPath(*o, where, *b),
                        b->GetClassInfo().name + " can never be set off: " + reach.WhyNot(*b)});
      } else if (IsGimmick(*b)) {
        // Set off another way, it still waits for that item in vain.
        for (const Trigger* t : b->GetClassInfo().AllTriggers())
          if (t->kind == Trigger::Kind::Drop && SwitchesOn(*b, t->when))
            for (const SceneObject* item : ObjectsOf(*b, t->field))
              if (std::string why = reach.WhyNeverHeld(*item); !why.empty())
                content.Warn({rel, BehaviourPath(*o, where, *b),
                              b->GetClassInfo().name + " takes the item \"" + item->Name() +
                                  "\", which never gets into the inventory: " + why});
      }
  if (reach.Clears()) return;
  std::string at = "/", ways;
  for (const auto& [o, where] : all) {
    if (o->Name() == MessageSequence::kClearName && at == "/") at = where.empty() ? "/" : where;
    for (const auto& b : o->Behaviours())
      for (const Effect* e : b->GetClassInfo().AllEffects()) {
        if (e->kind != Effect::Kind::Clear || !SwitchesOn(*b, e->when)) continue;
        std::string way = b->GetClassInfo().name + " (" + BehaviourPath(*o, where, *b) + ")";
        if (e->on == Effect::kFires)
          way += " when it fires, and " + reach.WhyNot(*b);
        else if (!reach.Live(*o))
          way += " from " + e->on + ", but its object is never active";
        else
          way += " from " + e->on + ", which no clip or button that the player can set off calls";
        if (e->on != Effect::kFires && !reach.Fired(*b) && PlaysACallOf(*b, e->on))
          way += "; it never fires: " + reach.WhyNot(*b);
        ways += (ways.empty() ? "" : "; ") + way;
      }
  }
  content.Report({rel, at,
                  ways.empty() ? "no piece of the stage can end it in a clear: nothing shows its "
                                 "clear message"
                               : "the stage can never be cleared: nothing the player can do "
                                 "reaches what shows its clear message: " +
                                     ways});
}

// Where the camera can look at a stage: the main scene's camera, its pans and the screen's
// width, around the place where the catalogue makes its stages. None without a camera.
std::optional<CameraViews> Views(Content& content) {
  const size_t before = content.Problems().size();
  auto main = content.File("main.json");
  if (!main || !main->scene || content.Problems().size() != before) return std::nullopt;
  HeadlessPlatform platform;
  Scene scene(platform);
  content.Instantiate(*main, scene);
  Camera* cam = Camera::Main(scene);
  if (!cam) return std::nullopt;
  const SceneObject& camObject = cam->Object();
  CameraViews v;
  v.halfHeight = cam->orthographicSize > 0 ? cam->orthographicSize : 5;
  float across = 9.f / 16;
  if (const auto* move = camObject.GetBehaviour<CameraMove>()) {
    if (move->defaultWidth > 0 && move->defaultHeight > 0)
      across = move->defaultWidth / move->defaultHeight;
    v.xs = {CameraMove::kLeftX, CameraMove::kRightX};
  } else {
    v.xs = {camObject.Position().x};
  }
  v.halfWidth = v.halfHeight * across;
  v.y = camObject.Position().y;
  Vec3 stageAt{};
  scene.VisitAll([&](SceneObject& o) {
    if (o.GetBehaviour<StageSet>()) stageAt = o.Position();
    return true;
  });
  for (float& x : v.xs) x -= stageAt.x;
  v.y -= stageAt.y;
  return v;
}

}  // namespace

void CheckStages(Content& content) {
  const std::optional<CameraViews> views = Views(content);
  std::error_code ec;
  std::vector<fs::path> files;
  for (const auto& e : fs::directory_iterator(content.Root() / "stages", ec))
    if (e.path().extension() == ".json") files.push_back(e.path());
  std::sort(files.begin(), files.end());
  for (const fs::path& file : files) {
    const std::string rel = "stages/" + file.filename().string();
    const size_t before = content.Problems().size();
    auto parsed = content.File(rel);
    if (!parsed || parsed->scene || content.Problems().size() != before) continue;
    HeadlessPlatform platform;
    Scene scene(platform);
    std::vector<std::pair<SceneObject*, std::string>> all;
    for (const Ref<SceneObject>& root : content.Instantiate(*parsed, scene))
      if (root) Walk(root.Get(), "", all);
    CheckBlockingClips(content, rel, all);
    CheckItems(content, rel, all);
    CheckReach(content, rel, all, views);
  }
}

}  // namespace hk::app
