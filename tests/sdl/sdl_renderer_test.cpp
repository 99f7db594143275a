// The window's drawing, on SDL's software renderer into a surface: no display needed.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>

#include "engine/view/Sprite.hpp"
#include "platform/sdl/SdlRenderer.hpp"

namespace hk {
namespace {

// Each test builds a list of items, has SdlRenderer draw it and checks single pixels of the frame
// read back. Draw does both steps and keeps the bytes with their width, so At and Near speak of
// the latest Draw only. The SDL surface is just 8 by 8 while the frames are 100 or more wide, so
// the checks go through ReadFrame and not the surface. Later tests count cached textures and
// decodes over many frames, where one Draw is one frame of ageing.
struct Rgb {
  int r, g, b;
};

class SdlRendererTest : public ::testing::Test {
 protected:
  void SetUp() override {
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_TRUE(surface_) << SDL_GetError();
    sdl_ = SDL_CreateSoftwareRenderer(surface_);
    ASSERT_TRUE(sdl_) << SDL_GetError();
    // An empty name asks for no particular family. Without a usable font the set-up stops here.
    auto face = FindFont("");
    ASSERT_TRUE(face.Ok()) << face.Error().what;
    renderer_ = std::make_unique<SdlRenderer>(sdl_, face.Value());
  }
  void TearDown() override {
    // The order matters: the SdlRenderer's textures belong to the SDL renderer, which in turn
    // draws into the surface. TearDown also runs after a set-up that stopped half way, hence the
    // null checks.
    renderer_.reset();
    if (sdl_) SDL_DestroyRenderer(sdl_);
    if (surface_) SDL_FreeSurface(surface_);
  }

  // A box from (x0, y0) to (x1, y1) in screen pixels, y down.
  static DrawItem Box(float x0, float y0, float x1, float y1, Color c,
                      std::shared_ptr<const SpriteAsset> sprite = nullptr) {
    DrawItem item;
    // Corners run bottom left, bottom right, top right, top left. With y down, the bottom is the
    // larger y1.
    item.corners[0] = {x0, y1};
    item.corners[1] = {x1, y1};
    item.corners[2] = {x1, y0};
    item.corners[3] = {x0, y0};
    item.color = c;
    item.sprite = std::move(sprite);
    return item;
  }

  void Draw(std::vector<DrawItem> items, int w = 100, int h = 100) {
    DrawList list;
    list.width = w;
    list.height = h;
    list.items = std::move(items);
    renderer_->Render(list);
    pixels_ = renderer_->ReadFrame();
    // A failed ASSERT leaves only this helper, not the test that called it.
    ASSERT_EQ(pixels_.size(), static_cast<size_t>(w) * h * 4);
    width_ = w;
  }

  Rgb At(int x, int y) const {
    // Rows run from the top, four bytes a pixel: (50, 50) in a frame 100 wide starts at byte (50 *
    // 100 + 50) * 4 = 20200. The point must lie inside the frame.
    const std::uint8_t* p = &pixels_[(static_cast<size_t>(y) * width_ + x) * 4];
    return {p[0], p[1], p[2]};
  }

  static void Near(Rgb got, Rgb want, const char* where) {
    // A few levels of slack allow for rounding in tinting and blending.
    EXPECT_NEAR(got.r, want.r, 3) << where;
    EXPECT_NEAR(got.g, want.g, 3) << where;
    EXPECT_NEAR(got.b, want.b, 3) << where;
  }

  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* sdl_ = nullptr;
  std::unique_ptr<SdlRenderer> renderer_;
  std::vector<std::uint8_t> pixels_;
  int width_ = 0;
};

std::shared_ptr<const SpriteAsset> Image2x2() {
  auto s = std::make_shared<SpriteAsset>();
  s->name = "quads";
  s->shape = SpriteAsset::Shape::Image;
  s->width = s->height = 2;
  // Rows from the top: red, green / blue, white.
  s->SetPixels({255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255});
  return s;
}

TEST_F(SdlRendererTest, LaterItemsDrawOverEarlierOnes) {
  const Color red{1, 0, 0, 1}, blue{0, 0, 1, 1};
  Draw({Box(10, 10, 60, 60, red), Box(40, 40, 90, 90, blue)});
  Near(At(50, 50), {0, 0, 255}, "overlap");
  Near(At(20, 20), {255, 0, 0}, "red alone");
  Near(At(5, 5), {0, 0, 0}, "clear");
  Draw({Box(40, 40, 90, 90, blue), Box(10, 10, 60, 60, red)});
  Near(At(50, 50), {255, 0, 0}, "overlap, the other way");
}

TEST_F(SdlRendererTest, ColourAndAlphaTintWhatIsDrawn) {
  Draw({Box(0, 0, 50, 100, {1, 1, 1, 0.5f}), Box(50, 0, 100, 100, {0, 1, 0, 1}, Image2x2())});
  Near(At(25, 50), {128, 128, 128}, "half white over black");
  // The tint multiplies channel by channel: red (255, 0, 0) times green (0, 1, 0) leaves nothing,
  // while white leaves pure green.
  Near(At(60, 25), {0, 0, 0}, "red image pixel tinted green");
  Near(At(90, 75), {0, 255, 0}, "white image pixel tinted green");
}

TEST_F(SdlRendererTest, ImagesKeepTheirWayUpAndTurnWithTheirCorners) {
  Draw({Box(0, 0, 100, 100, {1, 1, 1, 1}, Image2x2())});
  // Samples are taken at the middle of each quarter, well away from the seams where neighbouring
  // pixels could blend.
  Near(At(25, 25), {255, 0, 0}, "top left");
  Near(At(75, 25), {0, 255, 0}, "top right");
  Near(At(25, 75), {0, 0, 255}, "bottom left");
  Near(At(75, 75), {255, 255, 255}, "bottom right");
  // A quarter turn clockwise on screen: each corner moves one place round.
  DrawItem turned = Box(0, 0, 100, 100, {1, 1, 1, 1}, Image2x2());
  // (x, y) goes to (100 - y, x), so the top left (0, 0) lands at (100, 0), the top right, and
  // takes the red with it. The order of the corners stays, which is what turns the picture.
  for (Vec2& c : turned.corners) c = {100 - c.y, c.x};
  Draw({turned});
  Near(At(25, 25), {0, 0, 255}, "turned: top left");
  Near(At(75, 25), {255, 0, 0}, "turned: top right");
  Near(At(75, 75), {0, 255, 0}, "turned: bottom right");
  Near(At(25, 75), {255, 255, 255}, "turned: bottom left");
  // Scaled down to half about its middle: the edge is clear.
  Draw({Box(25, 25, 75, 75, {1, 1, 1, 1}, Image2x2())});
  Near(At(10, 10), {0, 0, 0}, "outside the smaller box");
  Near(At(37, 37), {255, 0, 0}, "its top left");
}

TEST_F(SdlRendererTest, ShapesAreFilledInTheirColourWithTheirLabel) {
  auto ellipse = std::make_shared<SpriteAsset>();
  ellipse->shape = SpriteAsset::Shape::Ellipse;
  ellipse->color = {1, 0.8f, 0, 1};
  auto rect = std::make_shared<SpriteAsset>();
  rect->shape = SpriteAsset::Shape::Rect;
  rect->color = {1, 1, 1, 1};
  rect->label = "KEY";
  Draw({Box(0, 0, 100, 50, {1, 1, 1, 1}, ellipse), Box(0, 50, 100, 100, {1, 1, 1, 1}, rect)});
  Near(At(50, 25), {255, 204, 0}, "the ellipse's middle");
  // From the centre (50, 25) with radii 50 and 25, the point gives (48/50)² + (23/25)², about
  // 1.77. More than 1 is outside.
  Near(At(2, 2), {0, 0, 0}, "outside the ellipse, inside its box");
  // Only the rectangle's rows are counted. Its fill is white, so a pixel with red under 100 can
  // only be the label's.
  int ink = 0;
  for (int y = 50; y < 100; ++y)
    for (int x = 0; x < 100; ++x) ink += At(x, y).r < 100;
  EXPECT_GT(ink, 30) << "the label is drawn in dark ink on the light fill";
}

TEST_F(SdlRendererTest, JapaneseAndEnglishTextHaveGlyphs) {
  ASSERT_TRUE(renderer_->FontError().empty()) << renderer_->FontError();
  EXPECT_TRUE(renderer_->Face().japanese) << renderer_->Face().file;
  EXPECT_TRUE(renderer_->HasGlyphs("こんにちは Hello ステージ 日本語 ABC 123"))
      << renderer_->Face().file;
  DrawItem text = Box(0, 30, 200, 70, {1, 1, 1, 1});
  text.kind = DrawItem::Kind::Text;
  text.text = "こんにちは Hello";
  text.fontSize = 24;
  Draw({text}, 200, 100);
  int lit = 0, outside = 0;
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 200; ++x) {
      // White text on a black frame, so a bright pixel is part of a glyph. The box covers rows 30
      // to 69, and any light above or below it means the line is off centre or too tall.
      const bool on = At(x, y).r > 128;
      if (y >= 30 && y < 70)
        lit += on;
      else
        outside += on;
    }
  EXPECT_GT(lit, 200);
  EXPECT_EQ(outside, 0) << "centred on its box";
}

TEST_F(SdlRendererTest, TheDefaultSansSerifWouldDrawBoxes) {
  // Why the font is asked for with Japanese: the plain default has no kana.
  auto plain = FindFont("DejaVu Sans");
  // A search may succeed with some other family, so the name found is checked too. A machine
  // without the font skips the test rather than failing it.
  if (!plain.Ok() || plain.Value().family.find("DejaVu") == std::string::npos)
    GTEST_SKIP() << "no DejaVu Sans here";
  SdlRenderer dejavu(sdl_, plain.Value());
  EXPECT_TRUE(dejavu.HasGlyphs("Hello"));
  EXPECT_FALSE(dejavu.HasGlyphs("こんにちは"));
}

TEST_F(SdlRendererTest, AFontCollectionIsOpenedByItsFace) {
  auto found = FindFont("Noto Sans CJK JP");
  if (!found.Ok() || found.Value().file.find(".ttc") == std::string::npos)
    GTEST_SKIP() << "no Noto Sans CJK collection here (fonts-noto-cjk)";
  const FontFace& noto = found.Value();
  EXPECT_TRUE(noto.japanese);
  SdlRenderer collection(sdl_, noto);
  EXPECT_TRUE(collection.HasGlyphs("こんにちは Hello")) << noto.file << " face " << noto.index;
  EXPECT_TRUE(collection.FontError().empty()) << collection.FontError();
  // A font file named directly is its first face.
  auto file = FindFont(noto.file);
  ASSERT_TRUE(file.Ok());
  EXPECT_EQ(file.Value().file, noto.file);
  // The family name may have picked a later face of the collection; the bare path carries no such
  // choice.
  EXPECT_EQ(file.Value().index, 0);
}

TEST_F(SdlRendererTest, TextsAndSpritesAreCachedNotRebuiltEachFrame) {
  DrawItem text = Box(0, 0, 100, 40, {1, 1, 1, 1});
  text.kind = DrawItem::Kind::Text;
  text.text = "SCORE";
  text.fontSize = 20;
  auto sprite = Image2x2();
  for (int i = 0; i < 10; ++i) Draw({text, Box(0, 50, 50, 100, {1, 1, 1, 1}, sprite)});
  // Ten equal frames must share one text and one sprite entry; an entry per frame would make ten.
  EXPECT_EQ(renderer_->CachedTexts(), 1u);
  EXPECT_EQ(renderer_->CachedSprites(), 1u);
  // A text that changes every frame (a counter) leaves its old renderings behind only for a
  // while: unused ones go.
  for (int i = 0; i < 300; ++i) {
    text.text = "FPS " + std::to_string(i);
    Draw({text});
  }
  EXPECT_LT(renderer_->CachedTexts(), 200u);
  // The test still holds the sprite, so it left the cache through 300 frames of disuse, not
  // because the asset died.
  EXPECT_EQ(renderer_->CachedSprites(), 0u);
}

// Pixels that come from a source, as the content's PNG files do: counted, or unreadable.
class CountingSource : public PixelSource {
 public:
  explicit CountingSource(bool readable) : readable_(readable) {}
  // The size asked for is ignored: the answer is the same four pixels as Image2x2, or the error.
  Result<std::vector<std::uint8_t>> Decode(int, int) const override {
    ++decodes;
    if (!readable_) return Error{"sprites/quads.png", "not a readable PNG image: bad zlib"};
    return std::vector<std::uint8_t>{255, 0, 0,   255, 0,   255, 0,   255,
                                     0,   0, 255, 255, 255, 255, 255, 255};
  }
  // Decode is const and the sprite holds its source as const, so the counter has to be mutable.
  mutable int decodes = 0;

 private:
  bool readable_;
};

std::shared_ptr<SpriteAsset> FromSource(std::shared_ptr<const PixelSource> source) {
  auto s = std::make_shared<SpriteAsset>();
  s->name = "quads";
  s->shape = SpriteAsset::Shape::Image;
  // The size is given up front, as no pixels exist until the source is asked for them.
  s->width = s->height = 2;
  s->source = std::move(source);
  return s;
}

// The texture is the only copy: the pixels go once it is made, and come back from a fresh
// decode when an evicted texture is made again.
TEST_F(SdlRendererTest, ATextureKeepsNoCpuCopyAndIsMadeAgainFromAFreshDecode) {
  auto source = std::make_shared<CountingSource>(true);
  auto sprite = FromSource(source);
  for (int i = 0; i < 3; ++i) Draw({Box(0, 0, 100, 100, {1, 1, 1, 1}, sprite)});
  EXPECT_EQ(source->decodes, 1);
  EXPECT_FALSE(sprite->HoldsPixels());
  Near(At(25, 25), {255, 0, 0}, "top left");
  // Empty frames age the texture until it is dropped, which forces the second decode below.
  for (int i = 0; i < 300; ++i) Draw({});
  EXPECT_EQ(renderer_->CachedSprites(), 0u);
  Draw({Box(0, 0, 100, 100, {1, 1, 1, 1}, sprite)});
  EXPECT_EQ(source->decodes, 2);
  EXPECT_FALSE(sprite->HoldsPixels());
  Near(At(75, 75), {255, 255, 255}, "bottom right, after the eviction");
  EXPECT_TRUE(renderer_->TakeProblems().empty());
}

// A body that cannot be decoded: the box in the tint, and one line for the scene's log.
TEST_F(SdlRendererTest, APictureThatCannotBeDecodedIsABoxAndOneLine) {
  auto source = std::make_shared<CountingSource>(false);
  auto sprite = FromSource(source);
  for (int i = 0; i < 3; ++i) Draw({Box(0, 0, 100, 100, {0, 1, 0, 1}, sprite)});
  Near(At(25, 25), {0, 255, 0}, "the tint");
  // The failure is remembered: three frames make one attempt, and so one line in the log.
  EXPECT_EQ(source->decodes, 1);
  // The two parts of the Error come out joined by a colon and a space.
  EXPECT_EQ(renderer_->TakeProblems(),
            std::vector<std::string>{"sprites/quads.png: not a readable PNG image: bad zlib"});
}

}  // namespace
}  // namespace hk
