#pragma once
// An engine service of one scene that acts at fixed steps of the frame: physics, tweens,
// animation, the interface. The libraries above the scene provide them; the scene only knows
// the order of the steps.
#include "engine/platform/Input.hpp"
#include "engine/platform/Render.hpp"

namespace hk {

// The steps of a frame that systems take part in, in the order they run.
enum class FrameStep {
  Input,      // 1: the pointer snapshot; controls take their clicks
  Physics,    // 4: hit boxes follow their objects; trigger notifications
  Tweens,     // 7
  Animation,  // 8
  Draw,       // 9: the draw list is built
};

struct FrameContext {
  double dt = 0;
  const PointerState* pointer = nullptr;
  DrawList* drawList = nullptr;  // Draw: starts empty, at the screen's size
  bool draw = true;              // Draw: false when the frame is not drawn
};

class SceneSystem {
 public:
  virtual ~SceneSystem() = default;
  // Called for every step of every frame; a system acts on the steps it takes part in.
  virtual void RunStep(FrameStep step, FrameContext& frame) = 0;
  // Systems that hold game callbacks go before the objects when the scene is torn down, so
  // nothing of theirs outlives what it points at.
  virtual bool DropBeforeObjects() const { return false; }
};

}  // namespace hk
