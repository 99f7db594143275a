// Pictures shrunk to the window before they become textures.
#include <gtest/gtest.h>

#include <vector>

#include "platform/sdl/TextureShrink.hpp"

namespace hk {
namespace {

TEST(TextureShrink, TheFactorFollowsTheScreenAndKeepsSmallPicturesWhole) {
  struct Case {
    int screenHeight, w, h, factor;
  } cases[] = {
      {1920, 1200, 2040, 1}, {2400, 1200, 2040, 1}, {960, 1200, 2040, 2}, {640, 1200, 2040, 3},
      {200, 1200, 2040, 4},  {960, 12, 400, 1},     {480, 24, 24, 3},     {0, 100, 100, 1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(TextureShrink(c.screenHeight, c.w, c.h), c.factor)
        << c.screenHeight << " " << c.w << "x" << c.h;
}

TEST(TextureShrink, EachPixelIsItsBlocksMeanWeightedByAlpha) {
  // 3 x 2: a red opaque pixel beside a clear black one, an odd last column, a grey row.
  const std::vector<std::uint8_t> px = {
      255, 0, 0, 255, /**/ 0, 0, 0, 0, /**/ 10, 20, 30, 255,  //
      255, 0, 0, 255, /**/ 0, 0, 0, 0, /**/ 30, 40, 50, 255,
  };
  int w = 0, h = 0;
  const std::vector<std::uint8_t> out = ShrinkPixels(px.data(), 3, 2, 2, &w, &h);
  ASSERT_EQ(w, 2);
  ASSERT_EQ(h, 1);
  // The clear pixels lend no black: the red stays pure, at half cover.
  EXPECT_EQ(std::vector<std::uint8_t>(out.begin(), out.begin() + 4),
            (std::vector<std::uint8_t>{255, 0, 0, 128}));
  EXPECT_EQ(std::vector<std::uint8_t>(out.begin() + 4, out.end()),
            (std::vector<std::uint8_t>{20, 30, 40, 255}));
  // A wholly clear block stays clear.
  const std::vector<std::uint8_t> clear(4 * 4, 0);
  EXPECT_EQ(ShrinkPixels(clear.data(), 2, 2, 2, &w, &h), std::vector<std::uint8_t>(4, 0));
}

}  // namespace
}  // namespace hk
