// The game flow: screen changes, the stage start, the result screens, the completion, and
// the pacing of the review prompt and the interstitial.
#include <gtest/gtest.h>

#include "save/SaveData.hpp"
#include "tests/core/MainScene.hpp"

namespace hk::test {
namespace {

// A main scene with a two-stage catalogue, started and on the stage select.
struct Flow {
  // Declared first, so the constructor body below already has a complete scene to work on.
  MainScene w;

  // Reachability is set before the first frame, so whatever starts in that frame already sees the
  // network as it will stay for the test. The stages are numbered in the order they are added:
  // button 1 brings up StageB. Title() waits for the first frame, and a second frame lets the
  // screen change settle.
  explicit Flow(bool online = true) {
    if (!online) w.platform.SetReachability(Reachability::NotReachable);
    w.AddStage("StageA");
    w.AddStage("StageB");
    w.Frame();
    w.gm->Title();
    w.Frame();
  }

  // Starts stage n and waits out the banner.
  void Play(int n) {
    // The banner test finds the banner gone and the music started 2.05 s after this call, so 2.1 s
    // is just past both.
    w.gm->StageButtonSelect(n);
    w.Run(2.1);
  }
  void Clear(int n) {
    Play(n);
    w.gm->GameClear();
    // The next button is still hidden 0.95 s after a clear and shown at 1.05 s, so 1.1 s leaves
    // the result screen complete.
    w.Run(1.1);
  }
  void Miss(int n) {
    Play(n);
    w.gm->GameOver();
    // A miss has a longer pause than a clear: the retry button is hidden at 1.45 s and shown at
    // 1.55 s.
    w.Run(1.6);
  }
  // Cast to int so that tests can compare it with plain literals without mixing signed and
  // unsigned.
  int Count(std::string_view ev) const { return static_cast<int>(w.Events(ev).size()); }
  // The flow's asks for advertisements; what AdMod then requests is its own affair.
  std::vector<nlohmann::json> Ads() const {
    // Rebuilt from the log on each call, so the result covers everything since the last ClearLog,
    // not just the latest action.
    std::vector<nlohmann::json> checks;
    for (auto& e : w.Events("ad"))
      if (e["action"] == "check") checks.push_back(e);
    return checks;
  }
};

bool Shown(const SceneObject* obj) {
  return obj->ActiveSelf();
}

TEST(GameFlow, StageStartShowsTheBannerMakesTheStageLiveThenPlaysTheMusic) {
  Flow f;
  f.w.sound->PlayBgm("Clear");  // so that the stage's music is heard starting
  // Cleared after the track change, so that the record of "Clear" starting is not counted with the
  // bgm events below.
  f.w.ClearLog();
  f.w.gm->StageButtonSelect(1);
  EXPECT_FALSE(Shown(f.w.select));
  EXPECT_TRUE(Shown(f.w.stageStart));
  EXPECT_EQ(f.w.gm->stageNum, 1);
  ASSERT_EQ(f.w.Events("stage").size(), 1u);
  EXPECT_EQ(f.w.Events("stage")[0]["n"], 1);
  EXPECT_TRUE(f.w.gm->notTap) << "the camera pans back to the left half first";
  f.w.Run(0.35);
  EXPECT_FALSE(f.w.gm->notTap) << "the new stage takes input under the banner";
  EXPECT_TRUE(f.w.Events("bgm").empty());
  // 0.35 + 1.7 puts this 2.05 s after the button press.
  f.w.Run(1.7);
  EXPECT_FALSE(Shown(f.w.stageStart));
  ASSERT_EQ(f.w.Events("bgm").size(), 1u);
  EXPECT_EQ(f.w.Events("bgm")[0]["name"], "ドタバタ行進");
  EXPECT_NE(f.w.scene.Find("StageB"), nullptr);
}

TEST(GameFlow, EveryWayOutOfPlayDestroysTheStage) {
  // Pointers to members let one body run the five exits, with a new Flow for each so that none
  // sees the state left by another.
  const std::vector<std::pair<const char*, void (GM::*)()>> ways = {
      {"clear", &GM::GameClear}, {"miss", &GM::GameOver},     {"select", &GM::StageSelect},
      {"title", &GM::TitleBack}, {"retry", &GM::RetryButton},
  };
  for (const auto& [name, way] : ways) {
    SCOPED_TRACE(name);
    Flow f;
    f.Play(0);
    // Held as a Ref because it can still be asked whether the stage exists after the stage has
    // gone, which a raw pointer could not answer.
    const Ref<SceneObject> stage(f.w.scene.Find("StageA"));
    ASSERT_TRUE(stage);
    (f.w.gm->*way)();
    // The stage need not be gone when the call returns; it has until the end of the next frame.
    f.w.Frame();
    EXPECT_TRUE(stage.IsNone());
  }
}

TEST(GameFlow, TheFifthClearShowsTheReviewPromptAndMissesDoNotCount) {
  Flow f;
  // Four clears and four misses, alternating. If misses counted as well, the fifth result would be
  // the third clear and the prompt would already have come inside this loop.
  for (int i = 0; i < 4; ++i) {
    f.Clear(0);
    f.Miss(0);
  }
  EXPECT_EQ(f.Count("review"), 0);
  EXPECT_FALSE(Shown(f.w.reviewPanel));
  f.Clear(0);
  EXPECT_EQ(f.Count("review"), 1);
  EXPECT_TRUE(Shown(f.w.reviewPanel));
  // ReviewNum counts down: it stands at 5, drops by one for each clear, and the clear that uses it
  // up puts it back to 5.
  EXPECT_EQ(f.w.gm->ReviewNum(), 5) << "the count starts again";
}

// PlayCount starts at 3 and MissCount at 2, and either one running out brings the ad. Two clears
// leave PlayCount at 1, and the misses take MissCount from 2 to 0. No ask after the first miss
// also shows that a miss does not use up a play, since it would have been the third.
TEST(GameFlow, TwoClearsThenTwoMissesBringTheInterstitialAtTheSecondMiss) {
  Flow f;
  f.Clear(0);
  f.Clear(0);
  f.Miss(0);
  EXPECT_TRUE(f.Ads().empty());
  f.Miss(0);
  ASSERT_EQ(f.Ads().size(), 1u);
  // Frame and time are copied from the record itself, so they match by construction. Comparing the
  // whole object still catches a field that is missing, changed or added.
  EXPECT_EQ(f.Ads()[0], (nlohmann::json{{"ev", "ad"},
                                        {"frame", f.Ads()[0]["frame"]},
                                        {"t", f.Ads()[0]["t"]},
                                        {"kind", "interstitial"},
                                        {"action", "check"},
                                        {"ok", true}}));
  EXPECT_EQ(f.w.gm->PlayCount(), 3);
  EXPECT_EQ(f.w.gm->MissCount(), 2);
  // Both counters started again: the next is due after three more clears.
  f.Clear(0);
  f.Clear(0);
  // The log was not cleared, so the 1 here is still the ask made at the second miss.
  EXPECT_EQ(f.Ads().size(), 1u);
  // This is the fifth clear of the run, the one on which the review prompt is due too, and the
  // interstitial is asked for all the same.
  f.Clear(0);
  EXPECT_EQ(f.Ads().size(), 2u);
}

TEST(GameFlow, OfflineTheInterstitialCheckFailsAndTheCountersStillRestart) {
  Flow f(false);
  // Three clears take PlayCount from 3 to 0, which is what triggers the single check below.
  for (int i = 0; i < 3; ++i) f.Clear(0);
  ASSERT_EQ(f.Ads().size(), 1u);
  EXPECT_EQ(f.Ads()[0]["ok"], false);
  EXPECT_EQ(f.w.gm->PlayCount(), 3);
  EXPECT_EQ(f.w.gm->MissCount(), 2);
}

TEST(GameFlow, AnEarnedRewardShowsHintsResetsTheCountersAndFreesInput) {
  Flow f;
  // Two clears and a miss bring both counters down to 1, so finding 3 and 2 after the reward
  // proves a reset and not a count that had not moved.
  f.Clear(0);
  f.Clear(0);
  f.Miss(0);
  f.Play(1);
  f.w.gm->HintUIShow();
  EXPECT_TRUE(Shown(f.w.adDialog));
  EXPECT_TRUE(f.w.gm->notTap);
  f.w.gm->HintAdShow();  // editorDbug: the reward comes at once
  // The last ask is the one that matters here, and its kind tells the rewarded video apart from
  // the paced interstitial.
  EXPECT_EQ(f.Ads().back()["kind"], "rewarded");
  EXPECT_FALSE(Shown(f.w.adDialog));
  EXPECT_FALSE(Shown(f.w.hintButton));
  EXPECT_FALSE(f.w.gm->notTap);
  EXPECT_TRUE(f.w.gm->hintshow);
  EXPECT_EQ(f.w.gm->PlayCount(), 3);
  EXPECT_EQ(f.w.gm->MissCount(), 2);
  // Hints stay earned for every stage start until the next clear.
  f.w.gm->StageSelect();
  f.Play(0);
  EXPECT_TRUE(f.w.gm->hintshow);
  // The clear ends the earned hints at once, with no frame needed in between.
  f.w.gm->GameClear();
  EXPECT_FALSE(f.w.gm->hintshow);
}

TEST(GameFlow, OfflineAHintVideoShowsTheNoticeForThreeSecondsAndKeepsTheDialogOpen) {
  Flow f(false);
  f.Play(0);
  f.w.gm->HintUIShow();
  f.w.gm->HintAdShow();
  EXPECT_TRUE(Shown(f.w.notNet));
  EXPECT_FALSE(f.w.gm->hintshow);
  // 2.9 s and then 0.2 s more bracket the three seconds: the notice is up at 2.9 and gone at 3.1.
  f.w.Run(2.9);
  EXPECT_TRUE(Shown(f.w.notNet));
  f.w.Run(0.2);
  EXPECT_FALSE(Shown(f.w.notNet));
  EXPECT_TRUE(Shown(f.w.adDialog));
  // The dialog is what blocks input, not the notice, so the block outlasts the notice and ends
  // with HintClose.
  EXPECT_TRUE(f.w.gm->notTap);
  f.w.gm->HintClose();
  EXPECT_FALSE(f.w.gm->notTap);
}

TEST(GameFlow, OnlyAClearOrTheWayBackToTitleOrSelectResetsTheMissCount) {
  struct Case {
    const char* name;
    void (GM::*way)();
    // Expected stageMiss after the way out, starting from 2: 0 means reset, 2 means carried over,
    // 3 means one more was counted.
    int after;
  };
  // NextButton moves from stage 0 to stage 1 and still keeps the count, so it is not tied to one
  // stage's number.
  const Case cases[] = {
      {"clear", &GM::GameClear, 0}, {"select", &GM::StageSelect, 0},
      {"title", &GM::TitleBack, 0}, {"retry", &GM::RetryButton, 2},
      {"next", &GM::NextButton, 2}, {"another miss", &GM::GameOver, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Flow f;
    f.Miss(0);
    f.Miss(0);
    // Two misses also run MissCount down and restart it, yet stageMiss stays at 2: the two counts
    // are separate.
    EXPECT_EQ(f.w.gm->stageMiss, 2);
    (f.w.gm->*c.way)();
    EXPECT_EQ(f.w.gm->stageMiss, c.after);
  }
}

TEST(GameFlow, NextOnTheLastStageCompletesOnceThenGoesStraightToTheSelect) {
  Flow f;
  // Stage 1 is the last of the two, so NextButton has nowhere further to go.
  f.Clear(1);
  // Emptied after the clear so that the save, complete and bgm records below come from NextButton
  // alone.
  f.w.ClearLog();
  f.w.gm->NextButton();
  EXPECT_TRUE(SaveData::Instance().clear);
  const auto saves = f.w.Events("save");
  ASSERT_EQ(saves.size(), 1u) << "saved before the completion plays";
  EXPECT_EQ(saves[0]["file"], "SaveData");
  EXPECT_EQ(f.Count("complete"), 1);
  EXPECT_TRUE(Shown(f.w.comp));
  EXPECT_EQ(f.w.gm->stageNum, 0);
  ASSERT_EQ(f.w.Events("bgm").size(), 1u);
  EXPECT_EQ(f.w.Events("bgm")[0]["name"], "Clear");

  // Just over six seconds on, the completion has given way to the title, but no new track has
  // started yet; the march is heard within the following 2 s.
  f.w.Run(6.05);
  EXPECT_FALSE(Shown(f.w.comp));
  EXPECT_TRUE(Shown(f.w.title));
  EXPECT_TRUE(Shown(f.w.logo));
  EXPECT_EQ(f.w.Events("bgm").size(), 1u);
  f.w.Run(2);
  ASSERT_EQ(f.w.Events("bgm").size(), 2u);
  EXPECT_EQ(f.w.Events("bgm")[1]["name"], "ドタバタ行進");
  // The opening restarted with its pause and now ends on the completed title.
  f.w.Run(4.5 + 8 + 5 + 4 - 2 + 0.1);
  EXPECT_TRUE(Shown(f.w.opening->clearObj.Get()));
  EXPECT_FALSE(Shown(f.w.opening->titleObj.Get()));

  f.w.gm->Title();
  // The completion flag set in the first half is still set, and that is what sends this second
  // clear of the last stage straight to the select with nothing saved.
  f.Clear(1);
  f.w.ClearLog();
  f.w.gm->NextButton();
  EXPECT_EQ(f.Count("complete"), 0);
  EXPECT_EQ(f.Count("save"), 0);
  EXPECT_TRUE(Shown(f.w.select));
  EXPECT_EQ(f.w.gm->stageNum, 0);
}

TEST(GameFlow, NextBeforeTheLastStageStartsTheNextOne) {
  Flow f;
  f.Clear(0);
  f.w.ClearLog();
  f.w.gm->NextButton();
  EXPECT_EQ(f.w.gm->stageNum, 1);
  ASSERT_EQ(f.w.Events("stage").size(), 1u);
  EXPECT_EQ(f.w.Events("stage")[0]["n"], 1);
  EXPECT_FALSE(Shown(f.w.clearPanel));
  EXPECT_FALSE(Shown(f.w.nextButton)) << "the result buttons hide until the next result";
}

TEST(GameFlow, RetryOptionAndHintAreIgnoredWhileInputIsBlocked) {
  Flow f;
  f.Miss(1);
  f.w.gm->notTap = true;
  f.w.ClearLog();
  f.w.gm->RetryButton();
  f.w.gm->OptionShow();
  f.w.gm->HintUIShow();
  // The whole log is checked, not one kind of event, so a cue or a panel change from a refused
  // call would fail here too.
  EXPECT_TRUE(f.w.log.empty());
  EXPECT_TRUE(Shown(f.w.missPanel));
  EXPECT_FALSE(Shown(f.w.option));
  EXPECT_FALSE(Shown(f.w.adDialog));

  f.w.gm->notTap = false;
  f.w.gm->RetryButton();
  EXPECT_FALSE(Shown(f.w.missPanel));
  EXPECT_EQ(f.w.Events("stage").size(), 1u);
  // Starting a stage blocks input while the camera pans back, so OptionShow would be ignored if it
  // were called right after the retry.
  f.w.Run(0.35);
  f.w.gm->OptionShow();
  EXPECT_TRUE(Shown(f.w.option));
  EXPECT_TRUE(f.w.gm->notTap);
  f.w.gm->HintUIShow();
  EXPECT_FALSE(Shown(f.w.adDialog)) << "the option dialog holds the input";
  f.w.gm->OptionClose();
  EXPECT_FALSE(f.w.gm->notTap);
  EXPECT_TRUE(Shown(f.w.option)) << "the panel closes through its own binding";
}

TEST(GameFlow, ClearAndMissFreeTheInputAndDropTheHeldItem) {
  // Both endings must undo the same two things, a blocked input and a drag in progress, or the
  // next screen would begin with them.
  for (void (GM::*end)() : {&GM::GameClear, &GM::GameOver}) {
    Flow f;
    SceneObject& key = f.w.AddItem("Key", {-2, 2});
    f.Play(0);
    f.w.Tap(key);
    // The got-item popup blocks input after the pick-up, so the drag can begin only once it has
    // gone.
    f.w.Run(1.5);
    // Pressed and not released, so the key is still held when the stage ends.
    f.w.Press(key.Position().xy());
    f.w.Frame();
    ASSERT_TRUE(f.w.gm->ItemHave());
    f.w.gm->notTap = true;  // as a gimmick's clip would
    (f.w.gm->*end)();
    EXPECT_FALSE(f.w.gm->notTap);
    EXPECT_FALSE(f.w.gm->ItemHave());
    EXPECT_TRUE(f.w.gm->HaveObj().IsNone());
  }
}

TEST(GameFlow, ResultButtonsAppearAfterTheirPause) {
  Flow f;
  f.Play(0);
  f.w.gm->GameClear();
  EXPECT_TRUE(Shown(f.w.clearPanel));
  // Hidden at 0.95 s and shown at 1.05 s, which places the pause at about one second. The miss
  // below is bracketed in the same way at 1.45 s and 1.55 s.
  f.w.Run(0.95);
  EXPECT_FALSE(Shown(f.w.nextButton));
  f.w.Run(0.1);
  EXPECT_TRUE(Shown(f.w.nextButton));

  f.w.gm->RetryButton();
  // Waits out the banner of the retried stage, as Play does, before the stage is lost.
  f.w.Run(2.1);
  f.w.gm->GameOver();
  EXPECT_TRUE(Shown(f.w.missPanel));
  EXPECT_FALSE(Shown(f.w.clearPanel));
  f.w.Run(1.45);
  EXPECT_FALSE(Shown(f.w.retryButton));
  f.w.Run(0.1);
  EXPECT_TRUE(Shown(f.w.retryButton));
}

TEST(GameFlow, PanelsThatPlayTheEnterCue) {
  // The flag tells whether a cue is expected. One Flow serves the whole table, so the order
  // matters: each Show stands directly before its own Hide.
  const std::vector<std::pair<void (UIManager::*)(), bool>> ops = {
      {&UIManager::TitleShow, true},       {&UIManager::TitleHide, false},
      {&UIManager::StageSelectShow, true}, {&UIManager::StageSelectHide, true},
      {&UIManager::OptionShow, true},      {&UIManager::OptionHide, true},
      {&UIManager::ClearShow, false},      {&UIManager::ClearHide, false},
      {&UIManager::MissShow, false},       {&UIManager::MissHide, false},
      {&UIManager::AdUIShow, true},        {&UIManager::AdUIHide, true},
      {&UIManager::AlbumUIShow, true},     {&UIManager::AlbumHide, true},
  };
  Flow f;
  for (size_t i = 0; i < ops.size(); ++i) {
    SCOPED_TRACE(i);
    // A cue asked for twice in one frame is heard once, so time passes between operations to keep
    // their cues apart.
    f.w.Run(0.3);
    f.w.ClearLog();
    (f.w.ui->*ops[i].first)();
    EXPECT_EQ(f.w.Cues().size(), ops[i].second ? 1u : 0u);
  }
}

// Title asks twice (select shown, options hidden) and a stage button twice (the select panel
// hidden, then the grid's own close); asked in one frame, a cue is heard once.
TEST(GameFlow, ScreenChangesAreHeardWithOneEnterOrSilently) {
  struct Case {
    const char* name;
    std::function<void(Flow&)> act;
    bool enter;
  };
  const Case cases[] = {
      {"Title", [](Flow& f) { f.w.gm->Title(); }, true},
      {"stage button", [](Flow& f) { f.w.stageSelect->StageButtons()[0]->Click(); }, true},
      {"clear", [](Flow& f) { f.w.gm->GameClear(); }, false},
      {"miss", [](Flow& f) { f.w.gm->GameOver(); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Flow f;
    // The constructor's own Title() plays the cue; time passes and the log is emptied so that it
    // does not count here.
    f.w.Run(0.3);
    f.w.ClearLog();
    c.act(f);
    // The count constructor gives a list with one "Enter" or an empty list, so a second cue or one
    // of another name fails too.
    EXPECT_EQ(f.w.Cues(), std::vector<std::string>(c.enter ? 1 : 0, "Enter"));
  }
}

}  // namespace
}  // namespace hk::test
