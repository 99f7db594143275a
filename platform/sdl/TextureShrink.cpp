/*
 * Works in two steps: a whole factor is picked from the screen height and the picture's shorter
 * side, then each block of that many pixels a side is averaged into one. The factor is at least 1,
 * which ShrinkPixels relies on since it divides by d.
 */
#include "platform/sdl/TextureShrink.hpp"

#include <algorithm>

namespace hk {

namespace {
constexpr int kDesignHeight = 1920;
constexpr int kMaxShrink = 4;
constexpr int kMinSide = 8;
}  // namespace

int TextureShrink(int screenHeight, int w, int h) {
  if (screenHeight <= 0) return 1;
  // Whole division: 720 gives 1920 / 720 = 2, and 480 gives 4. A 64 x 20 picture at 4 goes down to
  // 2, since 20 / 4 and 20 / 3 are under 8.
  int d = std::clamp(kDesignHeight / screenHeight, 1, kMaxShrink);
  while (d > 1 && std::min(w, h) / d < kMinSide) --d;
  return d;
}

std::vector<std::uint8_t> ShrinkPixels(const std::uint8_t* rgba, int w, int h, int d, int* outW,
                                       int* outH) {
  const int ow = (w + d - 1) / d, oh = (h + d - 1) / d;
  *outW = ow;
  *outH = oh;
  std::vector<std::uint8_t> out(static_cast<size_t>(ow) * oh * 4);
  for (int oy = 0; oy < oh; ++oy)
    for (int ox = 0; ox < ow; ++ox) {
      unsigned r = 0, g = 0, b = 0, a = 0, n = 0;
      for (int y = oy * d; y < std::min(h, oy * d + d); ++y)
        for (int x = ox * d; x < std::min(w, ox * d + d); ++x) {
          const std::uint8_t* p = &rgba[(static_cast<size_t>(y) * w + x) * 4];
          r += p[0] * p[3];
          g += p[1] * p[3];
          b += p[2] * p[3];
          a += p[3];
          ++n;
        }
      std::uint8_t* q = &out[(static_cast<size_t>(oy) * ow + ox) * 4];
      if (a > 0) {
        // Dividing by the alpha sum undoes the weighting, and adding half the divisor rounds to
        // nearest.
        q[0] = static_cast<std::uint8_t>((r + a / 2) / a);
        q[1] = static_cast<std::uint8_t>((g + a / 2) / a);
        q[2] = static_cast<std::uint8_t>((b + a / 2) / a);
      }
      q[3] = static_cast<std::uint8_t>((a + n / 2) / n);
    }
  return out;
}

}  // namespace hk
