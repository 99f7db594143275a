// The software raster: draw lists to pixels and PNG files.
#include "platform/headless/SoftwareRenderer.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>
#include <unordered_map>

#include "engine/view/Sprite.hpp"

// The one place in the engine that compiles the stb image writer (the reader: StbImage.cpp).
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_easy_font.h>
#include <stb_image.h>
#include <stb_image_write.h>

namespace hk {

namespace {

struct Rgba {
  float r, g, b, a;
};

Rgba Mul(Rgba a, Color c) {
  return {a.r * c.r, a.g * c.g, a.b * c.b, a.a * c.a};
}
Rgba FromColor(Color c) {
  return {c.r, c.g, c.b, c.a};
}

// A pixel coordinate clamped to [0, limit] while still a float: casting a huge or NaN float
// to int is undefined.
int PixelIndex(float v, int limit) {
  if (!(v > 0)) return 0;
  if (v >= static_cast<float>(limit)) return limit;
  return static_cast<int>(v);
}

float Clamp01(float v) {
  return v < 0 ? 0 : (v > 1 ? 1 : v);
}
std::uint8_t ToByte(float v) {
  return static_cast<std::uint8_t>(Clamp01(v) * 255.0f + 0.5f);
}

class Target {
 public:
  Target(int w, int h, Color clear) : w_(w), h_(h), px_(static_cast<size_t>(w) * h * 4) {
    const std::uint8_t c[4] = {ToByte(clear.r), ToByte(clear.g), ToByte(clear.b), ToByte(clear.a)};
    for (size_t i = 0; i < px_.size(); i += 4) std::copy(c, c + 4, px_.begin() + i);
  }
  int Width() const { return w_; }
  int Height() const { return h_; }
  std::vector<std::uint8_t>& Pixels() { return px_; }

  // Source-over with straight alpha.
  void Blend(int x, int y, Rgba c) {
    const float a = Clamp01(c.a);
    if (a <= 0) return;
    std::uint8_t* p = &px_[(static_cast<size_t>(y) * w_ + x) * 4];
    const float keep = 1 - a;
    p[0] = ToByte(Clamp01(c.r) * a + p[0] / 255.0f * keep);
    p[1] = ToByte(Clamp01(c.g) * a + p[1] / 255.0f * keep);
    p[2] = ToByte(Clamp01(c.b) * a + p[2] / 255.0f * keep);
    p[3] = ToByte(a + p[3] / 255.0f * keep);
  }

  // An axis-aligned rectangle with its edges weighted by coverage, so that thin strokes of
  // small text do not vanish between pixel centres.
  void FillRect(float x0, float y0, float x1, float y1, Rgba c) {
    const int ix0 = PixelIndex(std::floor(x0), w_);
    const int iy0 = PixelIndex(std::floor(y0), h_);
    const int ix1 = PixelIndex(std::ceil(x1), w_);
    const int iy1 = PixelIndex(std::ceil(y1), h_);
    for (int y = iy0; y < iy1; ++y) {
      const float cy = std::min(y1, y + 1.0f) - std::max(y0, static_cast<float>(y));
      for (int x = ix0; x < ix1; ++x) {
        const float cx = std::min(x1, x + 1.0f) - std::max(x0, static_cast<float>(x));
        Blend(x, y, {c.r, c.g, c.b, c.a * cx * cy});
      }
    }
  }

 private:
  int w_, h_;
  std::vector<std::uint8_t> px_;
};

// ----- text

// The bitmap font works in units where a line is 12 high and capitals are 7; fontSize pixels
// make 10 units.
constexpr float kUnitsPerFontSize = 10;
constexpr float kLineUnits = 12;
constexpr float kCapUnits = 7;
constexpr float kBoxAdvance = 8;

struct GlyphRect {
  float x0, y0, x1, y1;
};
struct Glyph {
  std::vector<GlyphRect> rects;
  float advance = 0;
};

const std::array<Glyph, 95>& AsciiGlyphs() {
  static const std::array<Glyph, 95> glyphs = [] {
    std::array<Glyph, 95> out;
    std::vector<float> buffer(4096);  // floats keep the vertex writes aligned
    for (int c = 32; c < 127; ++c) {
      char s[2] = {static_cast<char>(c), 0};
      Glyph& g = out[c - 32];
      // The font's own spacing reads loose once scaled up; half a unit less is its
      // author's suggested compromise.
      g.advance = static_cast<float>(stb_easy_font_width(s)) - 0.5f;
      const int quads = stb_easy_font_print(0, 0, s, nullptr, buffer.data(),
                                            static_cast<int>(buffer.size() * sizeof(float)));
      for (int q = 0; q < quads; ++q) {
        const float* v = &buffer[static_cast<size_t>(q) * 16];  // 4 vertices of 4 floats
        GlyphRect r{v[0], v[1], v[0], v[1]};
        for (int k = 1; k < 4; ++k) {
          r.x0 = std::min(r.x0, v[k * 4]);
          r.x1 = std::max(r.x1, v[k * 4]);
          r.y0 = std::min(r.y0, v[k * 4 + 1]);
          r.y1 = std::max(r.y1, v[k * 4 + 1]);
        }
        g.rects.push_back(r);
      }
    }
    return out;
  }();
  return glyphs;
}

// A character the font lacks is shown as an outlined box.
const Glyph& BoxGlyph() {
  static const Glyph box{{{1, 0, 7, 1}, {1, 6, 7, 7}, {1, 1, 2, 6}, {6, 1, 7, 6}}, kBoxAdvance};
  return box;
}

// UTF-8 text split into lines of glyphs.
std::vector<std::vector<const Glyph*>> Layout(std::string_view text) {
  std::vector<std::vector<const Glyph*>> lines(1);
  const auto& ascii = AsciiGlyphs();
  for (size_t i = 0; i < text.size();) {
    const auto ch = static_cast<unsigned char>(text[i]);
    if (ch < 0x80) {
      ++i;
      if (ch == '\n')
        lines.emplace_back();
      else if (ch == '\t')
        lines.back().push_back(&ascii[0]);
      else if (ch >= 32 && ch < 127)
        lines.back().push_back(&ascii[ch - 32]);
      continue;
    }
    int length = ch >= 0xF0 ? 4 : ch >= 0xE0 ? 3 : ch >= 0xC0 ? 2 : 1;
    if (length > 1) lines.back().push_back(&BoxGlyph());
    // Continuation bytes of the character (or a stray one) are passed over.
    for (++i, --length;
         length > 0 && i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80;
         --length)
      ++i;
  }
  return lines;
}

float LineUnits(const std::vector<const Glyph*>& line) {
  float w = 0;
  for (const Glyph* g : line) w += g->advance;
  return w;
}

// Each line centred horizontally, the block centred on the capitals' middle.
void DrawText(Target& t, Vec2 centre, float fontPx, std::string_view text, Rgba color) {
  if (fontPx < 1 || color.a <= 0) return;
  const auto lines = Layout(text);
  const float scale = fontPx / kUnitsPerFontSize;
  const float blockUnits = (lines.size() - 1) * kLineUnits + kCapUnits;
  float top = centre.y - blockUnits * scale / 2;
  for (const auto& line : lines) {
    float x = centre.x - LineUnits(line) * scale / 2;
    for (const Glyph* g : line) {
      for (const GlyphRect& r : g->rects)
        t.FillRect(x + r.x0 * scale, top + r.y0 * scale, x + r.x1 * scale, top + r.y1 * scale,
                   color);
      x += g->advance * scale;
    }
    top += kLineUnits * scale;
  }
}

float Length(Vec2 v) {
  return std::sqrt(v.x * v.x + v.y * v.y);
}

// A label sized to sit inside its shape.
void DrawLabel(Target& t, const DrawItem& item, const std::string& label, Rgba fill) {
  const Vec2* c = item.corners;
  const float boxW = Length(c[1] - c[0]), boxH = Length(c[3] - c[0]);
  const auto lines = Layout(label);
  float widest = 0;
  for (const auto& line : lines) widest = std::max(widest, LineUnits(line));
  if (widest <= 0) return;
  const float byWidth = 0.85f * boxW * kUnitsPerFontSize / widest;
  const float byHeight = 0.7f * boxH / (lines.size() * kLineUnits / kUnitsPerFontSize);
  const float fontPx = std::min({byWidth, byHeight, 0.3f * boxH});
  if (fontPx < 4) return;
  const float luminance = 0.2126f * fill.r + 0.7152f * fill.g + 0.0722f * fill.b;
  const Rgba ink = luminance > 0.55f ? Rgba{0.1f, 0.1f, 0.12f, 1} : Rgba{0.97f, 0.97f, 0.97f, 1};
  const Vec2 centre = (c[0] + c[2]) * 0.5f;
  DrawText(t, centre, fontPx, label, {ink.r, ink.g, ink.b, ink.a * item.color.a});
}

// ----- quads

// One capture's pictures: each decoded once, and let go afterwards unless it was held before,
// so that captures keep no CPU copies of the art.
class CapturePixels {
 public:
  explicit CapturePixels(std::vector<std::string>* problems) : problems_(problems) {}
  CapturePixels(const CapturePixels&) = delete;
  CapturePixels& operator=(const CapturePixels&) = delete;
  ~CapturePixels() {
    for (const SpriteAsset* s : decoded_) s->ReleasePixels();
  }
  const std::vector<std::uint8_t>* For(const SpriteAsset& s) {
    auto it = seen_.find(&s);
    if (it == seen_.end()) {
      const bool held = s.HoldsPixels();
      PixelData px;
      if (auto got = s.Pixels(); got.Ok())
        px = std::move(got).Value();
      else if (problems_)
        problems_->push_back(got.Error().Message());
      if (px && !held) decoded_.push_back(&s);
      it = seen_.emplace(&s, std::move(px)).first;
    }
    return it->second.get();
  }

 private:
  std::vector<std::string>* problems_;
  std::unordered_map<const SpriteAsset*, PixelData> seen_;
  std::vector<const SpriteAsset*> decoded_;
};

void DrawSprite(Target& t, const DrawItem& item, CapturePixels& pictures) {
  const Vec2* c = item.corners;
  const Vec2 o = c[0], ex = c[1] - c[0], ey = c[3] - c[0];
  const float det = ex.x * ey.y - ex.y * ey.x;
  if (std::fabs(det) < 1e-6f) return;

  float minX = c[0].x, maxX = c[0].x, minY = c[0].y, maxY = c[0].y;
  for (int k = 1; k < 4; ++k) {
    minX = std::min(minX, c[k].x);
    maxX = std::max(maxX, c[k].x);
    minY = std::min(minY, c[k].y);
    maxY = std::max(maxY, c[k].y);
  }
  const int x0 = PixelIndex(std::floor(minX), t.Width());
  const int y0 = PixelIndex(std::floor(minY), t.Height());
  const int x1 = PixelIndex(std::ceil(maxX), t.Width());
  const int y1 = PixelIndex(std::ceil(maxY), t.Height());

  const SpriteAsset* s = item.sprite.get();
  const std::vector<std::uint8_t>* rgba =
      s && s->shape == SpriteAsset::Shape::Image && s->width > 0 && s->height > 0 ? pictures.For(*s)
                                                                                  : nullptr;
  const bool image = rgba && rgba->size() >= static_cast<size_t>(s->width) * s->height * 4;
  const bool ellipse = s && s->shape == SpriteAsset::Shape::Ellipse;
  // An image without pixels falls back to a box in the tint.
  const Rgba flat = (s && s->shape != SpriteAsset::Shape::Image)
                        ? Mul(FromColor(s->color), item.color)
                        : FromColor(item.color);

  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      // (u, v) in the box: u along the bottom edge, v up the left edge.
      const float dx = x + 0.5f - o.x, dy = y + 0.5f - o.y;
      const float u = (dx * ey.y - dy * ey.x) / det;
      const float v = (ex.x * dy - ex.y * dx) / det;
      if (u < 0 || u >= 1 || v < 0 || v >= 1) continue;
      if (ellipse) {
        const float eu = 2 * u - 1, ev = 2 * v - 1;
        if (eu * eu + ev * ev > 1) continue;
      }
      if (!image) {
        t.Blend(x, y, flat);
        continue;
      }
      const int ix = std::min(s->width - 1, static_cast<int>(u * s->width));
      const int iy = std::min(s->height - 1, static_cast<int>((1 - v) * s->height));
      const std::uint8_t* p = &(*rgba)[(static_cast<size_t>(iy) * s->width + ix) * 4];
      t.Blend(x, y, Mul({p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f}, item.color));
    }
  }
  if (s && s->shape != SpriteAsset::Shape::Image && !s->label.empty())
    DrawLabel(t, item, s->label, flat);
}

}  // namespace

std::vector<std::uint8_t> SoftwareRenderer::Rasterise(const DrawList& list,
                                                      std::vector<std::string>* problems) {
  if (list.width <= 0 || list.height <= 0) return {};
  Target t(list.width, list.height, list.clear);
  CapturePixels pictures(problems);
  for (const DrawItem& item : list.items) {
    if (item.kind == DrawItem::Kind::Text) {
      const Vec2 centre = (item.corners[0] + item.corners[2]) * 0.5f;
      DrawText(t, centre, item.fontSize, item.text, FromColor(item.color));
    } else {
      DrawSprite(t, item, pictures);
    }
  }
  return std::move(t.Pixels());
}

Status SoftwareRenderer::WritePng(const DrawList& list, const std::filesystem::path& file,
                                  std::vector<std::string>* problems) {
  // Each message names what it is about, so no where of its own.
  if (list.width <= 0 || list.height <= 0) {
    std::string what = "cannot capture a ";
    what += std::to_string(list.width);
    what += "x";
    what += std::to_string(list.height);
    what += " screen";
    return Error{"", std::move(what)};
  }
  const std::vector<std::uint8_t> pixels = Rasterise(list, problems);
  if (!stbi_write_png(file.string().c_str(), list.width, list.height, 4, pixels.data(),
                      list.width * 4)) {
    std::string what = "cannot write ";
    what += file.string();
    return Error{"", std::move(what)};
  }
  return {};
}

}  // namespace hk
