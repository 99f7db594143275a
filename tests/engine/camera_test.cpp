/*
 * Checks that hk::Camera maps between pixels and world units in both directions, and which camera
 * a scene takes as its main one. Each case builds its own platform and scene, turns a screen point
 * into a world point, then feeds that result back to the inverse mapping.
 */
#include <gtest/gtest.h>

#include "engine/view/Camera.hpp"
#include "engine/scene/Scene.hpp"
#include "platform/headless/HeadlessPlatform.hpp"

namespace {

TEST(Camera, ScreenAndWorldMeetAtADepth) {
  struct Case {
    hk::ScreenSize screen;
    hk::Vec3 cameraAt;
    hk::Vec3 screenPoint;  // pixels from the top-left, depth
    hk::Vec3 world;
  };
  // Orthographic size 5: the screen is 10 units high whatever its pixel size.
  const Case cases[] = {
      {{1080, 1920}, {0, 0, -10}, {540, 960, 10}, {0, 0, 0}},
      {{1080, 1920}, {0, 0, -10}, {0, 0, 10}, {-2.8125f, 5, 0}},
      {{1080, 1920}, {0, 0, -10}, {1080, 1920, 0}, {2.8125f, -5, -10}},
      {{540, 960}, {3, 1, -10}, {270, 480 + 96, 10}, {3, 0, 0}},
      {{1920, 1080}, {0, 0, -10}, {1920, 540, 10}, {5 * 16.0f / 9, 0, 0}},
  };
  // In the fourth case 960 pixels cover 10 units, so 96 pixels are one unit: a point 96 below the
  // centre lands one unit under the camera's y of 1, at 0.
  for (const Case& c : cases) {
    hk::HeadlessPlatform platform;
    platform.SetScreenSize(c.screen);
    hk::Scene scene(platform);
    auto& obj = scene.CreateObject("Main Camera");
    obj.SetLocalPosition(c.cameraAt);
    auto& cam = obj.AddBehaviour<hk::Camera>();
    const hk::Vec3 w = cam.ScreenToWorldPoint(c.screenPoint);
    EXPECT_NEAR(w.x, c.world.x, 1e-4);
    EXPECT_NEAR(w.y, c.world.y, 1e-4);
    EXPECT_NEAR(w.z, c.world.z, 1e-4);
    // The pixel tolerance is looser because a world error is multiplied by the pixels per unit,
    // 192 on a screen 1920 pixels high.
    const hk::Vec3 back = cam.WorldToScreenPoint(w);
    EXPECT_NEAR(back.x, c.screenPoint.x, 1e-2);
    EXPECT_NEAR(back.y, c.screenPoint.y, 1e-2);
    const hk::Ray ray = cam.ScreenPointToRay({c.screenPoint.x, c.screenPoint.y});
    EXPECT_NEAR(ray.origin.x, c.world.x, 1e-4);
    EXPECT_NEAR(ray.origin.y, c.world.y, 1e-4);
    EXPECT_EQ(hk::Camera::Main(scene), &cam);
  }
}

TEST(Camera, TheMainCameraIsTheFirstEnabledOne) {
  hk::HeadlessPlatform platform;
  hk::Scene scene(platform);
  // Made first, so scene order alone would choose it.
  scene.CreateObject("Off").AddBehaviour<hk::Camera>().SetEnabled(false);
  auto& on = scene.CreateObject("On").AddBehaviour<hk::Camera>();
  EXPECT_EQ(hk::Camera::Main(scene), &on);

  // A size that is not positive reads as 5, for the mapping as for the drawing.
  on.orthographicSize = 0;
  EXPECT_NEAR(on.ScreenToWorldPoint({0, 0, 0}).y, 5, 1e-4);
}

}  // namespace
