// The flow on the edges of its content: optional designer references that it uses
// only when set, and save-file problems, which the event log must carry.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "save/SaveData.hpp"
#include "tests/core/MainScene.hpp"

namespace hk::test {
namespace {

// A main scene with a two-stage catalogue, started and on the stage select.
struct Flow {
  MainScene w;

  Flow() {
    w.AddStage("StageA");
    w.AddStage("StageB");
    w.Frame();
    w.gm->Title();
    w.Frame();
  }
};

// The logo is not a required field, and the start-up shows it only when it is set; the
// completion must then still hand over to the title, the opening and the music.
TEST(FlowEdges, ACompletionWithoutALogoStillEndsOnTheTitle) {
  Flow f;
  f.w.gm->logo = nullptr;
  f.w.gm->StageButtonSelect(1);
  f.w.Run(2.1);
  f.w.gm->GameClear();
  f.w.Run(1.1);
  f.w.ClearLog();
  f.w.gm->NextButton();
  f.w.Run(6.05);
  EXPECT_FALSE(f.w.comp->ActiveSelf());
  EXPECT_TRUE(f.w.title->ActiveSelf());
  EXPECT_TRUE(f.w.opening->skipButton->ActiveSelf()) << "the opening restarted";
  f.w.Run(2);
  const auto bgm = f.w.Events("bgm");
  ASSERT_EQ(bgm.size(), 2u);
  EXPECT_EQ(bgm[1]["name"], "ドタバタ行進");
  EXPECT_TRUE(f.w.Events("log").empty()) << f.w.Events("log")[0].dump();
}

// The album panel is not required either: a scene without one must not fail its buttons.
TEST(FlowEdges, AnAlbumButtonWithoutAnAlbumPanelDoesNotFail) {
  Flow f;
  f.w.ui->albumUI = nullptr;
  EXPECT_NO_THROW(f.w.ui->AlbumUIShow());
  EXPECT_NO_THROW(f.w.ui->AlbumHide());
}

// A save file that cannot be used, or a save that cannot be written, is a line of the error
// log, and the event log of a run carries every such line.
TEST(FlowEdges, SaveFileProblemsReachTheEventLog) {
  struct Case {
    const char* name;
    std::function<void(const std::filesystem::path& dir)> spoil;
  };
  const Case cases[] = {
      {"unreadable file",
       [](const std::filesystem::path& dir) { std::ofstream(dir / "SaveData") << "garbage!"; }},
      {"unwritable folder",
       [](const std::filesystem::path& dir) {
         std::filesystem::remove_all(dir);
         std::ofstream(dir) << "a file where the folder should be";
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MainScene w;
    c.spoil(w.data.Path());
    w.AddStage("StageA");
    w.Frame();
    w.gm->Title();
    w.Frame();  // the grid reads the record
    w.gm->StageButtonSelect(0);
    w.Run(2.1);
    w.gm->GameClear();  // and the clear saves it
    w.Frame();
    ASSERT_FALSE(w.platform.errors.empty());
    const auto logs = w.Events("log");
    ASSERT_EQ(logs.size(), w.platform.errors.size());
    for (size_t i = 0; i < logs.size(); ++i) EXPECT_EQ(logs[i]["msg"], w.platform.errors[i]);
  }
}

}  // namespace
}  // namespace hk::test
