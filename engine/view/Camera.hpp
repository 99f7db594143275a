#pragma once
// Camera: the orthographic 2D view, and the rays the pointer casts through it.
#include "engine/base/Math.hpp"
#include "engine/scene/SceneBehaviour.hpp"

namespace hk {

struct Ray {
  Vec3 origin{};
  Vec3 direction{0, 0, 1};
};

// The orthographic 2D view, looking down +z. orthographicSize is half the visible height in
// world units; the visible width follows from the screen's aspect. Screen points are pixels
// from the top-left corner, y down.
class Camera : public SceneBehaviour {
  HK_BEHAVIOUR(Camera, SceneBehaviour)

 public:
  static void Describe(ClassBuilder<Camera>& c) {
    c.Doc("The orthographic 2D view; the first active one is the main camera")
        .AuthoredKey("camera")
        .Field("orthographicSize", &Camera::orthographicSize)
        .Field("background", &Camera::background);
  }
  // The first active camera, or none.
  static Camera* Main(const Scene& scene);
  void OnAttached() override;

  float orthographicSize = 5;
  Color background{0.12f, 0.12f, 0.14f, 1};

  // x, y in screen pixels, z the depth in front of the camera.
  Vec3 ScreenToWorldPoint(Vec3 screen) const;
  // z of the result is the depth in front of the camera.
  Vec3 WorldToScreenPoint(Vec3 world) const;
  Ray ScreenPointToRay(Vec2 screen) const;
  float UnitsPerPixel() const;
  // orthographicSize, or 5 where it is not a positive number.
  float Size() const;
  Vec2 ScreenPixels() const;
  // Half the visible width and height, in world units.
  Vec2 HalfExtents() const;
};

}  // namespace hk
