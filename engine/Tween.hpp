/*
 * Ties a tween step to one scene, which must outlive it.
 */
#pragma once
#include "engine/Ref.hpp"

namespace hk {

class Scene;

class TweenSystem {
 public:
  explicit TweenSystem(Scene& scene) : scene_(scene) {}
  void Step(double /*dt*/) {}

 private:
  [[maybe_unused]] Scene& scene_;
};

}  // namespace hk
