#pragma once
// Sprite images and the components that draw them in the world.
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/base/Math.hpp"
#include "engine/base/Result.hpp"
#include "engine/scene/SceneBehaviour.hpp"

namespace hk {

using PixelData = std::shared_ptr<const std::vector<std::uint8_t>>;

// Where an image's pixels come from when something first asks for them (a PNG file).
class PixelSource {
 public:
  virtual ~PixelSource() = default;
  // width * height * 4 RGBA bytes; the error names the file and what is wrong with it.
  virtual Result<std::vector<std::uint8_t>> Decode(int width, int height) const = 0;
};

// A sprite image: PNG pixels, or a simple shape in a colour with a label (placeholder art).
// An image's size is known at load; its pixels cost memory only while someone holds them.
struct SpriteAsset {
  enum class Shape { Image, Rect, Ellipse };
  std::string name;
  int width = 100, height = 100;  // pixels
  float pixelsPerUnit = 100;
  Shape shape = Shape::Rect;
  Color color{};      // of a shape
  std::string label;  // drawn on a shape
  std::shared_ptr<const PixelSource> source;

  Vec2 WorldSize() const { return {width / pixelsPerUnit, height / pixelsPerUnit}; }

  // Pixels made in code: kept for good, never decoded.
  void SetPixels(std::vector<std::uint8_t> rgba);
  // width * height * 4 RGBA bytes, rows from the top, decoded from the source on first ask;
  // none for a shape or an image without a source. A source that cannot be decoded is an
  // error at every ask, decoded only once.
  Result<PixelData> Pixels() const;
  // Lets go of decoded pixels (a renderer has its own copy); the next ask decodes again.
  void ReleasePixels() const;
  // Whether decoded or code-made pixels are held now.
  bool HoldsPixels() const;

 private:
  mutable std::mutex mutex_;
  mutable PixelData pixels_;
  mutable std::string failure_;  // why the source could not be decoded
  bool own_ = false;             // set in code
};

// A sprite asset handle; none draws nothing (or a plain box where a size is set).
class SpriteRef {
 public:
  SpriteRef() = default;
  SpriteRef(std::shared_ptr<const SpriteAsset> asset) : asset_(std::move(asset)) {}
  const SpriteAsset* Get() const { return asset_.get(); }
  const std::shared_ptr<const SpriteAsset>& Shared() const { return asset_; }
  explicit operator bool() const { return static_cast<bool>(asset_); }
  const std::string& Name() const;
  bool operator==(const SpriteRef& o) const { return asset_ == o.asset_; }

  static SpriteRef Shape(std::string name, SpriteAsset::Shape shape, int w, int h, Color color,
                         std::string label = {});

 private:
  std::shared_ptr<const SpriteAsset> asset_;
};

// The sprite an object draws in the world, tinted by color. Higher order draws on top.
class SpriteView : public SceneBehaviour {
  HK_BEHAVIOUR(SpriteView, SceneBehaviour)

 public:
  void OnAttached() override;
  static void Describe(ClassBuilder<SpriteView>& c) {
    c.Doc("The sprite an object draws in the world")
        .AuthoredKey("sprite")
        .Field("image", &SpriteView::sprite)
        .Field("color", &SpriteView::color)
        .Field("order", &SpriteView::order)
        .Field("flipX", &SpriteView::flipX)
        .Field("size", &SpriteView::size);
  }
  SpriteRef sprite;
  Color color{};
  int order = 0;
  bool flipX = false;
  // World size at scale 1; zero takes the sprite's own.
  Vec2 size{};

  Vec2 DrawSize() const {
    if (size.x != 0 || size.y != 0) return size;
    return sprite ? sprite.Get()->WorldSize() : Vec2{1, 1};
  }
};

}  // namespace hk
