/*
 * Names sprite references, empty ones included, and builds shape sprites from code.
 */
#include "engine/Sprite.hpp"

namespace hk {

const std::string& SpriteRef::Name() const {
  // Static, because the function returns a reference that must outlive the call.
  static const std::string none;
  return asset_ ? asset_->name : none;
}

SpriteRef SpriteRef::Shape(std::string name, SpriteAsset::Shape shape, int w, int h, Color color,
                           std::string label) {
  auto a = std::make_shared<SpriteAsset>();
  a->name = std::move(name);
  a->shape = shape;
  a->width = w;
  a->height = h;
  a->color = color;
  a->label = std::move(label);
  return SpriteRef(std::move(a));
}

}  // namespace hk
