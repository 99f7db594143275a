#pragma once
// The pointer as one frame sees it.
#include "engine/base/Math.hpp"

namespace hk {

// The pointer as one frame sees it. Screen pixels, origin at the top-left corner, y down.
struct PointerState {
  Vec2 position{};
  bool pressed = false;   // primary button went down in this frame
  bool held = false;      // primary button is down
  bool released = false;  // primary button went up in this frame
  bool secondaryHeld = false;
  bool middleHeld = false;
};

}  // namespace hk
