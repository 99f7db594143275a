// The stage-select grid built from the save record, and the record of a cleared stage.
#include <gtest/gtest.h>

#include "save/SaveData.hpp"
#include "tests/core/MainScene.hpp"

namespace hk::test {
namespace {

// A main scene with a catalogue of `stages`, started from the given record (none: no file).
struct Grid {
  MainScene w;

  explicit Grid(int stages, const std::vector<bool>* record = nullptr) {
    for (int i = 0; i < stages; ++i) w.AddStage("Stage" + std::to_string(i));
    if (record) {
      SaveData::Instance().stageClear = *record;
      EXPECT_TRUE(SaveData::Instance().Save());
      SaveData::Unload();  // the grid reads it back from the file
    }
    w.Frame();
    w.gm->Title();
    w.Frame();
    w.ClearLog();
  }

  std::vector<bool> Usable() const {
    std::vector<bool> out;
    for (const auto& b : w.stageSelect->StageButtons()) out.push_back(b->interactable);
    return out;
  }
  // Which buttons show their "Locked" and "Cleared" pictures.
  std::vector<bool> Shown(const char* mark) const {
    std::vector<bool> out;
    for (const auto& b : w.stageSelect->StageButtons())
      for (SceneObject* child : b->Object().Children())
        if (child->Name() == mark) out.push_back(child->ActiveSelf());
    return out;
  }
  // The flags as written to the file.
  static std::vector<bool> OnDisk() {
    SaveData::Unload();
    return SaveData::Instance().stageClear;
  }
};

TEST(StageSelect, WithoutASaveFileOnlyTheFirstButtonIsUsable) {
  Grid g(3);
  EXPECT_EQ(g.Usable(), (std::vector<bool>{true, false, false}));
  // Numbered for the player from 1, under the grid container, told apart by name.
  const auto& buttons = g.w.stageSelect->StageButtons();
  ASSERT_EQ(buttons.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    SceneObject& obj = buttons[i]->Object();
    EXPECT_EQ(obj.Parent(), g.w.stageSelect->parent.Get());
    EXPECT_EQ(obj.Name(), "StageButton" + std::to_string(i + 1));
    EXPECT_EQ(obj.Children().front()->GetBehaviour<UiText>()->text, std::to_string(i + 1));
  }
}

TEST(StageSelect, TheGridShowsEarlierProgressAndEachButtonStartsItsStage) {
  const std::vector<bool> record = {true, false, false};
  Grid g(3, &record);
  EXPECT_EQ(g.Usable(), (std::vector<bool>{true, true, false}));
  g.w.stageSelect->StageButtons()[1]->Click();
  EXPECT_EQ(g.w.gm->stageNum, 1);
  EXPECT_FALSE(g.w.select->ActiveSelf());
  ASSERT_EQ(g.w.Events("stage").size(), 1u);
  EXPECT_EQ(g.w.Events("stage")[0]["n"], 1);
}

TEST(StageSelect, AClearUnlocksTheNextButtonAtOnceAndSaves) {
  struct Case {
    const char* name;
    int cleared;
    std::vector<bool> usable;
  };
  const Case cases[] = {
      {"first", 0, {true, true, false}},
      {"last unlocks nothing", 2, {true, false, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Grid g(3);
    g.w.stageSelect->StageClear(c.cleared);
    EXPECT_EQ(g.Usable(), c.usable);
    EXPECT_EQ(g.w.Events("save").size(), 1u);
    EXPECT_TRUE(Grid::OnDisk()[c.cleared]);
  }
  Grid again(2);
  again.w.stageSelect->StageClear(0);
  again.w.stageSelect->StageClear(0);
  EXPECT_EQ(again.w.Events("save").size(), 2u) << "a cleared stage is saved again";
}

TEST(StageSelect, LockedAndClearedStagesShowTheirPictures) {
  const std::vector<bool> record = {true, false, false};
  Grid g(3, &record);
  EXPECT_EQ(g.Shown("Locked"), (std::vector<bool>{false, false, true}));
  EXPECT_EQ(g.Shown("Cleared"), (std::vector<bool>{true, false, false}));
  g.w.stageSelect->StageClear(1);
  EXPECT_EQ(g.Shown("Locked"), (std::vector<bool>{false, false, false}));
  EXPECT_EQ(g.Shown("Cleared"), (std::vector<bool>{true, true, false}));
  g.w.stageSelect->StageClear(2);
  EXPECT_EQ(g.Shown("Cleared"), (std::vector<bool>{true, true, true})) << "the last one too";
}

TEST(StageSelect, AShortRecordLosesNoClearAndGrowsToTheCatalogue) {
  const std::vector<bool> record = {true};
  Grid g(3, &record);
  EXPECT_EQ(g.Usable(), (std::vector<bool>{true, true, false}))
      << "a flag the record lacks reads as not cleared";
  g.w.stageSelect->StageClear(2);
  EXPECT_EQ(Grid::OnDisk(), (std::vector<bool>{true, false, true}));
}

TEST(StageSet, MakesTheCurrentStageAtItsPlaceAndDestroysOnlyALiveOne) {
  MainScene w;
  w.AddStage("Only");
  w.stageSet->Object().SetPosition({1, 2, 0});
  w.Frame();
  w.stageSet->Des();  // nothing live yet
  w.gm->stageNum = 0;
  w.stageSet->StageIns();
  const Ref<SceneObject> stage(w.scene.Find("Only"));
  ASSERT_TRUE(stage);
  EXPECT_EQ(stage->Parent(), nullptr);
  EXPECT_TRUE(Near(stage->Position(), {1, 2, 0}));
  w.stageSet->Des();
  w.Frame();
  EXPECT_TRUE(stage.IsNone());
  w.stageSet->Des();  // the remembered stage is gone: nothing happens
  w.Frame();
  // A number past the catalogue is one error line, and no stage.
  w.ClearLog();
  w.gm->stageNum = 5;
  w.stageSet->StageIns();
  EXPECT_TRUE(w.Events("stage").empty());
  EXPECT_EQ(w.Events("log").size(), 1u);
}

// A stage read on first use, counting its parses.
class CountingStage : public TemplateSource {
 public:
  Loaded Load() override {
    if (!root_) {
      ++parses;
      auto root = std::make_shared<TemplateNode>();
      root->name = "Counted";
      root->Child("ClearMesseage").scale = {0, 0, 0};
      root->Child("GameOverMesseage").scale = {0, 0, 0};
      root_ = root;
    }
    return {root_, {}};
  }
  void Prepare(Renderer*) override { Load(); }
  void Release() override { root_.reset(); }
  int parses = 0;

 private:
  std::shared_ptr<const TemplateNode> root_;
};

// The finger goes down on a stage button one frame or more before it lifts: the stage is
// read then, so that the frame of the click, which makes it live, parses nothing.
TEST(StageSelect, AStageIsReadWhileItsButtonIsPressed) {
  Grid g(1);
  auto source = std::make_shared<CountingStage>();
  g.w.stageSet->stages.emplace_back(source);
  g.w.stageSet->stages.erase(g.w.stageSet->stages.begin());
  g.w.gm->StageSelect();
  g.w.Frame();
  const auto corners =
      g.w.stageSelect->StageButtons()[0]->Object().GetBehaviour<UiRect>()->ScreenCorners();
  const Vec2 at = (corners[0] + corners[2]) * 0.5f;
  g.w.Frame({at, true, true, false});
  EXPECT_EQ(source->parses, 1);
  EXPECT_TRUE(g.w.Events("stage").empty());
  g.w.Frame({at, false, true, false});
  g.w.Frame({at, false, false, true});
  ASSERT_EQ(g.w.Events("stage").size(), 1u);
  EXPECT_EQ(source->parses, 1);
  // Only the live stage stays read: back to the grid, it goes.
  g.w.gm->StageSelect();
  g.w.Frame();
  EXPECT_EQ(source->parses, 1);
  g.w.stageSelect->StageButtons()[0]->Click();
  EXPECT_EQ(source->parses, 2);
}

}  // namespace
}  // namespace hk::test
