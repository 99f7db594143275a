#pragma once
#include <vector>

#include "engine/Math.hpp"
#include "engine/Ref.hpp"
#include "engine/SceneBehaviour.hpp"

namespace hk {

class Scene;
class SceneObject;

// The 2D box collider of an object; a trigger reports overlaps instead of colliding.
class HitBox : public SceneBehaviour {
  HK_BEHAVIOUR(HitBox, SceneBehaviour)

 public:
  Vec2 size{1, 1};
  Vec2 offset{};
  bool trigger = false;

 protected:
  void OnAttached() override;
};

struct RayHit {
  HitBox* box = nullptr;
  SceneObject* object = nullptr;
  explicit operator bool() const { return box != nullptr; }
};

class Physics2D {
 public:
  explicit Physics2D(Scene& scene) : scene_(scene) {}
  void Register(HitBox& box) { boxes_.emplace_back(&box); }
  // Step 4: exits of ended overlaps, then enters of new ones.
  void Step() {}
  // The enabled box drawn on top at a world point.
  RayHit Raycast(Vec2 /*worldPoint*/) const { return {}; }

 private:
  Scene& scene_;
  std::vector<Ref<HitBox>> boxes_;
};

}  // namespace hk
