/*
 * Ties pointer input and draw list building to one scene, held by reference, which must outlive
 * it.
 */
#pragma once
#include "engine/Input.hpp"
#include "engine/Render.hpp"

namespace hk {

class Scene;

class UiSystem {
 public:
  explicit UiSystem(Scene& scene) : scene_(scene) {}
  void HandleInput(const PointerState& /*pointer*/) {}
  DrawList BuildDrawList() { return {}; }

 private:
  [[maybe_unused]] Scene& scene_;
};

}  // namespace hk
