/*
 * Ties an animation step to one scene, held by reference, which must outlive it.
 */
#pragma once
#include "engine/Ref.hpp"

namespace hk {

class Scene;

class AnimationSystem {
 public:
  explicit AnimationSystem(Scene& scene) : scene_(scene) {}
  void Step(double /*dt*/) {}

 private:
  [[maybe_unused]] Scene& scene_;
};

}  // namespace hk
