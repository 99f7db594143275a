// Sprite assets, shapes, and the sprite component.
#include "engine/view/Sprite.hpp"

#include "engine/view/Ui.hpp"

#include <nlohmann/json.hpp>

namespace hk {

const std::string& SpriteRef::Name() const {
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

// Whatever is drawn needs the pass that draws it.
void SpriteView::OnAttached() {
  UiSystem::Of(GetScene());
}

const ValueCodec& Codec<SpriteRef>::Get() {
  static const ValueCodec c{{FieldType::Kind::Sprite},
                            [](const Json& v, FieldReader& r) -> Setter {
                              auto sprite = r.Sprite(v);
                              if (!sprite) return {};
                              return ConstantSetter(*sprite);
                            },
                            [](const void* v, Json& out) {
                              const SpriteRef& s = *static_cast<const SpriteRef*>(v);
                              if (s)
                                out = s.Name();
                              else
                                out = nullptr;
                            }};
  return c;
}

}  // namespace hk
