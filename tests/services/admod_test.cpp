// Advertising: AdMod against the local service and against one that raises its events from
// a thread of the test's own; NetCheck and ADUIText.
#include <gtest/gtest.h>

#include <map>
#include <thread>
#include <utility>

#include "engine/platform/LocalAds.hpp"
#include "services/ADUIText.hpp"
#include "tests/core/MainScene.hpp"

namespace hk::test {
namespace {

// These tests ask AdMod for advertisements through ADCheck, let the scene's frames run, and read
// the outcome from the event log, the last drawn frame and the hintshow flag. AdScene sets the
// mode and the network before any frame runs, because the first frame already acts on them. Story
// boils the log down to short lines, and StorySince takes those after a given count, so each
// number passed to it is the sum of the lines expected so far. ThreadedScene swaps the local
// service for one that raises events from another thread, to show that they wait for the next
// frame.
struct AdScene {
  explicit AdScene(bool editorDbug, bool online = true) {
    w.ad->editorDbug = editorDbug;
    SetOnline(online);
  }
  void SetOnline(bool on) {
    w.platform.SetReachability(on ? Reachability::ViaLocalArea : Reachability::NotReachable);
  }
  // "kind action" for the advertising records, "reward" for the rewards, in order.
  std::vector<std::string> Story() const {
    std::vector<std::string> out;
    for (const auto& e : w.Events()) {
      if (e["ev"] == "reward") out.push_back("reward");
      if (e["ev"] != "ad") continue;
      std::string line = e["kind"].get<std::string>();
      line.append(" ").append(e["action"].get<std::string>());
      // Records that carry an "ok" field are the checks; it tells whether the network was there,
      // not whether an advertisement was loaded.
      if (e.contains("ok")) line.append(e["ok"].get<bool>() ? " ok" : " offline");
      out.push_back(line);
    }
    return out;
  }
  std::vector<std::string> StorySince(size_t from) const {
    // The list is fetched once so that both iterators belong to it. A start past the end gives an
    // empty list, and the comparison then fails with a readable difference.
    auto all = Story();
    return {all.begin() + static_cast<long>(std::min(from, all.size())), all.end()};
  }
  bool Drawn(std::string_view text) const {
    // The text must match an item of the last frame exactly, so a frame has to run after a change
    // before this can see it.
    for (const auto& item : w.scene.LastDrawList().items)
      if (item.kind == DrawItem::Kind::Text && item.text == text) return true;
    return false;
  }
  MainScene w;
};

using Lines = std::vector<std::string>;
// The set-up always logs these four lines in this order. With the check that set it off that makes
// five, hence the StorySince(5) in several tests.
const Lines kSetUp = {"banner request", "banner show", "interstitial request", "rewarded request"};

Lines With(Lines head, const Lines& tail) {
  head.insert(head.end(), tail.begin(), tail.end());
  return head;
}

TEST(AdMod, EditorDbugSetsUpOnlyWhenAskedShowsNoInterstitialAndRewardsAtOnce) {
  {
    AdScene a(true);
    a.w.Run(2);
    EXPECT_TRUE(a.Story().empty()) << "nothing on start";

    EXPECT_TRUE(a.w.ad->ADCheck(AdMod::kInterstitial));
    // One second past the loading time: an interstitial waiting only for its load would have been
    // shown by now.
    a.w.Run(LocalAdService::kLoadDelay + 1);
    EXPECT_EQ(a.Story(), With({"interstitial check ok"}, kSetUp)) << "loaded, yet not shown";
    EXPECT_TRUE(a.Drawn("Advertisement")) << "the banner";

    EXPECT_TRUE(a.w.ad->ADCheck(AdMod::kRewarded));
    // No frame runs between the check and this line, so the reward was given inside ADCheck
    // itself.
    EXPECT_EQ(a.StorySince(5), (Lines{"rewarded check ok", "reward"})) << "no video";
    EXPECT_TRUE(a.w.gm->hintshow);
  }
  // One main scene at a time: its singletons are the only ones.
  AdScene off(true, false);
  EXPECT_FALSE(off.w.ad->ADCheck(AdMod::kRewarded));
  off.w.Run(1);
  EXPECT_EQ(off.Story(), (Lines{"rewarded check offline"}));
  EXPECT_FALSE(off.w.gm->hintshow);
}

TEST(AdMod, OfflineAtStartCreatesNothingUntilACheckFindsTheNetwork) {
  AdScene a(false, false);
  a.w.Run(2);
  EXPECT_EQ(a.Story(), (Lines{"setup check offline"}));
  EXPECT_FALSE(a.Drawn("Advertisement"));

  a.SetOnline(true);
  EXPECT_TRUE(a.w.ad->ADCheck(AdMod::kSetUp));
  EXPECT_EQ(a.StorySince(1), With({"setup check ok"}, kSetUp));
  // Stops just short of the loading time; the next 0.2 seconds cross it. The "banner show" line is
  // logged at set-up, but the banner is drawn only once it has loaded.
  a.w.Run(LocalAdService::kLoadDelay - 0.1);
  EXPECT_FALSE(a.Drawn("Advertisement")) << "the banner shows once loaded";
  a.w.Run(0.2);
  EXPECT_TRUE(a.Drawn("Advertisement"));
  // Each object is made once: a second check requests nothing.
  a.w.ad->ADCheck(AdMod::kSetUp);
  // One offline check and the five set-up lines make six, so only the new check may follow.
  EXPECT_EQ(a.StorySince(6), (Lines{"setup check ok"}));
}

TEST(AdMod, AVideoAskedForWhileLoadingShowsNothingThenTheCountdownRewardsAndReloads) {
  AdScene a(false);
  a.w.Frame();  // the set-up on start
  EXPECT_TRUE(a.w.ad->ADCheck(AdMod::kRewarded)) << "still loading";
  a.w.Run(LocalAdService::kLoadDelay + 0.5);
  // The request made during loading is dropped, not kept: the video does not start by itself once
  // it is ready.
  EXPECT_EQ(a.StorySince(5), (Lines{"rewarded check ok"})) << "no show, no reward";

  a.w.ad->ADCheck(AdMod::kRewarded);
  a.w.Frame();
  EXPECT_TRUE(a.Drawn("Rewarded video"));
  EXPECT_TRUE(a.Drawn("5"));
  a.w.Run(LocalAdService::kRewardedCountdown - 0.1);
  // The reward must not come before the countdown has run out; this is just before its end.
  EXPECT_EQ(a.StorySince(6), (Lines{"rewarded check ok", "rewarded show"}));
  EXPECT_FALSE(a.w.gm->hintshow);
  a.w.Run(0.2);
  // The next video is already loading when the card goes.
  EXPECT_EQ(a.StorySince(8), (Lines{"reward", "rewarded closed", "rewarded request"}));
  EXPECT_TRUE(a.w.gm->hintshow);
  EXPECT_FALSE(a.Drawn("Rewarded video"));

  a.w.ad->ADCheck(AdMod::kInterstitial);
  a.w.Run(LocalAdService::kInterstitialShown + 0.1);
  // 5 lines of set-up, 1 early check, 2 for the show and 3 for its end make 11.
  EXPECT_EQ(a.StorySince(11), (Lines{"interstitial check ok", "interstitial show",
                                     "interstitial closed", "interstitial request"}));
}

TEST(AdMod, LoadsThatFailLeaveEveryShowDoingNothing) {
  AdScene a(false);
  // Set before the first frame, so the loads begun by the set-up fail as well.
  a.w.platform.LocalAds().SetLoadsFail(true);
  a.w.Run(LocalAdService::kLoadDelay + 0.5);
  a.w.ad->ADCheck(AdMod::kRewarded);
  a.w.ad->ADCheck(AdMod::kInterstitial);
  a.w.Run(LocalAdService::kRewardedCountdown + 1);
  // Both checks still say ok, as the network is there; the failed loads show only in the missing
  // "show" lines.
  EXPECT_EQ(a.StorySince(5), (Lines{"rewarded check ok", "interstitial check ok"}));
  EXPECT_FALSE(a.Drawn("Advertisement")) << "no banner either";
  EXPECT_FALSE(a.w.gm->hintshow);
}

// A service whose events come when the test raises them, from a thread of its own.
class ThreadedAds : public AdService {
 public:
  struct FakeAd : Ad {
    std::map<AdEvent, std::vector<std::function<void()>>> handlers;
    // Handlers add up rather than replace each other, and are called in the order they were added.
    void On(AdEvent e, std::function<void()> h) override { handlers[e].push_back(std::move(h)); }
    void Load() override {}
    // Loaded from the start, so no test has to wait. Load and Show raise nothing, which leaves
    // every event to the test.
    bool IsLoaded() const override { return true; }
    void Show() override {}
    void Destroy() override { handlers.clear(); }
  };
  void Initialize(std::function<void()>) override {}
  std::shared_ptr<Ad> Create(AdFormat format, std::string_view) override {
    auto ad = std::make_shared<FakeAd>();
    // Only a weak pointer is kept, so the test does not hold an advertisement alive after its
    // owner lets go. A new one of the same format takes the place of the old.
    made[format] = ad;
    return ad;
  }
  void Frame(double, DrawList*) override {}

  void RaiseFromAnotherThread(const std::vector<std::pair<AdFormat, AdEvent>>& events) {
    // The thread is joined before the call returns: all the handlers have run by then, and the
    // test can read the log without a race.
    std::thread([&] {
      for (const auto& [format, event] : events)
        if (auto ad = made[format].lock())
          for (auto& h : ad->handlers[event]) h();
    }).join();
  }
  std::map<AdFormat, std::weak_ptr<FakeAd>> made;
};

struct ThreadedScene : AdScene {
  ThreadedScene() : AdScene(false) {
    // The service must be in place before the first frame, when the set-up creates its
    // advertisements.
    w.platform.UseAds(&ads);
    w.scene.Events().SetSink([this](std::string_view line) {
      w.log.emplace_back(line);
      // The sink runs on whichever thread logs, so this catches an event acted on outside the main
      // loop.
      if (std::this_thread::get_id() != main) offMain = true;
    });
    w.Frame();  // the set-up on start
    w.ad->ADCheck(AdMod::kRewarded);
  }
  // The members here are destroyed before the base's scene, so the platform must first let go of
  // the pointer to ads.
  ~ThreadedScene() { w.platform.UseAds(nullptr); }
  ThreadedAds ads;
  std::thread::id main = std::this_thread::get_id();
  bool offMain = false;
};

TEST(AdMod, EventsFromAnotherThreadAreActedOnInTheMainLoopInArrivalOrder) {
  ThreadedScene t;
  const size_t before = t.Story().size();
  t.ads.RaiseFromAnotherThread({{AdFormat::Interstitial, AdEvent::Closed},
                                {AdFormat::Rewarded, AdEvent::UserEarnedReward},
                                {AdFormat::Rewarded, AdEvent::Closed}});
  EXPECT_EQ(t.Story().size(), before) << "nothing acts before the main loop takes them";
  EXPECT_FALSE(t.w.gm->hintshow);
  t.w.Frame();
  EXPECT_EQ(t.StorySince(before), (Lines{"interstitial closed", "interstitial request", "reward",
                                         "rewarded closed", "rewarded request"}));
  EXPECT_TRUE(t.w.gm->hintshow);
  EXPECT_FALSE(t.offMain);
}

TEST(AdMod, TheRewardComesWithTheRewardEventEvenWhenNoCloseFollows) {
  ThreadedScene t;
  const size_t before = t.Story().size();
  t.ads.RaiseFromAnotherThread({{AdFormat::Rewarded, AdEvent::UserEarnedReward}});
  t.w.Run(1);
  // No "rewarded request" either: the next video is asked for after a close, not after a reward.
  EXPECT_EQ(t.StorySince(before), (Lines{"reward"}));
  EXPECT_TRUE(t.w.gm->hintshow);
}

TEST(NetCheck, ShowsOrHidesTheAdvertisementButtons) {
  struct Case {
    bool online, checkNet2, startBefore, shownBefore;
    bool shownAfter, startAfter;
  };
  const Case cases[] = {
      {true, false, false, false, true, true},   // CheckNet online: shown, set
      {false, false, true, true, false, true},   // CheckNet offline: hidden, kept
      {true, true, false, false, false, false},  // CheckNet2 online: nothing changes
      {false, true, true, true, false, false},   // CheckNet2 offline: hidden, cleared
  };
  for (const Case& c : cases) {
    // A fresh scene for each case, as NetCheck is reached through its single instance.
    AdScene a(true, c.online);
    auto* net = NetCheck::Instance().Get();
    SceneObject& button = a.w.scene.CreateObject("WatchButton");
    button.SetActive(c.shownBefore);
    // The null entry checks that an empty slot in the list is passed over.
    net->adButtons = {&button, nullptr};
    net->startCheck = c.startBefore;
    c.checkNet2 ? net->CheckNet2() : net->CheckNet();
    EXPECT_EQ(button.ActiveSelf(), c.shownAfter) << c.online << c.checkNet2;
    EXPECT_EQ(net->startCheck, c.startAfter) << c.online << c.checkNet2;
  }
}

TEST(ADUIText, JapaneseOnlyOnAJapaneseDevice) {
  // A region after the language still counts as Japanese, while "jv" shows that a leading j is not
  // enough.
  const std::pair<const char*, const char*> cases[] = {{"ja", "日本語"},
                                                       {"ja-JP", "日本語"},
                                                       {"en", "English"},
                                                       {"fr", "English"},
                                                       {"jv", "English"}};
  for (const auto& [lang, shown] : cases) {
    MainScene w;
    // The language is set before the first frame, in which the text is chosen.
    w.platform.SetLanguage(lang);
    SceneObject& obj = w.scene.CreateObject("Question");
    auto& text = obj.AddBehaviour<UiText>();
    auto& ad = obj.AddBehaviour<ADUIText>();
    ad.text = &text;
    ad.jpText = "日本語";
    ad.engText = "English";
    w.Frame();
    EXPECT_EQ(text.text, shown) << lang;
  }
}

}  // namespace
}  // namespace hk::test
