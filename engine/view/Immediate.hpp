#pragma once
// Immediate-mode interface: labels a behaviour asks for from its OnInterface step, drawn on top
// of everything in this frame's draw list and gone in the next. For diagnostics, not for the
// game's own screens, which are objects.
#include <string>

#include "engine/base/Math.hpp"

namespace hk {

// The look of one state of a control.
struct GuiStyleState {
  Color textColor{1, 1, 1, 1};
};

struct GuiStyle {
  GuiStyleState normal;
  float fontSize = 24;  // pixels
  float padding = 4;    // pixels around the text of an automatically placed label
};

// The shared styles: a change to one is seen by every later label that uses it.
struct GuiSkin {
  GuiStyle label;
};

// In screen pixels: origin at the top-left corner, y down.
struct GuiRect {
  float x = 0, y = 0, width = 0, height = 0;
};

}  // namespace hk
