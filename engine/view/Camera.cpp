// The orthographic camera: screen and world points, rays, the main camera.
#include "engine/view/Camera.hpp"

#include "engine/view/Ui.hpp"

#include "engine/platform/Platform.hpp"
#include "engine/scene/Scene.hpp"

namespace hk {

// A width or height of zero or less counts as 1, so the divisions by the height in UnitsPerPixel
// and HalfExtents stay finite.
Vec2 Camera::ScreenPixels() const {
  const ScreenSize s = GetScene().GetPlatform().GetScreenSize();
  return {static_cast<float>(s.width > 0 ? s.width : 1),
          static_cast<float>(s.height > 0 ? s.height : 1)};
}

float Camera::Size() const {
  return orthographicSize > 0 ? orthographicSize : 5.0f;
}

float Camera::UnitsPerPixel() const {
  return 2 * Size() / ScreenPixels().y;
}

Vec2 Camera::HalfExtents() const {
  const Vec2 px = ScreenPixels();
  return {Size() * px.x / px.y, Size()};
}

Vec3 Camera::ScreenToWorldPoint(Vec3 screen) const {
  const Vec2 px = ScreenPixels();
  const float upp = UnitsPerPixel();
  const Vec3 c = Object().Position();
  // Screen y grows downwards and world y upwards, hence the reversed subtraction. With Size() 5 on
  // an 800 by 600 screen a pixel is 1/60 unit, so pixel (700, 0) lands 5 right of and 5 above the
  // camera.
  return {c.x + (screen.x - px.x / 2) * upp, c.y + (px.y / 2 - screen.y) * upp, c.z + screen.z};
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
  const Vec2 px = ScreenPixels();
  const float upp = UnitsPerPixel();
  const Vec3 c = Object().Position();
  // Undoes ScreenToWorldPoint term by term, so the two must change together; both use the camera's
  // position but not its rotation or scale.
  return {px.x / 2 + (world.x - c.x) / upp, px.y / 2 - (world.y - c.y) / upp, world.z - c.z};
}

Ray Camera::ScreenPointToRay(Vec2 screen) const {
  return {ScreenToWorldPoint({screen.x, screen.y, 0}), {0, 0, 1}};
}

Camera* Camera::Main(const Scene& scene) {
  Camera* found = nullptr;
  scene.VisitActive([&](SceneObject& o) {
    // Keeps the first find should the visit call again after it.
    if (found) return false;
    for (const auto& b : o.Behaviours())
      if (auto* cam = dynamic_cast<Camera*>(b.get()); cam && cam->IsActiveAndEnabled()) {
        found = cam;
        break;
      }
    return !found;
  });
  return found;
}

void Camera::OnAttached() {
  UiSystem::Of(GetScene());
}

}  // namespace hk
