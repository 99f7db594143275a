// Sprite assets, shapes, and the sprite component.
#include "engine/view/Sprite.hpp"

#include "engine/view/Ui.hpp"

#include <nlohmann/json.hpp>

namespace hk {

// Returns a reference, so an empty handle needs a string that outlives the call.
const std::string& SpriteRef::Name() const {
  static const std::string none;
  return asset_ ? asset_->name : none;
}

void SpriteAsset::SetPixels(std::vector<std::uint8_t> rgba) {
  std::lock_guard lock(mutex_);
  pixels_ = std::make_shared<const std::vector<std::uint8_t>>(std::move(rgba));
  // Makes ReleasePixels keep these pixels, which no decode could bring back.
  own_ = true;
}

// The lock is held through the decode, so threads asking at once wait for one result instead of
// each decoding. Held pixels are checked first, so those set in code win even on a shape.
Result<PixelData> SpriteAsset::Pixels() const {
  std::lock_guard lock(mutex_);
  if (pixels_) return pixels_;
  if (!failure_.empty()) return Error{"", failure_};
  // A null pointer here is a success, not an error; callers must check for both.
  if (shape != Shape::Image || !source) return PixelData();
  auto decoded = source->Decode(width, height);
  if (!decoded.Ok()) {
    failure_ = decoded.Error().Message();
    return Error{"", failure_};
  }
  pixels_ = std::make_shared<const std::vector<std::uint8_t>>(std::move(decoded).Value());
  return pixels_;
}

void SpriteAsset::ReleasePixels() const {
  std::lock_guard lock(mutex_);
  // Drops only the asset's own share: whoever still holds the PixelData keeps the bytes alive.
  if (!own_) pixels_.reset();
}

bool SpriteAsset::HoldsPixels() const {
  std::lock_guard lock(mutex_);
  return static_cast<bool>(pixels_);
}

SpriteRef SpriteRef::Shape(std::string name, SpriteAsset::Shape shape, int w, int h, Color color,
                           std::string label) {
  // pixelsPerUnit keeps its default of 100, so a 200 by 50 shape measures 2 by 0.5 world units.
  auto a = std::make_shared<SpriteAsset>();
  a->name = std::move(name);
  a->shape = shape;
  a->width = w;
  a->height = h;
  a->color = color;
  a->label = std::move(label);
  return SpriteRef(std::move(a));
}

// Whatever is drawn needs the pass that draws it.
void SpriteView::OnAttached() {
  UiSystem::Of(GetScene());
}

const ValueCodec& Codec<SpriteRef>::Get() {
  static const ValueCodec c{{FieldType::Kind::Sprite},
                            [](const Json& v, FieldReader& r) -> Setter {
                              auto sprite = r.Sprite(v);
                              // An empty setter tells the caller that the value was refused.
                              if (!sprite) return {};
                              return ConstantSetter(*sprite);
                            },
                            [](const void* v, Json& out) {
                              const SpriteRef& s = *static_cast<const SpriteRef*>(v);
                              // No sprite is written as null, which keeps it distinct from an
                              // asset whose name is empty.
                              if (s)
                                out = s.Name();
                              else
                                out = nullptr;
                            }};
  return c;
}

}  // namespace hk
