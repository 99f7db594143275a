// The bundled game played from its own scripts, as a first-time player would: every screen in
// turn, the stage records, the saves and the music, then what the save file says afterwards.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "app/Runner.hpp"
#include "save/SaveData.hpp"
#include "tests/flow/FlowRun.hpp"

namespace hk {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

using flowtest::ReadText;

// What the flow is judged by: screens shown and hidden, stages, results, saves, music, and
// any error line (none is expected). Effects and clips are left out.
bool Interesting(const Json& record) {
  static const char* const kKinds[] = {"active", "stage",    "clear", "miss",
                                       "save",   "complete", "bgm",   "log"};
  const std::string ev = record.value("ev", "");
  for (const char* kind : kKinds)
    if (ev == kind) return true;
  return false;
}

class FirstPlayTest : public flowtest::DataDirTest {
 protected:
  // The interesting records of one run on the bundled content, without frame and time.
  std::vector<std::string> Play(const std::string& script, const std::string& name) {
    app::RunOptions o;
    o.content = flowtest::FlowContent();
    o.dataDir = data_;
    o.script = script;
    o.scriptName = name;
    std::vector<std::string> story;
    const app::RunResult r = app::RunGame(o, [&story](std::string_view line) {
      Json record = Json::parse(line);
      if (!Interesting(record)) return;
      record.erase("frame");
      record.erase("t");
      story.push_back(record.dump());
    });
    EXPECT_EQ(r.exitCode, 0) << r.error;
    return story;
  }

  std::vector<std::string> PlayFile(const std::string& file) {
    return Play(flowtest::FlowScript(file), file);
  }
};

// From the title's start button to the stage-select grid, then a tap on one stage button.
std::string PickStage(int number) {
  return "wait 0.5\ntapobj StartButton\nwait 0.5\ntapobj StageButton" + std::to_string(number) +
         "\nwait 0.5\n";
}

TEST_F(FirstPlayTest, BothStagesWithAMissAndARetryEndInTheCompletionAndAreSaved) {
  const std::vector<std::string> expected = {
      // Start-up: the title music, the logo and the title; the skip hides the logo and shows
      // the title picture.
      R"({"ev":"bgm","name":"ドタバタ行進"})",
      R"({"ev":"active","obj":"Logo","on":true})",
      R"({"ev":"active","obj":"TitlePanel","on":true})",
      R"({"ev":"active","obj":"Logo","on":false})",
      R"({"ev":"active","obj":"TitlePicture","on":true})",
      R"({"ev":"active","obj":"SkipButton","on":false})",
      // Start: the grid; stage button 1 starts stage 1 under its banner.
      R"({"ev":"active","obj":"TitlePanel","on":false})",
      R"({"ev":"active","obj":"SelectPanel","on":true})",
      R"({"ev":"active","obj":"SelectPanel","on":false})",
      R"({"ev":"active","obj":"StageStartBanner","on":true})",
      R"({"ev":"stage","n":0})",
      // Stage 1 is the tutorial, which offers no hint.
      R"({"ev":"active","obj":"HintButton","on":true})",
      R"({"ev":"active","obj":"HintButton","on":false})",
      R"({"ev":"active","obj":"StageStartBanner","on":false})",
      // The door opens: cleared and saved.
      R"({"ev":"active","obj":"ClearPanel","on":true})",
      R"({"ev":"clear","n":0})",
      R"({"ev":"save","file":"SaveData"})",
      // Next: stage 2, where the sock fails.
      R"({"ev":"active","obj":"ClearPanel","on":false})",
      R"({"ev":"active","obj":"StageStartBanner","on":true})",
      R"({"ev":"stage","n":1})",
      R"({"ev":"active","obj":"HintButton","on":true})",
      R"({"ev":"active","obj":"StageStartBanner","on":false})",
      R"({"ev":"active","obj":"MissPanel","on":true})",
      R"({"ev":"miss","n":1,"missNum":1})",
      // Retry: stage 2 again, where the bone clears it.
      R"({"ev":"active","obj":"MissPanel","on":false})",
      R"({"ev":"active","obj":"StageStartBanner","on":true})",
      R"({"ev":"stage","n":1})",
      R"({"ev":"active","obj":"StageStartBanner","on":false})",
      R"({"ev":"active","obj":"ClearPanel","on":true})",
      R"({"ev":"clear","n":1})",
      R"({"ev":"save","file":"SaveData"})",
      // Next on the last stage: the completion is saved, then shown with its music.
      R"({"ev":"active","obj":"ClearPanel","on":false})",
      R"({"ev":"save","file":"SaveData"})",
      R"({"ev":"bgm","name":"Clear"})",
      R"({"ev":"active","obj":"Completion","on":true})",
      R"({"ev":"complete"})",
      // Back to the title, logo first, whose opening starts over; then its music again.
      R"({"ev":"active","obj":"Completion","on":false})",
      R"({"ev":"active","obj":"Logo","on":true})",
      R"({"ev":"active","obj":"TitlePanel","on":true})",
      R"({"ev":"active","obj":"SkipButton","on":true})",
      R"({"ev":"active","obj":"TitlePicture","on":false})",
      R"({"ev":"bgm","name":"ドタバタ行進"})",
  };
  EXPECT_EQ(PlayFile("first-play.script"), expected);

  // The file the game wrote, decrypted as the next launch will read it.
  ASSERT_TRUE(fs::exists(data_ / "SaveData"));
  std::vector<std::string> problems;
  {
    SaveData::Unload();
    SaveData::SetHost(
        {data_, [&problems](std::string_view line) { problems.emplace_back(line); }, nullptr});
    struct HostReset {
      ~HostReset() {
        SaveData::Unload();
        SaveData::SetHost({});
      }
    } hostReset;
    const SaveData& save = SaveData::Instance();
    ASSERT_GE(save.stageClear.size(), 2u);
    EXPECT_TRUE(save.stageClear[0]);
    EXPECT_TRUE(save.stageClear[1]);
    EXPECT_TRUE(save.clear);
  }
  EXPECT_TRUE(problems.empty()) << problems.front();

  // The next launch builds the grid from that save: stage button 2 now starts stage 2.
  const std::vector<std::string> next = Play(PickStage(2), "second-launch.script");
  EXPECT_NE(std::find(next.begin(), next.end(), R"({"ev":"stage","n":1})"), next.end());
  for (const std::string& record : next) EXPECT_EQ(record.find(R"("ev":"log")"), std::string::npos);
}

// The logo shows first and goes as the opening begins; the start button takes it away at once,
// and a return to the title does not bring it back.
TEST_F(FirstPlayTest, TheLogoHidesAsTheOpeningBeginsOrWhenThePlayerMovesOn) {
  const std::vector<std::string> shownThenHidden = {
      R"({"ev":"active","obj":"Logo","on":true})",
      R"({"ev":"active","obj":"Logo","on":false})",
  };
  auto logo = [](const std::vector<std::string>& story) {
    std::vector<std::string> out;
    std::copy_if(story.begin(), story.end(), std::back_inserter(out), [](const std::string& r) {
      return r.find(R"("obj":"Logo")") != std::string::npos;
    });
    return out;
  };
  EXPECT_EQ(logo(Play("wait 4.4\n", "early.script")),
            std::vector<std::string>{shownThenHidden.front()});
  EXPECT_EQ(logo(Play("wait 4.6\n", "opening.script")), shownThenHidden);
  EXPECT_EQ(logo(Play("wait 1\ntapobj StartButton\nwait 0.5\ntapobj BackButton\nwait 6\n",
                      "back.script")),
            shownThenHidden);
}

TEST_F(FirstPlayTest, OnAFreshSaveOnlyTheFirstStageButtonStartsAStage) {
  const std::vector<std::string> locked = Play(PickStage(2), "locked.script");
  for (const std::string& record : locked)
    EXPECT_EQ(record.find(R"("ev":"stage")"), std::string::npos) << record;
  const std::vector<std::string> open = Play(PickStage(1), "open.script");
  EXPECT_NE(std::find(open.begin(), open.end(), R"({"ev":"stage","n":0})"), open.end());
}

}  // namespace
}  // namespace hk
