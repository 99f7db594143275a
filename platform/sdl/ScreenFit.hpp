#pragma once
// Where the game sits in the window: the design is 9:16, a phone held upright.
#include "engine/base/Math.hpp"

namespace hk {

struct PixelRect {
  int x = 0, y = 0, w = 0, h = 0;
  bool operator==(const PixelRect&) const = default;
};

// The game's part of a drawable of w x h pixels: all of it when it is 9:16 or taller (a tall
// phone, where the camera's fit widens the view), else a 9:16 area in the middle with bars
// on both sides.
PixelRect GameArea(int w, int h);

// A picture of gw x gh pixels shown as large as it fits inside area, centred, keeping its
// shape (a script's fixed screen in a window of another size).
PixelRect FitInside(PixelRect area, int gw, int gh);

// From where a pointer is in the window to where it is on the game's screen.
struct ScreenMap {
  int windowW = 1, windowH = 1;  // the window, in the points pointer events use
  int outputW = 1, outputH = 1;  // its drawable, in pixels (larger on a high-DPI screen)
  PixelRect shown;               // where the game's screen is drawn, in drawable pixels
  int gameW = 1, gameH = 1;      // the game's screen, in its own pixels

  Vec2 ToGame(float windowX, float windowY) const;
};

}  // namespace hk
