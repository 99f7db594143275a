#pragma once
// What tells two moments of a live stage apart for the solver: everything that decides what
// can happen next. Read from the class descriptions (every behaviour's designer fields and
// run-time values), the objects (active, name, tag, parent, and where they are when they
// have a hit box), the hit boxes, the animation players and the endless tweens that move
// something the pointer or a trigger can meet, and the game manager's record with what it
// refers to (inventory, camera). Left out, as nothing can act on them: positions of objects
// without a hit box, colours, sprites, texts, the random source (only shakes draw from it),
// and the scene's clock itself.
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

// The state as text (stable; hashed by the solver; shown by --dump-states).
std::string StateKey(Scene& scene, const SceneObject& stageRoot, const ObjectIds& ids);

}  // namespace hk::app
