// The local advertising service: events from its worker, due at fixed game times, all
// raised before the frame's end returns.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "engine/platform/LocalAds.hpp"
#include "engine/platform/Render.hpp"

namespace hk {
namespace {

TEST(LocalAdService, RaisesOnItsWorkerByGameTimeAndIsDoneWhenTheFrameEnds) {
  LocalAdService ads;
  std::vector<std::string> seen;  // written by the worker, read after Frame returns
  bool onMain = false;
  const auto main = std::this_thread::get_id();
  auto note = [&](std::string what) {
    return [&, what] {
      seen.push_back(what);
      if (std::this_thread::get_id() == main) onMain = true;
    };
  };
  DrawList list;
  ads.Frame(0.5, list);
  auto video = ads.Create(AdFormat::Rewarded, "unit");
  video->On(AdEvent::Loaded, note("loaded"));
  video->On(AdEvent::Opening, note("opening"));
  video->On(AdEvent::UserEarnedReward, note("reward"));
  video->On(AdEvent::Closed, note("closed"));
  video->On(AdEvent::FailedToShow, note("failed to show"));
  video->Show();
  video->Load();
  ads.Frame(0.5 + LocalAdService::kLoadDelay - 0.025, list);
  EXPECT_EQ(seen, (std::vector<std::string>{"failed to show"}));
  EXPECT_FALSE(video->IsLoaded());
  ads.Frame(0.5 + LocalAdService::kLoadDelay, list);
  EXPECT_TRUE(video->IsLoaded());
  video->Show();
  const double shown = 0.5 + LocalAdService::kLoadDelay;
  ads.Frame(shown + LocalAdService::kRewardedCountdown, list);
  EXPECT_EQ(seen,
            (std::vector<std::string>{"failed to show", "loaded", "opening", "reward", "closed"}));
  EXPECT_FALSE(onMain);

  // A destroyed advertisement raises nothing more.
  auto card = ads.Create(AdFormat::Interstitial, "unit");
  card->On(AdEvent::Loaded, note("card loaded"));
  card->Load();
  card->Destroy();
  ads.Frame(shown + 10, list);
  EXPECT_EQ(seen.size(), 5u);
}

}  // namespace
}  // namespace hk
