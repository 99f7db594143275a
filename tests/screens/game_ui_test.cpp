// The in-stage display by language and miss count, and the album of cleared stages.
#include <gtest/gtest.h>

#include "save/SaveData.hpp"
#include "screens/Album.hpp"
#include "screens/GameUI.hpp"
#include "tests/core/MainScene.hpp"

namespace hk::test {
namespace {

// Each picture gets its own name, so that a test can tell which one is on show.
SpriteRef Picture(const std::string& name) {
  return SpriteRef::Shape(name, SpriteAsset::Shape::Rect, 10, 10, {1, 1, 1, 1});
}

// The display on the canvas, as the bundled game lays it out, for a catalogue of two stages.
struct Display {
  MainScene w;
  // The scene in `w` owns the display and the hint object; these pointers last only as long as it
  // does.
  GameUI* ui = nullptr;
  SceneObject* hint = nullptr;
  std::vector<SpriteRef> hints = {Picture("hint_1"), Picture("hint_2")};
  std::vector<SpriteRef> stages = {Picture("stage_1"), Picture("stage_2")};

  explicit Display(const std::string& language) {
    // The language is set before the display exists, so it is in place whenever the display first
    // reads it.
    w.platform.SetLanguage(language);
    w.AddStage("Stage1");
    w.AddStage("Stage2");
    SpriteManager& sprites = *SpriteManager::Instance();
    // Hints, stage pictures and both objective lists share one index, the stage number from 0.
    // Entry 1 of each belongs to the stage the player knows as "Stage 2".
    sprites.hintSprite = hints;
    sprites.stageSprite = stages;
    auto& info = w.scene.CreateObject("StageInfo", w.canvas);
    ui = &info.AddBehaviour<GameUI>();
    ui->stageText = &Text("StageLabel", info);
    ui->objectiveText = &Text("ObjectiveLabel", info);
    ui->stageStartText = &Text("BannerStage", info);
    ui->stageObjectiveText = &Text("BannerObjective", info);
    ui->stageImage = &w.scene.CreateObject("StagePicture", &info).AddBehaviour<UiImage>();
    hint = &w.scene.CreateObject("HintPicture", &info);
    hint->SetActive(false);
    hint->SetLogActive(true);
    ui->hintImage = &hint->AddBehaviour<UiImage>();
    ui->objectiveJp = {"ドアをあけよう", "いぬにごはんを"};
    ui->objectiveEng = {"Open the door", "Feed the dog"};
    // The first frame runs only once the texts, pictures and objectives are all wired up.
    w.Frame();
  }
  UiText& Text(const std::string& name, SceneObject& parent) {
    auto& obj = w.scene.CreateObject(name, &parent);
    obj.SetLogActive(true);
    return obj.AddBehaviour<UiText>();
  }
  // Sets the game manager's numbers directly, with no stage started and no miss played, then runs
  // one frame so that the display picks them up. `stage` counts from 0.
  void Show(int stage, int misses) {
    w.gm->stageNum = stage;
    w.gm->stageMiss = misses;
    w.Frame();
  }
};

TEST(GameUI, TheObjectiveFollowsTheFirstMissAndTheHintPictureTheSecondInTheDevicesLanguage) {
  struct Case {
    std::string language;
    bool japanese;
  };
  // "jav" must not pass for Japanese, so comparing only the first two letters would be wrong,
  // while "ja-JP" and the full word "Japanese" must pass. Other languages fall back to English.
  const Case languages[] = {{"ja", true},  {"ja-JP", true},  {"Japanese", true}, {"en", false},
                            {"fr", false}, {"fr-CA", false}, {"jav", false}};
  for (const Case& c : languages)
    for (int misses : {0, 1, 2}) {
      SCOPED_TRACE(c.language + ", " + std::to_string(misses) + " misses");
      // A new display for each pair, so nothing carries over from a lower miss count.
      Display d(c.language);
      d.Show(1, misses);
      // The steps add up: no miss shows nothing, one shows the objective, and two keep the
      // objective and add the hint picture.
      const std::string objective =
          misses < 1 ? "" : (c.japanese ? "いぬにごはんを" : "Feed the dog");
      EXPECT_EQ(d.ui->objectiveText->text, objective);
      EXPECT_EQ(d.ui->stageObjectiveText->text, objective);
      EXPECT_EQ(d.hint->ActiveSelf(), misses >= 2);
      if (misses >= 2) {
        EXPECT_EQ(d.ui->hintImage->sprite, d.hints[1]);
      }
      // The stage label is the same in every language tested; only the objective is translated.
      EXPECT_EQ(d.ui->stageText->text, "Stage 2");
      EXPECT_EQ(d.ui->stageStartText->text, "Stage 2");
      EXPECT_EQ(d.ui->stageImage->sprite, d.stages[1]);
    }
}

TEST(GameUI, TheFirstStageIsNumberOneAndAFreshAttemptRemovesObjectiveAndHint) {
  Display d("fr");
  EXPECT_EQ(d.ui->stageText->text, "Stage 1");
  d.Show(0, 2);
  EXPECT_EQ(d.ui->objectiveText->text, "Open the door");
  EXPECT_EQ(d.ui->hintImage->sprite, d.hints[0]);
  // Drops the events of the earlier frames, so the counts below cover only the change from two
  // misses to none.
  d.w.ClearLog();
  d.Show(0, 0);
  EXPECT_FALSE(d.hint->ActiveSelf());
  EXPECT_EQ(d.ui->objectiveText->text, "");
  // What the player reads reaches the log, once per change.
  const auto texts = d.w.Events("text");
  // Two events, because the objective stands both in the label and in the banner. The stage texts
  // stay "Stage 1" and log nothing.
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0]["obj"], "ObjectiveLabel");
  EXPECT_EQ(texts[0]["text"], "");
  EXPECT_EQ(d.w.Events("active").at(0)["obj"], "HintPicture");
  // The same state again must add no event, so the count stays at 2.
  d.Show(0, 0);
  EXPECT_EQ(d.w.Events("text").size(), 2u);
}

// The album panel of a three-stage catalogue with its frames and the large picture.
struct AlbumPanel {
  MainScene w;
  Album* album = nullptr;
  SceneObject* large = nullptr;
  std::vector<SpriteRef> clears = {Picture("clear_1"), Picture("clear_2"), Picture("clear_3")};
  SpriteRef locked = Picture("locked");

  AlbumPanel() {
    for (int i = 0; i < 3; ++i) w.AddStage("Stage" + std::to_string(i));
    SpriteManager::Instance()->clearSprite = clears;
    SceneObject& panel = *w.ui->albumUI;
    album = &panel.AddBehaviour<Album>();
    album->parent = &w.scene.CreateObject("Grid", &panel);
    auto frame = std::make_shared<TemplateNode>();
    frame->name = "AlbumFrame";
    // Shown() reads the frame's image and TapFrame() clicks its button, so the template needs
    // both.
    frame->Add<UiRect>().Add<UiImage>().Add<ScreenButton>();
    album->frame = ObjectTemplate(frame);
    album->locked = locked;
    large = &w.scene.CreateObject("LargePicture", &panel);
    large->SetActive(false);
    album->large = &large->AddBehaviour<UiImage>();
    w.Frame();
  }
  void Open() {
    w.ui->AlbumUIShow();
    w.Frame();
  }
  // The pictures in frame order, so that position i stands for stage i.
  std::vector<SpriteRef> Shown() const {
    std::vector<SpriteRef> out;
    for (const auto& f : album->Frames()) out.push_back(f->GetBehaviour<UiImage>()->sprite);
    return out;
  }
  // Clicks the button directly, without a pointer or a frame. `i` is not checked, so the frames
  // must exist already.
  void TapFrame(int i) { album->Frames()[i]->GetBehaviour<ScreenButton>()->Click(); }
};

TEST(Album, ClearedStagesShowTheirPictureAndOpenItLargeTheOthersStayLocked) {
  AlbumPanel a;
  // The record is filled before the album opens, as opening is when its pictures are brought up to
  // date.
  SaveData::Instance().stageClear = {true, false, true};
  a.Open();
  ASSERT_EQ(a.album->Frames().size(), 3u);
  // Names count from 1, so the frame at index 1 is "AlbumFrame2".
  EXPECT_EQ(a.album->Frames()[1]->Name(), "AlbumFrame2");
  EXPECT_EQ(a.album->Frames()[0]->Parent(), a.album->parent.Get());
  // A picture is picked by stage, not by how many are cleared: the third frame shows the third
  // picture although only two stages are cleared.
  EXPECT_EQ(a.Shown(), (std::vector<SpriteRef>{a.clears[0], a.locked, a.clears[2]}));

  a.TapFrame(1);
  EXPECT_FALSE(a.large->ActiveSelf());
  a.TapFrame(2);
  EXPECT_TRUE(a.large->ActiveSelf());
  EXPECT_EQ(a.album->large->sprite, a.clears[2]);
  a.album->CloseLarge();
  EXPECT_FALSE(a.large->ActiveSelf());
}

TEST(Album, AClearMadeSinceShowsTheNextTimeTheAlbumOpens) {
  AlbumPanel a;
  a.Open();
  // Holds only if the record starts with no clears, though SaveData is a shared instance that
  // other tests fill.
  EXPECT_EQ(a.Shown(), (std::vector<SpriteRef>(3, a.locked)));
  // Tapping a locked frame must leave nothing behind: the large picture has to be closed still
  // when the album opens again with this stage cleared.
  a.TapFrame(0);
  a.w.ui->AlbumHide();
  a.w.Frame();
  // A short record from an older build: the stages past it read as not cleared.
  SaveData::Instance().stageClear = {true};
  a.Open();
  // Still three pictures, not six: opening again must not add a second set of frames.
  EXPECT_EQ(a.Shown(), (std::vector<SpriteRef>{a.clears[0], a.locked, a.locked}));
  EXPECT_FALSE(a.large->ActiveSelf());
}

}  // namespace
}  // namespace hk::test
