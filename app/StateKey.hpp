#pragma once
// What tells two moments of a live stage apart for the solver: everything that decides what
// can happen next. Read from the class descriptions (every behaviour's designer fields and
// run-time values), the objects (active, name, tag, parent, and where they are when they
// have a hit box), the hit boxes, the animation players and the endless tweens that move
// something the pointer or a trigger can meet, and the game manager's record with what it
// refers to (inventory, camera). Left out, as nothing can act on them: positions of objects
// without a hit box, colours, sprites, texts, the random source (only shakes draw from it),
// and the scene's clock itself.
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/scene/Ref.hpp"
#include "engine/scene/SceneObject.hpp"

namespace hk {
class Scene;
class SceneObject;
}  // namespace hk

namespace hk::app {

// The stage's objects numbered in the order of a walk at the stage's start: the same in every
// replay of the same lines, so states of different replays compare.
class ObjectIds {
 public:
  void Number(const SceneObject& stageRoot);
  // "#12", or the object's path for one the stage did not hold at its start; "-" for none.
  std::string Of(const SceneObject* obj) const;
  int Count() const { return static_cast<int>(order_.size()); }
  // The object numbered i, or none once destroyed.
  const SceneObject* At(int i) const { return order_[static_cast<size_t>(i)].Get(); }

 private:
  std::unordered_map<const SceneObject*, int> ids_;
  std::vector<Ref<SceneObject>> order_;
};

// A looping clip that plays on by itself and only moves things (no events, no objects switched
// on or off), at a whole number of frames per lap: where it stands in its lap.
struct LoopPhase {
  long long frame = 0;
  long long period = 1;
};

// The state in two parts: the text, in which the places those loops move are written relative
// to the loops (so it stays the same while only they play on), and the loops' phases.
struct StateKeyParts {
  std::string text;
  std::vector<LoopPhase> loops;
};
StateKeyParts StateKeyOf(Scene& scene, const SceneObject& stageRoot, const ObjectIds& ids);

// The state as text: the parts with the phases as they are (stable; hashed by the solver).
std::string StateKey(Scene& scene, const SceneObject& stageRoot, const ObjectIds& ids);
std::string ExactKey(const StateKeyParts& parts);

// One frame passed and nothing but the loops moved, each by one frame of its lap.
bool OnlyLoopsMoved(const StateKeyParts& before, const StateKeyParts& after);

// The same text for every moment of the endless wait in which only the loops play on: the
// phases all shifted by the one amount that makes them least (the first lap at 0). Two moments
// get the same text only when waiting leads from one to the other. None when the loops' common
// lap is too long to search.
std::optional<std::string> LoopOrbitKey(const StateKeyParts& parts);

}  // namespace hk::app
