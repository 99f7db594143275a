// The solver's state key: a stable text of everything that decides what can happen next.
#include "app/StateKey.hpp"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdio>
#include <functional>
#include <numeric>

#include "core/GM.hpp"
#include "engine/anim/Animation.hpp"
#include "engine/anim/Tween.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/reflect/ClassInfo.hpp"
#include "engine/scene/RoutineScheduler.hpp"
#include "engine/scene/Scene.hpp"
#include "engine/view/Camera.hpp"

namespace hk::app {

void ObjectIds::Number(const SceneObject& stageRoot) {
  ids_.clear();
  order_.clear();
  std::function<void(const SceneObject&)> walk = [&](const SceneObject& o) {
    ids_[&o] = static_cast<int>(order_.size());
    order_.emplace_back(const_cast<SceneObject*>(&o));
    for (const SceneObject* c : o.Children()) walk(*c);
  };
  walk(stageRoot);
}

std::string ObjectIds::Of(const SceneObject* obj) const {
  if (!obj) return "-";
  // A number is the object's only while it lives: a new object may reuse its memory.
  if (auto it = ids_.find(obj);
      it != ids_.end() && order_[static_cast<size_t>(it->second)].Get() == obj)
    return std::string("#").append(std::to_string(it->second));
  return obj->Path();
}

namespace {

bool HasBox(const SceneObject& o) {
  return o.GetBehaviour<HitBox>() != nullptr;
}

// A hit box on the object or under it: its place matters to the pointer and the triggers.
bool BoxInSubtree(const SceneObject& o) {
  if (HasBox(o)) return true;
  for (const SceneObject* c : o.Children())
    if (BoxInSubtree(*c)) return true;
  return false;
}

// Transform parts a loop writes on an object.
enum : unsigned { kMovesPosition = 1, kMovesScale = 2, kMovesRotation = 4 };

bool PureLoop(const AnimationClip& clip) {
  if (!clip.events.empty()) return false;
  for (const AnimationTrack& t : clip.tracks)
    if (t.GetProperty() == AnimationTrack::Property::Active) return false;
  return true;
}

class KeyWriter {
 public:
  KeyWriter(const ObjectIds& ids) : ids_(ids) {}

  // The loops that play on by themselves on the stage's objects (wherever they are now, an
  // item in a slot too) and those it made since, in the key's order, and what they move.
  void FindLoops(const SceneObject& root, double dt) {
    for (int i = 0; i < ids_.Count(); ++i)
      if (const SceneObject* o = ids_.At(i)) LoopsOf(*o, dt);
    std::function<void(const SceneObject&)> fresh = [&](const SceneObject& o) {
      if (ids_.Of(&o)[0] != '#') LoopsOf(o, dt);
      for (const SceneObject* c : o.Children()) fresh(*c);
    };
    fresh(root);
  }

  void LoopsOf(const SceneObject& o, double dt) {
    for (const auto& b : o.Behaviours()) {
      auto* p = dynamic_cast<AnimationPlayer*>(b.get());
      if (!p || !b->IsAlive() || !p->IsActiveAndEnabled() || !p->IsPlaying()) continue;
      const AnimationClip* clip = p->CurrentClip();
      if (!clip || !clip->Loops() || !PureLoop(*clip) || !LoopMatters(o, *clip) || dt <= 0)
        continue;
      const long long period = std::llround(clip->length / dt);
      if (period <= 0 || std::abs(static_cast<double>(period) * dt - clip->length) > 1e-6) continue;
      loopOf_[p] = loops_.size();
      loops_.push_back({std::llround(p->StateTime() / dt) % period, period});
      for (const AnimationTrack& t : clip->tracks) {
        const SceneObject* target = t.Path().empty() ? &o : o.FindChild(t.Path());
        if (!target) continue;
        switch (t.GetProperty()) {
          case AnimationTrack::Property::LocalPosition:
            moved_[target] |= kMovesPosition;
            break;
          case AnimationTrack::Property::LocalScale:
            moved_[target] |= kMovesScale;
            break;
          case AnimationTrack::Property::LocalRotation:
            moved_[target] |= kMovesRotation;
            break;
          default:
            break;
        }
      }
    }
  }

  // Where the object is: in the world, or, under an object a loop moves, the place of the
  // topmost such object's parent and the local parts of the chain down to it that no loop
  // writes.
  void Place(const SceneObject& o) {
    std::vector<const SceneObject*> chain;
    size_t top = 0;
    for (const SceneObject* a = &o; a; a = a->Parent()) {
      chain.push_back(a);
      if (moved_.count(a)) top = chain.size();
    }
    if (top == 0) {
      Put(" at ");
      Vec(o.Position());
      Put(" x");
      Vec(o.LossyScale());
      Put(" r");
      Num(o.Rotation());
      return;
    }
    Put(" at~");
    if (const SceneObject* base = chain[top - 1]->Parent()) {
      Vec(base->Position());
      Put(" x");
      Vec(base->LossyScale());
      Put(" r");
      Num(base->Rotation());
    }
    for (size_t i = top; i-- > 0;) {
      const SceneObject& a = *chain[i];
      auto it = moved_.find(&a);
      const unsigned m = it == moved_.end() ? 0u : it->second;
      Put(" /");
      if (m & kMovesPosition)
        Put("*");
      else
        Vec(a.LocalPosition());
      Put(" x");
      if (m & kMovesScale)
        Put("*");
      else
        Vec(a.LocalScale());
      Put(" r");
      if (m & kMovesRotation)
        Put("*");
      else
        Num(a.LocalRotation());
    }
  }
  std::vector<LoopPhase> TakeLoops() { return std::move(loops_); }

  void Put(std::string_view s) { out_ += s; }
  void Num(double v) {
    // A ten-thousandth of a world unit is finer than the physics' own tolerance.
    char buf[32];
    double q = std::round(v * 1e4) / 1e4;
    if (q == 0) q = 0;  // no "-0"
    std::snprintf(buf, sizeof buf, "%.4f", q);
    out_ += buf;
  }
  void Vec(Vec3 v) {
    Num(v.x);
    Put(",");
    Num(v.y);
    Put(",");
    Num(v.z);
  }
  void Object(const SceneObject* o) { out_ += ids_.Of(o); }

  void Value(const ValueCodec& codec, const void* value) {
    switch (codec.type.kind) {
      case FieldType::Kind::Object:
        Object(codec.target ? static_cast<const SceneObject*>(codec.target(value)) : nullptr);
        return;
      case FieldType::Kind::Behaviour: {
        const auto* b =
            codec.target ? static_cast<const SceneBehaviour*>(codec.target(value)) : nullptr;
        Object(b ? &b->Object() : nullptr);
        return;
      }
      case FieldType::Kind::List: {
        if (!codec.list || !codec.element) return;
        const size_t n = codec.list->size(value);
        Put("[");
        for (size_t i = 0; i < n; ++i) {
          if (i) Put(",");
          Value(*codec.element, codec.list->cat(value, i));
        }
        Put("]");
        return;
      }
      case FieldType::Kind::Record: {
        Put("{");
        for (const FieldInfo& f : codec.type.record->fields) {
          Put(f.name);
          Put(":");
          Value(*f.codec, f.address(const_cast<void*>(value)));
          Put(";");
        }
        Put("}");
        return;
      }
      case FieldType::Kind::Template:
        return;  // what a template makes is not a state of this scene
      default: {
        Json j;
        codec.write(value, j);
        out_ += j.dump();
        return;
      }
    }
  }

  void Fields(const std::vector<const FieldInfo*>& fields, SceneBehaviour& b) {
    for (const FieldInfo* f : fields) {
      Put(f->name);
      Put("=");
      Value(*f->codec, f->address(static_cast<void*>(&b)));
      Put(";");
    }
  }

  // A game behaviour: all of its designer fields (the game writes some of them, a tap count,
  // a row's miss) and its run-time values.
  void Behaviour(SceneBehaviour& b) {
    const ClassInfo& cls = b.GetClassInfo();
    Put(cls.name);
    Put(b.Enabled() ? "(" : "(off ");
    Fields(cls.AllFields(), b);
    Put("|");
    Fields(cls.AllState(), b);
    Put(")");
  }

  void Player(const AnimationPlayer& p) {
    Put("anim:");
    Put(p.CurrentState());
    if (!p.IsPlaying()) return;
    Put(" playing");
    const AnimationClip* clip = p.CurrentClip();
    if (auto it = loopOf_.find(&p); it != loopOf_.end()) {
      Put("@loop");
      Put(std::to_string(it->second));
    } else if (clip && clip->Loops() && LoopMatters(p.Object(), *clip)) {
      Put("@");
      Num(p.StateTime());
    }
  }

  std::string Take() { return std::move(out_); }

 private:
  // A looping clip's phase matters when it calls methods, switches objects, or moves
  // something with a hit box.
  static bool LoopMatters(const SceneObject& owner, const AnimationClip& clip) {
    if (!clip.events.empty()) return true;
    for (const AnimationTrack& t : clip.tracks) {
      if (t.GetProperty() == AnimationTrack::Property::Active) return true;
      const SceneObject* target = t.Path().empty() ? &owner : owner.FindChild(t.Path());
      if (target && BoxInSubtree(*target)) return true;
    }
    return false;
  }

  const ObjectIds& ids_;
  std::string out_;
  std::unordered_map<const AnimationPlayer*, size_t> loopOf_;
  std::unordered_map<const SceneObject*, unsigned> moved_;
  std::vector<LoopPhase> loops_;
};

void WriteObject(KeyWriter& w, const SceneObject& o, bool place) {
  w.Put(o.ActiveSelf() ? "+" : "-");
  w.Put(o.Name());
  w.Put("/");
  w.Put(o.Tag());
  w.Put(" in ");
  w.Object(o.Parent());
  if (place || HasBox(o)) w.Place(o);
  for (const auto& b : o.Behaviours()) {
    if (!b->IsAlive()) continue;
    if (auto* box = dynamic_cast<HitBox*>(b.get())) {
      w.Put(box->Enabled() ? " box" : " box-off");
    } else if (auto* player = dynamic_cast<AnimationPlayer*>(b.get())) {
      w.Put("\n  ");
      w.Player(*player);
    } else if (b->GetClassInfo().authoredKey.empty()) {
      // A line each: a countdown's own line changes every frame, its object's does not.
      w.Put("\n  ");
      w.Behaviour(*b);
    }
    // Other engine components (sprites, texts, rects) only show things.
  }
  w.Put("\n");
}

}  // namespace

StateKeyParts StateKeyOf(Scene& scene, const SceneObject& stageRoot, const ObjectIds& ids) {
  KeyWriter w(ids);
  w.FindLoops(stageRoot, scene.DeltaTime());
  // The stage's own objects, wherever they are now (an item in a slot hangs under the
  // inventory), then any it has made since.
  for (int i = 0; i < ids.Count(); ++i) {
    w.Put(std::string("#").append(std::to_string(i)) + " ");
    if (const SceneObject* o = ids.At(i))
      WriteObject(w, *o, false);
    else
      w.Put("gone\n");
  }
  std::function<void(const SceneObject&)> fresh = [&](const SceneObject& o) {
    if (ids.Of(&o)[0] != '#') WriteObject(w, o, false);
    for (const SceneObject* c : o.Children()) fresh(*c);
  };
  fresh(stageRoot);

  // The game manager's record, and the main-scene services it refers to (the inventory's
  // slots, the camera and its pan state).
  if (const Ref<GM> gm = GM::Instance()) {
    w.Put("GM ");
    w.Behaviour(*gm);
    w.Put("\n");
    for (const FieldInfo* f : gm->GetClassInfo().AllFields()) {
      if (f->Type().kind != FieldType::Kind::Behaviour) continue;
      const auto* b = static_cast<const SceneBehaviour*>(
          f->codec->target(f->address(static_cast<void*>(gm.Get()))));
      if (!b || b->Object().IsDescendantOf(&stageRoot)) continue;
      w.Put(f->name + " ");
      WriteObject(w, b->Object(), true);
    }
  }

  // Endless tweens (a stage's swinging lamp) count where they move a hit box; finite ones
  // have ended wherever the solver looks (it waits for them).
  TweenSystem::Of(scene).VisitActive([&](const TweenSystem::SequenceView& s) {
    bool matters = !s.endless;
    for (const SceneObject* t : s.targets)
      if (BoxInSubtree(*t) || t->GetBehaviour<Camera>()) matters = true;
    if (!matters) return;
    w.Put("tween");
    for (const SceneObject* t : s.targets) {
      w.Put(" ");
      w.Object(t);
    }
    w.Put(s.playing ? " playing " : " built ");
    w.Put(std::to_string(s.pass) + ":" + std::to_string(s.segment) + ":");
    w.Num(s.elapsed);
    w.Put("\n");
  });
  w.Put("routines " + std::to_string(scene.Routines().Count()) + "\n");
  StateKeyParts parts;
  parts.loops = w.TakeLoops();
  parts.text = w.Take();
  return parts;
}

std::string ExactKey(const StateKeyParts& parts) {
  std::string s = parts.text;
  for (size_t i = 0; i < parts.loops.size(); ++i)
    s += "loop" + std::to_string(i) + " " + std::to_string(parts.loops[i].frame) + "/" +
         std::to_string(parts.loops[i].period) + "\n";
  return s;
}

std::string StateKey(Scene& scene, const SceneObject& stageRoot, const ObjectIds& ids) {
  return ExactKey(StateKeyOf(scene, stageRoot, ids));
}

bool OnlyLoopsMoved(const StateKeyParts& before, const StateKeyParts& after) {
  if (before.text != after.text || before.loops.size() != after.loops.size()) return false;
  for (size_t i = 0; i < before.loops.size(); ++i) {
    const LoopPhase& a = before.loops[i];
    const LoopPhase& b = after.loops[i];
    if (a.period != b.period || (a.frame + 1) % a.period != b.frame) return false;
  }
  return true;
}

std::optional<std::string> LoopOrbitKey(const StateKeyParts& parts) {
  std::vector<long long> best;
  if (!parts.loops.empty()) {
    // Shifts that put the first lap at 0 come round every first period; try each of them
    // within the common lap.
    const long long first = parts.loops[0].period;
    long long common = first;
    for (const LoopPhase& l : parts.loops) {
      common = std::lcm(common, l.period);
      if (common / first > 100000) return std::nullopt;
    }
    const long long start = (first - parts.loops[0].frame % first) % first;
    std::vector<long long> v(parts.loops.size());
    for (long long shift = start; shift < common; shift += first) {
      for (size_t i = 0; i < v.size(); ++i)
        v[i] = (parts.loops[i].frame + shift) % parts.loops[i].period;
      if (best.empty() || v < best) best = v;
    }
  }
  std::string s = parts.text + "loops waited out:";
  // Appended piece by piece: g++ 12 at -O3 warns of an overlap in " " + std::to_string(...).
  for (size_t i = 0; i < best.size(); ++i)
    s.append(" ")
        .append(std::to_string(best[i]))
        .append("/")
        .append(std::to_string(parts.loops[i].period));
  s.push_back('\n');
  return s;
}

}  // namespace hk::app
