// Leaving a stage while its clear or miss message is showing: a clear already earned is
// recorded all the same, a miss is not, and neither sequence comes back to end a later screen.
#include <gtest/gtest.h>

#include <functional>

#include "save/SaveData.hpp"
#include "stage/MessageSequence.hpp"
#include "tests/core/MainScene.hpp"

namespace hk::test {
namespace {

// Stage 0 of a two-stage catalogue is live and its banner has gone; input is free.
struct LiveStage {
  MainScene w;

  LiveStage() {
    w.scene.DestroyNow(w.stage);  // only the catalogue's stages answer to the message names
    w.AddStage("StageA");
    w.AddStage("StageB");
    w.Frame();
    w.gm->Title();
    w.Frame();
    w.gm->StageButtonSelect(0);
    w.Run(2.1);
  }

  // Half a second into the clear or the miss message, as a stage piece starts it.
  void Begin(bool clear, bool withMessage) {
    const char* name = clear ? MessageSequence::kClearName : MessageSequence::kMissName;
    if (!withMessage) w.scene.DestroyNow(w.scene.Find(name));
    if (clear)
      MessageSequence::Clear(w.scene, MessageSequence::FindClear(w.scene));
    else
      MessageSequence::Miss(w.scene, MessageSequence::FindMiss(w.scene), 3);
    w.Run(0.5);
    ASSERT_FALSE(w.gm->notTap);
    w.ClearLog();
  }

  bool EverShown(const std::string& panel) const {
    for (const auto& e : w.Events("active"))
      if (e["obj"] == panel && e["on"] == true) return true;
    return false;
  }
};

const std::vector<std::pair<const char*, std::function<void(GM&)>>> kWaysOut = {
    {"the stage select", [](GM& gm) { gm.StageSelect(); }},
    {"the title", [](GM& gm) { gm.TitleBack(); }},
    {"the title's start", [](GM& gm) { gm.Title(); }},
    {"retry", [](GM& gm) { gm.RetryButton(); }},
    {"another stage", [](GM& gm) { gm.StageButtonSelect(1); }},
    {"a miss", [](GM& gm) { gm.GameOver(); }},
};

TEST(StageEnding, AClearLeftDuringItsMessageIsStillRecordedWithoutTheClearScreen) {
  for (bool withMessage : {true, false}) {
    for (const auto& [name, leave] : kWaysOut) {
      SCOPED_TRACE(std::string(name) + (withMessage ? "" : ", without its message object"));
      LiveStage s;
      s.Begin(true, withMessage);
      leave(*s.w.gm);
      s.w.Run(2);

      const auto clears = s.w.Events("clear");
      ASSERT_EQ(clears.size(), 1u);
      EXPECT_EQ(clears[0]["n"], 0) << "the stage whose message was showing";
      EXPECT_EQ(s.w.Events("save").size(), 1u);
      ASSERT_FALSE(SaveData::Instance().stageClear.empty());
      EXPECT_TRUE(SaveData::Instance().stageClear[0]);
      ASSERT_EQ(s.w.stageSelect->StageButtons().size(), 2u);
      EXPECT_TRUE(s.w.stageSelect->StageButtons()[1]->interactable);
      EXPECT_FALSE(s.EverShown("ClearPanel"));
      EXPECT_EQ(s.w.gm->ReviewNum(), GM::kReviewEvery);
      EXPECT_EQ(s.w.gm->PlayCount(), GM::kInterEveryPlays);
    }
  }
}

TEST(StageEnding, AClearWhoseMessageRunsOutIsRecordedOnce) {
  LiveStage s;
  s.Begin(true, true);
  s.w.Run(1.5);
  EXPECT_EQ(s.w.Events("clear").size(), 1u);
  EXPECT_EQ(s.w.Events("save").size(), 1u);
  EXPECT_TRUE(s.EverShown("ClearPanel"));
  EXPECT_EQ(s.w.gm->ReviewNum(), GM::kReviewEvery - 1);
  // The next way out finds nothing left to record.
  s.w.gm->StageSelect();
  s.w.Run(0.5);
  EXPECT_EQ(s.w.Events("clear").size(), 1u);
  EXPECT_EQ(s.w.Events("save").size(), 1u);
}

TEST(StageEnding, AMissLeftDuringItsMessageRecordsNothing) {
  for (bool withMessage : {true, false}) {
    SCOPED_TRACE(withMessage ? "with its message object" : "without its message object");
    LiveStage s;
    s.Begin(false, withMessage);
    s.w.gm->StageSelect();
    s.w.Run(2);
    EXPECT_TRUE(s.w.Events("miss").empty());
    EXPECT_TRUE(s.w.Events("clear").empty());
    EXPECT_TRUE(s.w.Events("save").empty());
    EXPECT_FALSE(s.EverShown("MissPanel"));
    EXPECT_EQ(s.w.gm->MissCount(), GM::kInterEveryMiss);
  }
}

}  // namespace
}  // namespace hk::test
