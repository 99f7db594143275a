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
  ads.Frame(0.5, &list);
  auto video = ads.Create(AdFormat::Rewarded, "unit");
  video->On(AdEvent::Loaded, note("loaded"));
  video->On(AdEvent::Opening, note("opening"));
  video->On(AdEvent::UserEarnedReward, note("reward"));
  video->On(AdEvent::Closed, note("closed"));
  video->On(AdEvent::FailedToShow, note("failed to show"));
  video->Show();
  video->Load();
  ads.Frame(0.5 + LocalAdService::kLoadDelay - 0.025, &list);
  EXPECT_EQ(seen, (std::vector<std::string>{"failed to show"}));
  EXPECT_FALSE(video->IsLoaded());
  ads.Frame(0.5 + LocalAdService::kLoadDelay, &list);
  EXPECT_TRUE(video->IsLoaded());
  video->Show();
  const double shown = 0.5 + LocalAdService::kLoadDelay;
  ads.Frame(shown + LocalAdService::kRewardedCountdown, &list);
  EXPECT_EQ(seen,
            (std::vector<std::string>{"failed to show", "loaded", "opening", "reward", "closed"}));
  EXPECT_FALSE(onMain);

  // A destroyed advertisement raises nothing more.
  auto card = ads.Create(AdFormat::Interstitial, "unit");
  card->On(AdEvent::Loaded, note("card loaded"));
  card->Load();
  card->Destroy();
  ads.Frame(shown + 10, &list);
  EXPECT_EQ(seen.size(), 5u);
}

// A front end that shows the cards itself gets no items in the list, and what the list would
// have shown: the banner once loaded and asked for, a card with its countdown until it closes.
TEST(LocalAdService, LeavesTheCardsToAFrontEndThatShowsThemItself) {
  LocalAdService ads;
  ads.SetDrawsCards(false);
  DrawList list;
  list.width = 1080;
  list.height = 1920;
  auto banner = ads.Create(AdFormat::Banner, "banner");
  auto card = ads.Create(AdFormat::Interstitial, "card");
  banner->Load();
  banner->Show();
  card->Load();
  using Shown = LocalAdService::OnScreen;
  struct Case {
    double time;
    bool show;  // the card is asked to show at this frame
    Shown expected;
  };
  const Case cases[] = {
      {0.5, false, Shown{}},
      {LocalAdService::kLoadDelay, true, Shown{true, true, false, 3}},
      {LocalAdService::kLoadDelay + 0.5, false, Shown{true, true, false, 3}},
      {LocalAdService::kLoadDelay + 2.5, false, Shown{true, true, false, 1}},
      {LocalAdService::kLoadDelay + LocalAdService::kInterstitialShown, false,
       Shown{true, false, false, 0}},
  };
  for (const Case& c : cases) {
    list.items.clear();
    ads.Frame(c.time, &list);
    if (c.show) card->Show();
    EXPECT_TRUE(list.items.empty()) << "at " << c.time;
    EXPECT_EQ(ads.Shown(), c.expected) << "at " << c.time;
  }
  ads.SetDrawsCards(true);
  ads.Frame(LocalAdService::kLoadDelay + LocalAdService::kInterstitialShown + 0.025, &list);
  EXPECT_FALSE(list.items.empty());
}

}  // namespace
}  // namespace hk
