// The tap effect's short life.
#include "stage/TapEffect.hpp"

#include <algorithm>

#include "engine/scene/Scene.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/view/Ui.hpp"

namespace hk {

// Each life ends back at the authored look (Apply at age 0), so this reads it afresh.
void TapEffect::OnActivated() {
  age_ = 0;
  scale_ = Object().LocalScale();
  if (const UiImage* image = Object().GetBehaviour<UiImage>()) alpha_ = image->color.a;
  Apply();
}

void TapEffect::OnUpdate() {
  age_ += GetScene().DeltaTime();
  if (age_ >= lifeTime) {
    age_ = 0;
    Apply();
    Object().SetActive(false);
    return;
  }
  Apply();
}

void TapEffect::Apply() {
  const float k = lifeTime > 0 ? std::clamp(static_cast<float>(age_) / lifeTime, 0.0f, 1.0f) : 1;
  const float grow = 1 + (endScale - 1) * k;
  Object().SetLocalScale({scale_.x * grow, scale_.y * grow, scale_.z});
  if (UiImage* image = Object().GetBehaviour<UiImage>()) image->color.a = alpha_ * (1 - k);
}

}  // namespace hk
