// Drawing the draw list with SDL: sprites, shapes, texts, their caches.
#include "platform/sdl/SdlRenderer.hpp"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>

#include "engine/view/Sprite.hpp"
#include "platform/sdl/TextureShrink.hpp"

// Static: the headless front end compiles the same writer, and both may be linked together.
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

namespace hk {

namespace {

// Unused this many frames (three seconds at 40 per second), a texture or font is let go.
constexpr long long kKeepFrames = 120;
// A picture made ready for a stage about to start waits this long for its first draw (the
// player may read the result screen a while).
constexpr long long kPreparedFrames = 40 * 60;
// Larger sizes use the 512 raster stretched by the caller's scale: a font size of 800 draws at 800
// / 512 = 1.5625. This bounds the size of the cached text textures.
constexpr int kMaxFontPx = 512;
// Labels are measured once at this size and scaled.
constexpr int kMeasurePx = 40;
constexpr int kEllipseSegments = 48;
constexpr int kMinTexture = 4;

// The test is written as !(v > 0) so that a NaN also becomes 0 and never reaches the cast. Adding
// a half rounds to nearest: 0.5 gives 127.5 + 0.5 = 128.
Uint8 ToByte(float v) {
  if (!(v > 0)) return 0;
  if (v >= 1) return 255;
  return static_cast<Uint8>(v * 255.0f + 0.5f);
}

SDL_Color ToSdl(Color c) {
  return {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)};
}

Color Mul(Color a, Color b) {
  return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

float Length(Vec2 v) {
  return std::sqrt(v.x * v.x + v.y * v.y);
}

SDL_Vertex Vertex(Vec2 p, SDL_Color c, float u, float v) {
  return {{p.x, p.y}, c, {u, v}};
}

bool Near(float a, float b) {
  return std::abs(a - b) < 1e-3f;
}

// An upright box keeps only its part on the target, its texture points cut to match: SDL's
// software renderer drops triangles that reach past the target (a wide stage's background),
// and nothing off the screen is worth cutting into cells.
bool ClipUpright(SDL_Vertex (&v)[4], int targetW, int targetH) {
  // Mirrored boxes pass, since only the alignment of the edges counts. A box turned by a quarter
  // fails, because its edge from corner 0 to 1 is then vertical.
  const bool upright =
      Near(v[0].position.y, v[1].position.y) && Near(v[1].position.x, v[2].position.x) &&
      Near(v[2].position.y, v[3].position.y) && Near(v[3].position.x, v[0].position.x);
  // True means "go on and draw", so a turned box passes through here unchanged. Only a box wholly
  // off the target gives false.
  if (!upright || targetW <= 0 || targetH <= 0) return true;
  // Cuts one axis to lo..hi and moves the texture points by the same share. With a = -100, b =
  // 300, texture 0 to 1 and limits 0 to 200, the span is 400, so the low texture point becomes 100
  // / 400 = 0.25 and the high one 1 - 100 / 400 = 0.75.
  auto clip = [](float& a, float& b, float& ta, float& tb, float lo, float hi) {
    // A box without extent on this axis would divide by a zero span below, so it is just kept or
    // dropped by its place.
    if (Near(a, b)) return a >= lo && a <= hi;
    // A mirrored box has a above b. The references name the ends by position while still writing
    // back to the right variables, which keeps the mirroring.
    const bool rising = a < b;
    float& lowEnd = rising ? a : b;
    float& highEnd = rising ? b : a;
    float& lowT = rising ? ta : tb;
    float& highT = rising ? tb : ta;
    if (highEnd <= lo || lowEnd >= hi) return false;
    // Both spans are taken before either end moves, so the second cut is measured against the
    // uncut box as the first one is.
    const float span = highEnd - lowEnd, tSpan = highT - lowT;
    if (lowEnd < lo) {
      lowT += tSpan * (lo - lowEnd) / span;
      lowEnd = lo;
    }
    if (highEnd > hi) {
      highT -= tSpan * (highEnd - hi) / span;
      highEnd = hi;
    }
    return true;
  };
  // Corners 0 and 1 share one edge's y, 1 and 2 one x; 3 mirrors them.
  float x0 = v[0].position.x, x1 = v[1].position.x, u0 = v[0].tex_coord.x, u1 = v[1].tex_coord.x;
  float y0 = v[0].position.y, y1 = v[3].position.y, t0 = v[0].tex_coord.y, t1 = v[3].tex_coord.y;
  if (!clip(x0, x1, u0, u1, 0, static_cast<float>(targetW)) ||
      !clip(y0, y1, t0, t1, 0, static_cast<float>(targetH)))
    return false;
  // The box is rebuilt from two x and two y values, which is enough because it was found upright.
  // Any remainder within the tolerance of Near is flattened here.
  v[0].position = {x0, y0}, v[0].tex_coord = {u0, t0};
  v[1].position = {x1, y0}, v[1].tex_coord = {u1, t0};
  v[2].position = {x1, y1}, v[2].tex_coord = {u1, t1};
  v[3].position = {x0, y1}, v[3].tex_coord = {u0, t1};
  return true;
}

// Four corners with their texture points, drawn as four triangles round the middle. Two
// triangles would do, but SDL's software renderer turns a pair it takes for a rectangle
// into a copy and gets quarter turns wrong.
void Quad(SDL_Renderer* r, SDL_Texture* texture, const SDL_Vertex (&corners)[4], int targetW,
          int targetH) {
  // Clipping writes into the corners, so it works on a copy and the caller's array stays as it
  // was.
  SDL_Vertex c[4];
  std::copy(std::begin(corners), std::end(corners), c);
  if (!ClipUpright(c, targetW, targetH)) return;
  const SDL_Vertex(&v)[4] = c;
  // Large quads go in cells of at most about 256 pixels: SDL's software renderer reads past
  // a big texture's memory when one triangle spans most of it.
  const float width = std::max(Length(Vec2{v[1].position.x - v[0].position.x,
                                           v[1].position.y - v[0].position.y}),
                               1.0f),
              height = std::max(Length(Vec2{v[3].position.x - v[0].position.x,
                                            v[3].position.y - v[0].position.y}),
                                1.0f);
  // Counted after clipping, so only the visible part of an upright box is divided. 540 pixels give
  // ceil(2.11) = 3 cells of 180; above 2048 pixels the cap of 8 wins and cells grow, 3000 pixels
  // giving 375 each.
  const int cols = std::clamp(static_cast<int>(std::ceil(width / 256)), 1, 8);
  const int rows = std::clamp(static_cast<int>(std::ceil(height / 256)), 1, 8);
  // The point at (a, b) of the box: a along corner 0 to 1, b along 0 to 3.
  auto at = [&](float a, float b) {
    // Starting from corner 0 also takes its colour, so the whole quad is drawn in that one colour;
    // only position and texture point are mixed.
    SDL_Vertex p = v[0];
    const auto mix = [&](float q0, float q1, float q2, float q3) {
      // Bilinear mix of the four corners. At a = b = 1 the terms cancel down to q2, so the far
      // corner is met exactly in principle even when the box is not a parallelogram.
      return q0 + (q1 - q0) * a + (q3 - q0) * b + (q2 - q1 - q3 + q0) * a * b;
    };
    p.position = {mix(v[0].position.x, v[1].position.x, v[2].position.x, v[3].position.x),
                  mix(v[0].position.y, v[1].position.y, v[2].position.y, v[3].position.y)};
    p.tex_coord = {mix(v[0].tex_coord.x, v[1].tex_coord.x, v[2].tex_coord.x, v[3].tex_coord.x),
                   mix(v[0].tex_coord.y, v[1].tex_coord.y, v[2].tex_coord.y, v[3].tex_coord.y)};
    return p;
  };
  // Index 4 is the middle of the cell, and each triple joins it to one edge.
  static const int kFan[12] = {4, 0, 1, 4, 1, 2, 4, 2, 3, 4, 3, 0};
  for (int j = 0; j < rows; ++j) {
    for (int i = 0; i < cols; ++i) {
      // The end of one cell and the start of the next come from the same division, so neighbours
      // share their edge and leave no gap.
      const float a0 = static_cast<float>(i) / cols, a1 = static_cast<float>(i + 1) / cols;
      const float b0 = static_cast<float>(j) / rows, b1 = static_cast<float>(j + 1) / rows;
      const SDL_Vertex cell[5] = {at(a0, b0), at(a1, b0), at(a1, b1), at(a0, b1),
                                  at((a0 + a1) / 2, (b0 + b1) / 2)};
      SDL_RenderGeometry(r, texture, cell, 5, kFan, 12);
    }
  }
}

// The drawn box's own axes on screen: along its bottom edge, and from its top down.
void BoxAxes(const DrawItem& item, Vec2* right, Vec2* down) {
  // Corner 0 to 1 is the bottom edge and corner 3 lies above corner 0. Both axes come out with
  // length 1; an edge of no length falls back to the screen's axis instead of dividing by zero.
  const Vec2* c = item.corners;
  const Vec2 r = c[1] - c[0], d = c[0] - c[3];
  const float lr = Length(r), ld = Length(d);
  *right = lr > 1e-6f ? Vec2{r.x / lr, r.y / lr} : Vec2{1, 0};
  *down = ld > 1e-6f ? Vec2{d.x / ld, d.y / ld} : Vec2{0, 1};
}

// Gives at least one line, and a trailing newline adds an empty one: "a\n" gives "a" and "".
// DrawLabel relies on the count being at least 1 when it divides by it.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines(1);
  for (char ch : text) {
    if (ch == '\n')
      lines.emplace_back();
    else
      lines.back().push_back(ch);
  }
  return lines;
}

}  // namespace

// A failed start of SDL_ttf does not stop the renderer. The message stays in fontError_, which
// keeps Font from opening anything, so texts are skipped while sprites and shapes still draw.
SdlRenderer::SdlRenderer(SDL_Renderer* renderer, FontFace face)
    : renderer_(renderer), face_(std::move(face)) {
  if (TTF_Init() == 0)
    ttfInit_ = true;
  else
    fontError_ = std::string("SDL_ttf: ").append(TTF_GetError());
}

// The SDL_Renderer is borrowed and must still exist here, because the textures belong to it. Fonts
// are closed before TTF_Quit, which is called only to match a successful TTF_Init.
SdlRenderer::~SdlRenderer() {
  for (auto& [key, t] : texts_)
    if (t.texture) SDL_DestroyTexture(t.texture);
  for (auto& [key, t] : sprites_)
    if (t.texture) SDL_DestroyTexture(t.texture);
  for (auto& [px, f] : fonts_)
    if (f.first) TTF_CloseFont(f.first);
  if (target_) SDL_DestroyTexture(target_);
  if (ttfInit_) TTF_Quit();
}

// Opens a font once per pixel size and stamps it with the current frame for Evict. The first
// failure fills fontError_, after which sizes not yet open are stored as null without another
// attempt; callers must handle null.
TTF_Font* SdlRenderer::Font(int px) {
  px = std::clamp(px, 1, kMaxFontPx);
  auto it = fonts_.find(px);
  if (it == fonts_.end()) {
    TTF_Font* f = nullptr;
    if (fontError_.empty()) {
      f = TTF_OpenFontIndex(face_.file.c_str(), px, face_.index);
      if (!f) fontError_ = face_.file + ": " + TTF_GetError();
    }
    it = fonts_.emplace(px, std::make_pair(f, frame_)).first;
  }
  it->second.second = frame_;
  return it->second.first;
}

// Returns a texture of the text, made at first use, or null if it cannot be drawn. The pointer
// leads into the cache, so it must be used before the next Evict.
const SdlRenderer::CachedTexture* SdlRenderer::TextTexture(const std::string& text, int px,
                                                           int wrapWidth, bool left) {
  px = std::clamp(px, 1, kMaxFontPx);
  const auto key = std::make_tuple(text, px, wrapWidth, left);
  auto it = texts_.find(key);
  if (it == texts_.end()) {
    CachedTexture t;
    if (TTF_Font* font = Font(px)) {
      // Alignment is a setting of the font, which other texts of the same size share, so it is set
      // before each rendering. It is also part of the key, as it changes the picture.
      TTF_SetFontWrappedAlign(font, left ? TTF_WRAPPED_ALIGN_LEFT : TTF_WRAPPED_ALIGN_CENTER);
      // Rendered in white so that the vertex colour tints it later: one texture serves a text in
      // every colour. A wrap width of 0 breaks only at newlines.
      if (SDL_Surface* s = TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), {255, 255, 255, 255},
                                                          static_cast<Uint32>(wrapWidth))) {
        t.texture = SDL_CreateTextureFromSurface(renderer_, s);
        t.w = s->w;
        t.h = s->h;
        SDL_FreeSurface(s);
        if (t.texture) {
          SDL_SetTextureBlendMode(t.texture, SDL_BLENDMODE_BLEND);
          SDL_SetTextureScaleMode(t.texture, SDL_ScaleModeLinear);
        }
      }
    }
    // A text that cannot be drawn is remembered too, so it is not tried again every frame.
    it = texts_.emplace(key, t).first;
  } else {
    Font(px);  // still in use
  }
  it->second.used = frame_;
  return it->second.texture ? &it->second : nullptr;
}

// Returns the sprite's texture, uploading it at first use, or null when that fails. Null is a
// usable result: Quad then fills the box with the plain tint.
SDL_Texture* SdlRenderer::SpriteTextureFor(const std::shared_ptr<const SpriteAsset>& sprite) {
  auto it = sprites_.find(sprite.get());
  // The key is a bare address, which a new asset can get after an old one is freed. The weak
  // pointer tells them apart, so the new sprite does not show the old picture.
  if (it != sprites_.end() && it->second.asset.lock() != sprite) {
    if (it->second.texture) SDL_DestroyTexture(it->second.texture);
    sprites_.erase(it);
    it = sprites_.end();
  }
  if (it == sprites_.end()) {
    SpriteTexture t;
    t.asset = sprite;
    // The pixels are decoded for the upload and let go after it: the texture is the copy.
    // Evicted, the texture is made again from a fresh decode.
    PixelData rgba;
    if (auto got = sprite->Pixels(); got.Ok())
      rgba = std::move(got).Value();
    else
      Problem(got.Error().Message());
    // Four bytes per pixel are read below, so a shorter buffer is not uploaded and the texture
    // stays null.
    if (rgba && rgba->size() >= static_cast<size_t>(sprite->width) * sprite->height * 4) {
      int w = sprite->width, h = sprite->height;
      const std::uint8_t* pixels = rgba->data();
      // Declared outside the branch because pixels may point into it until the upload.
      std::vector<std::uint8_t> shrunk;
      if (const int d = TextureShrink(targetH_, w, h); d > 1) {
        shrunk = ShrinkPixels(pixels, w, h, d, &w, &h);
        pixels = shrunk.data();
      }
      // SDL's software renderer maps some textures under 4 pixels across as one colour: a
      // tiny image is blown up, pixel for pixel, before it is handed over.
      const int k = std::max(1, (kMinTexture + std::min(w, h) - 1) / std::min(w, h));
      // The factor k is 4 divided by the shorter side, rounded up. A 2 by 10 image gets (4 + 2 -
      // 1) / 2 = 2 and becomes 4 by 20; from 4 pixels on, k is 1 and nothing is copied.
      t.w = w * k;
      t.h = h * k;
      std::vector<std::uint8_t> grown;
      if (k > 1) {
        grown.resize(static_cast<size_t>(t.w) * t.h * 4);
        // Dividing by k repeats each source pixel k times across and down.
        for (int y = 0; y < t.h; ++y)
          for (int x = 0; x < t.w; ++x)
            std::copy_n(&pixels[(static_cast<size_t>(y / k) * w + x / k) * 4], 4,
                        &grown[(static_cast<size_t>(y) * t.w + x) * 4]);
        pixels = grown.data();
      }
      t.texture =
          SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, t.w, t.h);
      if (t.texture) {
        SDL_UpdateTexture(t.texture, nullptr, pixels, t.w * 4);
        SDL_SetTextureBlendMode(t.texture, SDL_BLENDMODE_BLEND);
        // The art is drawn at 200 pixels a unit and shown smaller: smoothed, not pixelated.
        SDL_SetTextureScaleMode(t.texture, SDL_ScaleModeLinear);
      }
    }
    rgba.reset();
    sprite->ReleasePixels();
    // Stored even when the texture is null, so a picture that cannot be decoded is not tried again
    // on each draw.
    it = sprites_.emplace(sprite.get(), std::move(t)).first;
  }
  it->second.used = frame_;
  return it->second.texture;
}

// Uploads a picture ahead of its first draw. It does nothing before the first Render, since the
// shrink factor needs the target's height.
void SdlRenderer::Prepare(const std::shared_ptr<const SpriteAsset>& sprite) {
  if (!sprite || sprite->shape != SpriteAsset::Shape::Image || !target_) return;
  SpriteTextureFor(sprite);
  auto it = sprites_.find(sprite.get());
  // The stamp is set in the future: prepared at frame 1000, it reads 3400, and Evict keeps the
  // entry for 120 frames beyond that. The first real draw puts the stamp back to the current
  // frame, and the usual rule applies again.
  if (it != sprites_.end()) it->second.used = std::max(it->second.used, frame_ + kPreparedFrames);
}

void SdlRenderer::Render(const DrawList& list) {
  // Every age in the caches is counted in calls of Render, not in time.
  ++frame_;
  // A list without a size still gets a target of one pixel, as SDL cannot make an empty texture.
  const int w = std::max(list.width, 1), h = std::max(list.height, 1);
  if (!target_ || w != targetW_ || h != targetH_) {
    if (target_) SDL_DestroyTexture(target_);
    target_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, w, h);
    // Pictures shrink to the screen they are drawn on: another height, other textures.
    if (h != targetH_) DropSpriteTextures();
    // Stored only after the height was compared above. If the target could not be made, target_ is
    // null and the next Render tries again.
    targetW_ = w;
    targetH_ = h;
    if (!target_) return;
    SDL_SetTextureScaleMode(target_, SDL_ScaleModeLinear);
  }
  SDL_SetRenderTarget(renderer_, target_);
  const SDL_Color clear = ToSdl(list.clear);
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(renderer_, clear.r, clear.g, clear.b, clear.a);
  SDL_RenderClear(renderer_);
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  // Items are drawn in list order, so later ones cover earlier ones.
  for (const DrawItem& item : list.items) {
    if (item.kind == DrawItem::Kind::Text) {
      if (item.text.empty() || !(item.fontSize >= 1) || item.color.a <= 0) continue;
      // Rasterised at a whole pixel size and scaled by the rest: 30.4 uses the texture for 30 at
      // 30.4 / 30. A text whose size changes smoothly thus needs one texture per whole pixel, not
      // one per frame.
      const int px = static_cast<int>(std::lround(std::min(item.fontSize, 1.0f * kMaxFontPx)));
      const CachedTexture* t = TextTexture(item.text, px, 0);
      if (!t) continue;
      Vec2 right, down;
      BoxAxes(item, &right, &down);
      DrawTextQuad(*t, item.fontSize / static_cast<float>(px),
                   (item.corners[0] + item.corners[2]) * 0.5f, right, down, item.color);
    } else {
      DrawItemQuad(item);
    }
  }
  SDL_SetRenderTarget(renderer_, nullptr);
  // Runs after the loop, so no texture goes while it is being drawn. With a check every 60 frames,
  // an unused entry leaves 121 to 180 frames after its last use.
  if (frame_ % 60 == 0) Evict();
}

void SdlRenderer::DrawItemQuad(const DrawItem& item) {
  const SpriteAsset* s = item.sprite.get();
  if (s && s->shape != SpriteAsset::Shape::Image) {
    DrawShape(item, *s);
    return;
  }
  const bool image = s && s->width > 0 && s->height > 0;
  // An image without pixels is a box in the tint, as a plain box is.
  SDL_Texture* texture = image ? SpriteTextureFor(item.sprite) : nullptr;
  const SDL_Color c = ToSdl(item.color);
  // Corners 0 and 1 are the bottom of the box, while image rows start at the top, so the bottom
  // gets texture v = 1.
  const SDL_Vertex v[4] = {Vertex(item.corners[0], c, 0, 1), Vertex(item.corners[1], c, 1, 1),
                           Vertex(item.corners[2], c, 1, 0), Vertex(item.corners[3], c, 0, 0)};
  Quad(renderer_, texture, v, targetW_, targetH_);
}

void SdlRenderer::DrawShape(const DrawItem& item, const SpriteAsset& s) {
  const Color fill = Mul(s.color, item.color);
  const SDL_Color c = ToSdl(fill);
  const Vec2* k = item.corners;
  if (s.shape == SpriteAsset::Shape::Ellipse) {
    // Two edges of the box span the ellipse, so it turns and stretches with the box. Corner 2 is
    // not read; the box is taken to be a parallelogram.
    const Vec2 ex = k[1] - k[0], ey = k[3] - k[0];
    auto at = [&](float u, float v) { return k[0] + ex * u + ey * v; };
    std::vector<SDL_Vertex> v;
    std::vector<int> idx;
    v.push_back(Vertex(at(0.5f, 0.5f), c, 0, 0));
    for (int i = 0; i < kEllipseSegments; ++i) {
      const float a = 2 * 3.14159265f * static_cast<float>(i) / kEllipseSegments;
      v.push_back(Vertex(at(0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a)), c, 0, 0));
      // Vertex 0 is the centre and the rim starts at 1. The remainder closes the ring: the last
      // step, i = 47, gives 0, 48, 1.
      idx.insert(idx.end(), {0, 1 + i, 1 + (i + 1) % kEllipseSegments});
    }
    SDL_RenderGeometry(renderer_, nullptr, v.data(), static_cast<int>(v.size()), idx.data(),
                       static_cast<int>(idx.size()));
  } else {
    const SDL_Vertex v[4] = {Vertex(k[0], c, 0, 0), Vertex(k[1], c, 0, 0), Vertex(k[2], c, 0, 0),
                             Vertex(k[3], c, 0, 0)};
    Quad(renderer_, nullptr, v, targetW_, targetH_);
  }
  // Drawn after the shape to lie on top of it.
  if (!s.label.empty()) DrawLabel(item, s.label, fill);
}

// Placeholder art names itself: the label as large as fits inside the shape, in ink that
// reads on its fill.
void SdlRenderer::DrawLabel(const DrawItem& item, const std::string& label, Color fill) {
  // The width of the widest line and the line count are measured once per label; each draw only
  // scales them to its box. A widest of 0 marks a label with nothing to draw.
  auto it = labels_.find(label);
  if (it == labels_.end()) {
    int widest = 0;
    const auto lines = Lines(label);
    if (TTF_Font* f = Font(kMeasurePx))
      for (const auto& line : lines) {
        int w = 0, h = 0;
        if (!line.empty() && TTF_SizeUTF8(f, line.c_str(), &w, &h) == 0)
          widest = std::max(widest, w);
      }
    it = labels_.emplace(label, std::make_pair(widest, static_cast<int>(lines.size()))).first;
  }
  const auto [widest, lines] = it->second;
  TTF_Font* measure = Font(kMeasurePx);
  if (widest <= 0 || !measure) return;
  const Vec2* c = item.corners;
  const float boxW = Length(c[1] - c[0]), boxH = Length(c[3] - c[0]);
  // Line spacing as a share of the font size, so it holds at any size.
  const float skip = static_cast<float>(TTF_FontLineSkip(measure)) / kMeasurePx;
  const float byWidth = 0.85f * boxW * kMeasurePx / static_cast<float>(widest);
  const float byHeight = 0.7f * boxH / (static_cast<float>(lines) * skip);
  // The tightest limit wins. For a box of 200 by 100, one line measured 80 wide and a skip of 1.2,
  // the width allows 85, the height 58.3 and the cap 30, so the label is drawn at 30.
  const float px = std::min({byWidth, byHeight, 0.3f * boxH});
  if (px < 4) return;
  const int size = static_cast<int>(std::lround(std::min(px, 1.0f * kMaxFontPx)));
  const CachedTexture* t = TextTexture(label, size, 0);
  if (!t) return;
  // Rec. 709 weights, applied to the colour values as they are. Pure yellow gives 0.93 and gets
  // dark ink; pure blue gives 0.07 and gets light ink.
  const float luminance = 0.2126f * fill.r + 0.7152f * fill.g + 0.0722f * fill.b;
  const Color ink = luminance > 0.55f ? Color{0.1f, 0.1f, 0.12f, 1} : Color{0.97f, 0.97f, 0.97f, 1};
  Vec2 right, down;
  BoxAxes(item, &right, &down);
  // The ink takes the item's alpha, so the label fades together with its item; the alpha of the
  // shape's own colour does not affect it.
  DrawTextQuad(*t, px / static_cast<float>(size), (c[0] + c[2]) * 0.5f, right, down,
               {ink.r, ink.g, ink.b, ink.a * item.color.a});
}

// Builds the box outwards from its centre. The axes must have length 1, or the text is stretched.
// Corner 0 is the top left here, unlike in a draw item, and the texture points follow that order.
void SdlRenderer::DrawTextQuad(const CachedTexture& t, float scale, Vec2 centre, Vec2 right,
                               Vec2 down, Color color) {
  const float hw = static_cast<float>(t.w) * scale / 2, hh = static_cast<float>(t.h) * scale / 2;
  const SDL_Color c = ToSdl(color);
  const SDL_Vertex v[4] = {Vertex(centre - right * hw - down * hh, c, 0, 0),
                           Vertex(centre + right * hw - down * hh, c, 1, 0),
                           Vertex(centre + right * hw + down * hh, c, 1, 1),
                           Vertex(centre - right * hw + down * hh, c, 0, 1)};
  Quad(renderer_, t.texture, v, targetW_, targetH_);
}

// With topLeft, x and y are the text's top left corner and its lines align left; otherwise they
// are its centre and the lines are centred.
void SdlRenderer::DrawText(const std::string& text, float px, float x, float y, Color color,
                           int wrapWidth, bool topLeft) {
  if (text.empty() || !(px >= 1)) return;
  const int size = static_cast<int>(std::lround(std::min(px, 1.0f * kMaxFontPx)));
  const CachedTexture* t = TextTexture(text, size, wrapWidth, topLeft);
  if (!t) return;
  const float scale = px / static_cast<float>(size);
  if (topLeft) {
    // DrawTextQuad wants the centre, so the corner moves by half the size as drawn.
    x += static_cast<float>(t->w) * scale / 2;
    y += static_cast<float>(t->h) * scale / 2;
  }
  DrawTextQuad(*t, scale, {x, y}, {1, 0}, {0, 1}, color);
}

// Measures through the same cached texture DrawText uses, so a following draw with equal arguments
// rasterises nothing new. Both results are 0 when the text cannot be drawn.
void SdlRenderer::TextSize(const std::string& text, float px, int wrapWidth, bool topLeft, int* w,
                           int* h) {
  *w = *h = 0;
  if (text.empty() || !(px >= 1)) return;
  const int size = static_cast<int>(std::lround(std::min(px, 1.0f * kMaxFontPx)));
  if (const CachedTexture* t = TextTexture(text, size, wrapWidth, topLeft)) {
    *w = static_cast<int>(std::lround(static_cast<float>(t->w) * px / static_cast<float>(size)));
    *h = static_cast<int>(std::lround(static_cast<float>(t->h) * px / static_cast<float>(size)));
  }
}

// Tells whether the font has every character of the text, decoding the UTF-8 by hand. False
// without a font; an empty text counts as covered.
bool SdlRenderer::HasGlyphs(const std::string& utf8) {
  TTF_Font* f = Font(kMeasurePx);
  if (!f) return false;
  for (size_t i = 0; i < utf8.size();) {
    const auto b = static_cast<unsigned char>(utf8[i]);
    // The lead byte gives the length of the sequence. For E3 81 82, n is 3, the mask 0x3F >> 2
    // keeps 3, and the two following bytes add six bits each, giving 0x3042. The loop below also
    // stops at the end of the text, so a cut-off sequence reads nothing past it.
    const int n = b < 0x80 ? 1 : b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
    Uint32 cp = n == 1 ? b : b & (0x3F >> (n - 1));
    for (int k = 1; k < n && i + k < utf8.size(); ++k)
      cp = (cp << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    i += n;
    if (cp == '\n' || cp == ' ') continue;
    if (!TTF_GlyphIsProvided32(f, cp)) return false;
  }
  return true;
}

// Gives the last rendered frame as RGBA rows without padding, or an empty vector if there is no
// target or SDL cannot read it.
std::vector<std::uint8_t> SdlRenderer::ReadFrame() {
  std::vector<std::uint8_t> px;
  if (!target_) return px;
  px.resize(static_cast<size_t>(targetW_) * targetH_ * 4);
  // SDL reads from the current target, so the frame's texture is selected first; the window is
  // selected again afterwards whether or not the read worked.
  SDL_SetRenderTarget(renderer_, target_);
  if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, px.data(), targetW_ * 4) !=
      0)
    px.clear();
  SDL_SetRenderTarget(renderer_, nullptr);
  return px;
}

Status SdlRenderer::WritePng(const std::filesystem::path& file) {
  const std::vector<std::uint8_t> px = ReadFrame();
  if (px.empty())
    return Error{"", std::string("cannot read the frame back: ").append(SDL_GetError())};
  if (!stbi_write_png(file.string().c_str(), targetW_, targetH_, 4, px.data(), targetW_ * 4))
    return Error{"", "cannot write " + file.string()};
  return {};
}

// The next draw of each sprite decodes and uploads it again. Texts stay, as their textures depend
// on the font size and not on the target's height.
void SdlRenderer::DropSpriteTextures() {
  for (auto& [asset, t] : sprites_)
    if (t.texture) SDL_DestroyTexture(t.texture);
  sprites_.clear();
}

void SdlRenderer::Evict() {
  const long long old = frame_ - kKeepFrames;
  std::erase_if(texts_, [old](auto& e) {
    if (e.second.used >= old) return false;
    if (e.second.texture) SDL_DestroyTexture(e.second.texture);
    return true;
  });
  // A sprite whose asset is gone leaves at once, even with a stamp set ahead by Prepare, as
  // nothing can draw it again.
  std::erase_if(sprites_, [old](auto& e) {
    if (e.second.used >= old && !e.second.asset.expired()) return false;
    if (e.second.texture) SDL_DestroyTexture(e.second.texture);
    return true;
  });
  // Closing a font leaves the text textures intact, because they hold their own pixels; Font opens
  // it again when a new text needs that size.
  std::erase_if(fonts_, [old](auto& e) {
    if (e.second.second >= old) return false;
    if (e.second.first) TTF_CloseFont(e.second.first);
    return true;
  });
}

}  // namespace hk
