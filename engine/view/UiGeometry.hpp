#pragma once
// The geometry the interface pass shares: world to screen pixels, the corners of rects and
// centred boxes on a canvas (y up, or y down on a pixel canvas), and hit tests of those quads.
// Private to the view library.
#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "engine/base/Math.hpp"
#include "engine/platform/Platform.hpp"
#include "engine/view/Camera.hpp"
#include "engine/view/Ui.hpp"

namespace hk::ui_geometry {

inline Vec2 ScreenPixels(Platform& platform) {
  const ScreenSize s = platform.GetScreenSize();
  return {static_cast<float>(s.width > 0 ? s.width : 1),
          static_cast<float>(s.height > 0 ? s.height : 1)};
}

// World to screen pixels through the camera (the default view when there is none): the same
// mapping as Camera::WorldToScreenPoint, as one transform.
inline Affine2 WorldToScreen(const Camera* cam, Vec2 px) {
  const float ortho = cam ? cam->Size() : 5.0f;
  const float ppu = px.y / (2 * ortho);
  const Vec3 c = cam ? cam->Object().Position() : Vec3{};
  return {ppu, 0, 0, -ppu, px.x / 2 - c.x * ppu, px.y / 2 + c.y * ppu};
}

inline bool IsScreenCanvas(const UiCanvas* canvas) {
  return canvas && canvas->mode == UiCanvas::Mode::ScreenPixels;
}

// Corners (bottom-left, bottom-right, top-right, top-left as seen on screen) of a local box.
// On a y-down canvas the bottom edge has the larger local y.
inline void BoxCorners(const Affine2& m, float left, float right, float bottom, float top,
                       bool yDown, Vec2* out) {
  if (yDown) {
    bottom = -bottom;
    top = -top;
  }
  out[0] = m.Apply({left, bottom});
  out[1] = m.Apply({right, bottom});
  out[2] = m.Apply({right, top});
  out[3] = m.Apply({left, top});
}

inline void RectCorners(const Affine2& m, Vec2 size, Vec2 pivot, bool yDown, Vec2* out) {
  const float left = -pivot.x * size.x, bottom = -pivot.y * size.y;
  BoxCorners(m, left, left + size.x, bottom, bottom + size.y, yDown, out);
}

inline void CentredCorners(const Affine2& m, Vec2 size, bool yDown, bool flipX, Vec2* out) {
  float left = -size.x / 2, right = size.x / 2;
  if (flipX) std::swap(left, right);
  BoxCorners(m, left, right, -size.y / 2, size.y / 2, yDown, out);
}

// Our quads are affine images of rectangles: parallelograms spanned from corner 0.
inline bool QuadContains(const Vec2* c, Vec2 p) {
  const Vec2 ex = c[1] - c[0], ey = c[3] - c[0], d = p - c[0];
  const float det = ex.x * ey.y - ex.y * ey.x;
  if (std::fabs(det) < 1e-9f) return false;
  const float u = (d.x * ey.y - d.y * ey.x) / det;
  const float v = (ex.x * d.y - ex.y * d.x) / det;
  return u >= 0 && u <= 1 && v >= 0 && v <= 1;
}

inline float AxisPixels(const Affine2& m, Vec2 axis) {
  const Vec2 v = m.ApplyVector(axis);
  return std::sqrt(v.x * v.x + v.y * v.y);
}

// Lines and the longest line in code points, to size text that has no box of its own.
inline Vec2 TextExtent(const std::string& s) {
  int lines = 1, longest = 0, current = 0;
  for (unsigned char ch : s) {
    if (ch == '\n') {
      ++lines;
      current = 0;
    } else if ((ch & 0xC0) != 0x80) {
      longest = std::max(longest, ++current);
    }
  }
  return {static_cast<float>(longest), static_cast<float>(lines)};
}

}  // namespace hk::ui_geometry
