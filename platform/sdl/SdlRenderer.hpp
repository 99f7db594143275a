#pragma once
// Draws the engine's draw list with SDL's renderer into a texture of the game's screen size,
// which the window then shows (1:1, or scaled into a window of another size). Sprite
// textures, fonts and rendered texts are cached and dropped once unused for a while.
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "engine/base/Result.hpp"
#include "engine/platform/Render.hpp"
#include "platform/sdl/FontLookup.hpp"
#include "platform/sdl/ScreenFit.hpp"

struct SDL_Renderer;
struct SDL_Texture;
typedef struct _TTF_Font TTF_Font;

namespace hk {

struct SpriteAsset;

class SdlRenderer : public Renderer {
 public:
  // face: the font for texts and shape labels (see FindFont).
  SdlRenderer(SDL_Renderer* renderer, FontFace face);
  ~SdlRenderer() override;
  SdlRenderer(const SdlRenderer&) = delete;
  SdlRenderer& operator=(const SdlRenderer&) = delete;

  void Render(const DrawList& list) override;
  void Prepare(const std::shared_ptr<const SpriteAsset>& sprite) override;

  // The last list drawn, as a texture of its size; none before the first.
  SDL_Texture* Frame() const { return target_; }
  int FrameWidth() const { return targetW_; }
  int FrameHeight() const { return targetH_; }
  // The last frame's pixels, RGBA rows from the top.
  std::vector<std::uint8_t> ReadFrame();
  // The last frame as a PNG file; false with *why when it cannot be written.
  Status WritePng(const std::filesystem::path& file);

  // A text on whatever is the render target now, tinted: its lines centred on (x, y), or
  // with topLeft, left-aligned below and right of it. wrapWidth > 0 breaks lines longer than
  // that many pixels.
  void DrawText(const std::string& text, float px, float x, float y, Color color, int wrapWidth = 0,
                bool topLeft = false);
  // The size text takes at px, for laying out overlays.
  void TextSize(const std::string& text, float px, int wrapWidth, bool topLeft, int* w, int* h);
  // Whether the font has a glyph for each character of the UTF-8 text.
  bool HasGlyphs(const std::string& utf8);
  const FontFace& Face() const { return face_; }
  // What the caches hold now.
  size_t CachedTexts() const { return texts_.size(); }
  size_t CachedSprites() const { return sprites_.size(); }
  // Set when the font could not be opened: texts and labels are then not drawn.
  const std::string& FontError() const { return fontError_; }

 private:
  struct CachedTexture {
    SDL_Texture* texture = nullptr;
    int w = 0, h = 0;
    long long used = 0;  // the frame it was last drawn in
  };
  struct SpriteTexture : CachedTexture {
    std::weak_ptr<const SpriteAsset> asset;  // a new asset at a freed address is not this one
  };

  void DropSpriteTextures();
  void DrawItemQuad(const DrawItem& item);
  void DrawShape(const DrawItem& item, const SpriteAsset& s);
  void DrawLabel(const DrawItem& item, const std::string& label, Color fill);
  // A texture of text in white, for tinting; none for an empty text or without a font.
  const CachedTexture* TextTexture(const std::string& text, int px, int wrapWidth,
                                   bool left = false);
  SDL_Texture* SpriteTextureFor(const std::shared_ptr<const SpriteAsset>& sprite);
  TTF_Font* Font(int px);
  void DrawTextQuad(const CachedTexture& t, float scale, Vec2 centre, Vec2 right, Vec2 down,
                    Color color);
  void Evict();

  SDL_Renderer* renderer_;
  FontFace face_;
  std::string fontError_;
  bool ttfInit_ = false;
  SDL_Texture* target_ = nullptr;
  int targetW_ = 0, targetH_ = 0;
  long long frame_ = 0;
  std::map<int, std::pair<TTF_Font*, long long>> fonts_;  // with the frame last used
  std::map<std::tuple<std::string, int, int, bool>, CachedTexture> texts_;
  std::map<const SpriteAsset*, SpriteTexture> sprites_;
  // A label's widest line and its line count, measured at kMeasurePx.
  std::map<std::string, std::pair<int, int>> labels_;
};

}  // namespace hk
