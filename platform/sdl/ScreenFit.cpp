// The game's 9:16 screen inside the window's drawable area.
#include "platform/sdl/ScreenFit.hpp"

#include <algorithm>
#include <cstdint>

namespace hk {

// Places the game's picture in the drawable with integer arithmetic, and maps pointer positions
// back through that placement. GameArea picks the 9:16 part, FitInside fits a picture into such an
// area, and ToGame undoes the result. Sizes below 1 count as 1, so nothing divides by zero. A 1920
// x 1080 drawable gives a width of (9720 + 8) / 16 = 608 at x = 656.
PixelRect GameArea(int w, int h) {
  w = std::max(w, 1);
  h = std::max(h, 1);
  // Wider than 9:16 when 16 w > 9 h; integers, so an exact 9:16 stays whole.
  if (std::int64_t{16} * w <= std::int64_t{9} * h) return {0, 0, w, h};
  const int gw = std::max(1, static_cast<int>((std::int64_t{9} * h + 8) / 16));
  return {(w - gw) / 2, 0, gw, h};
}

PixelRect FitInside(PixelRect area, int gw, int gh) {
  gw = std::max(gw, 1);
  gh = std::max(gh, 1);
  const std::int64_t aw = std::max(area.w, 1), ah = std::max(area.h, 1);
  PixelRect r = area;
  // Cross-multiplied to compare shapes without rounding: 540 x 960 in 1000 x 1000 becomes 563 x
  // 1000.
  if (aw * gh > ah * gw) {  // the area is wider: bars left and right
    r.w = std::max<int>(1, static_cast<int>((ah * gw + gh / 2) / gh));
    r.h = static_cast<int>(ah);
  } else {
    r.w = static_cast<int>(aw);
    r.h = std::max<int>(1, static_cast<int>((aw * gh + gw / 2) / gw));
  }
  r.x = area.x + (static_cast<int>(aw) - r.w) / 2;
  r.y = area.y + (static_cast<int>(ah) - r.h) / 2;
  return r;
}

// Nothing is clamped: a pointer over the left bar gives a negative x.
Vec2 ScreenMap::ToGame(float windowX, float windowY) const {
  const float px = windowX * static_cast<float>(outputW) / static_cast<float>(std::max(windowW, 1));
  const float py = windowY * static_cast<float>(outputH) / static_cast<float>(std::max(windowH, 1));
  return {(px - static_cast<float>(shown.x)) * static_cast<float>(gameW) /
              static_cast<float>(std::max(shown.w, 1)),
          (py - static_cast<float>(shown.y)) * static_cast<float>(gameH) /
              static_cast<float>(std::max(shown.h, 1))};
}

}  // namespace hk
