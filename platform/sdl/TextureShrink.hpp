#pragma once
// Pictures made smaller before they become textures: the art is drawn for a screen 1920
// pixels high, and a window a half or a third of that would keep every texture at two to
// nine times the memory it can show.
#include <cstdint>
#include <vector>

namespace hk {

// The whole factor a picture of w x h shrinks by for a screen `screenHeight` pixels high:
// 1 for a full-size screen, never so far that a side falls under 8 pixels.
int TextureShrink(int screenHeight, int w, int h);

// rgba (w x h) shrunk by d in each direction: each pixel the mean of its d x d block (the
// last ones take what is left), weighted by alpha so that clear pixels lend no colour.
std::vector<std::uint8_t> ShrinkPixels(const std::uint8_t* rgba, int w, int h, int d, int* outW,
                                       int* outH);

}  // namespace hk
