// The frame-rate label: the mean of the per-frame rates over each interval, refreshed once the
// interval has run out, drawn faint red in the top-left corner.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/Scene.hpp"
#include "engine/view/Ui.hpp"
#include "platform/headless/HeadlessPlatform.hpp"
#include "services/FPSCheck.hpp"

namespace hk {
namespace {

const DrawItem* FindText(const DrawList& list, const std::string& text) {
  for (const DrawItem& item : list.items)
    if (item.kind == DrawItem::Kind::Text && item.text == text) return &item;
  return nullptr;
}

TEST(FPSCheck, ShowsTheMeanOfTheRates) {
  struct Case {
    const char* name;
    std::vector<double> frames;  // frame times, the first refreshes at once
    const char* shown;
  };
  // The interval is 0.07 s: after the first frame, 0.025 + 0.05 runs it out.
  const std::vector<Case> cases = {
      {"the first frame alone", {0.05}, "FPS: 20.00"},
      {"40 and 20 give 30, not 26.67", {0.025, 0.025, 0.05}, "FPS: 30.00"},
      {"kept until the interval runs out", {0.025, 0.05}, "FPS: 40.00"},
      {"a steady 40", {0.025, 0.025, 0.025, 0.025}, "FPS: 40.00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HeadlessPlatform platform;
    Scene scene(platform);
    FPSCheck& fps = scene.CreateObject("FPS").AddBehaviour<FPSCheck>();
    fps.m_updateInterval = 0.07f;
    for (double dt : c.frames) scene.RunFrame(dt);
    EXPECT_EQ(fps.Text(), c.shown);
    const DrawItem* label = FindText(scene.LastDrawList(), c.shown);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->corners[3], (Vec2{0, 0}));
    EXPECT_EQ(label->color, (Color{1, 0, 0, 0.2f}));
  }
}

}  // namespace
}  // namespace hk
