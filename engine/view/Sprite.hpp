#pragma once
// Sprite images and the components that draw them in the world.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Math.hpp"
#include "engine/scene/SceneBehaviour.hpp"

namespace hk {

// A sprite image: PNG pixels, or a simple shape in a colour with a label (placeholder art).
struct SpriteAsset {
  enum class Shape { Image, Rect, Ellipse };
  std::string name;
  int width = 100, height = 100;  // pixels
  float pixelsPerUnit = 100;
  Shape shape = Shape::Rect;
  Color color{};                   // of a shape
  std::string label;               // drawn on a shape
  std::vector<std::uint8_t> rgba;  // width * height * 4 for an image

  Vec2 WorldSize() const { return {width / pixelsPerUnit, height / pixelsPerUnit}; }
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
