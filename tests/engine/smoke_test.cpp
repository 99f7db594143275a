/*
 * Checks that an empty scene gets through one frame and counts it.
 */
#include <gtest/gtest.h>

#include "engine/Scene.hpp"
#include "engine/headless/HeadlessPlatform.hpp"

TEST(Smoke, EmptySceneRunsAFrame) {
  hk::HeadlessPlatform platform;
  hk::Scene scene(platform);
  scene.RunFrame(0.025);
  EXPECT_EQ(scene.FrameCount(), 1);
}
