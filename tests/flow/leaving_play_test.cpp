// Ways out of a stage on the bundled game: the menu's stage select while the stage's result
// message is showing, and the script line `stage N` from every screen.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "app/Runner.hpp"
#include "core/GM.hpp"
#include "tests/flow/FlowRun.hpp"

namespace hk {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

// From the title to stage 1 with the key in the inventory and dragged onto the door, whose
// clip (1.5 s) ends in the clear message; 1.7 s after the drop the message is still showing.
const char* const kDoorOpened =
    "wait 1\ntapobj SkipButton\nwait 0.5\ntapobj StartButton\nwait 0.5\ntapobj StageButton1\n"
    "wait 0.5\ntapobj Key\nwait 1.5\ndragobj Key Door 0.5\nwait 1.7\n";
// The menu's stage select entry.
const char* const kMenuToSelect = "tapobj OptionButton\ntapobj OptionSelectButton\n";

struct Played {
  std::vector<Json> records;       // without effects, clips and the clock
  std::vector<std::string> clock;  // the same records as written, with their frame and time
  // GM's review and interstitial counters when each clear was recorded.
  std::vector<std::pair<int, int>> countersAtClear;

  std::vector<std::string> Story() const {
    std::vector<std::string> out;
    for (const Json& r : records) out.push_back(r.dump());
    return out;
  }
  size_t Count(std::string_view ev) const {
    size_t n = 0;
    for (const Json& r : records) n += r["ev"] == ev;
    return n;
  }
  // The last shown or hidden state of each panel marked for the log.
  std::map<std::string, bool> Shown() const {
    std::map<std::string, bool> out;
    for (const Json& r : records)
      if (r["ev"] == "active") out[r["obj"]] = r["on"];
    return out;
  }
};

class LeavingPlayTest : public flowtest::DataDirTest {
 protected:
  Played Play(const std::string& script, int exitCode = 0, std::string* error = nullptr) {
    app::RunOptions o;
    o.content = flowtest::FlowContent();
    o.dataDir = data_;
    o.script = script;
    o.scriptName = "t.script";
    Played run;
    const app::RunResult r = app::RunGame(o, [&run](std::string_view line) {
      Json record = Json::parse(line);
      const std::string ev = record["ev"];
      if (ev == "se" || ev == "anim") return;
      if (ev == "clear") {
        const Ref<GM> gm = GM::Instance();
        run.countersAtClear.emplace_back(gm->ReviewNum(), gm->PlayCount());
      }
      run.clock.emplace_back(line);
      record.erase("frame");
      record.erase("t");
      run.records.push_back(record);
    });
    EXPECT_EQ(r.exitCode, exitCode) << r.error;
    if (error) *error = r.error;
    return run;
  }
};

TEST_F(LeavingPlayTest, ASolvedStageLeftDuringItsClearMessageIsStillClearedAndSaved) {
  const Played run =
      Play(std::string(kDoorOpened) + kMenuToSelect + "wait 3\ntapobj StageButton2\nwait 0.5\n");
  const std::vector<std::string> expected = {
      // The camera fits the screen (a 9:16 one keeps its size), then every stage start and
      // every way back to the stage select pans it home.
      R"({"ev":"camera","x":0,"size":5})",
      R"({"ev":"bgm","name":"ドタバタ行進"})",
      R"({"ev":"active","obj":"Logo","on":true})",
      R"({"ev":"active","obj":"TitlePanel","on":true})",
      // The advertisements are set up at start.
      R"({"ev":"ad","kind":"setup","action":"check","ok":true})",
      R"({"ev":"ad","kind":"banner","action":"request"})",
      R"({"ev":"ad","kind":"banner","action":"show"})",
      R"({"ev":"ad","kind":"interstitial","action":"request"})",
      R"({"ev":"ad","kind":"rewarded","action":"request"})",
      R"({"ev":"text","obj":"StageLabel","text":"Stage 1"})",
      R"({"ev":"active","obj":"Logo","on":false})",
      R"({"ev":"active","obj":"TitlePicture","on":true})",
      R"({"ev":"active","obj":"SkipButton","on":false})",
      R"({"ev":"active","obj":"TitlePanel","on":false})",
      R"({"ev":"active","obj":"SelectPanel","on":true})",
      R"({"ev":"active","obj":"SelectPanel","on":false})",
      R"({"ev":"active","obj":"StageStartBanner","on":true})",
      R"({"ev":"stage","n":0})",
      // The tutorial offers no hint.
      R"({"ev":"active","obj":"HintButton","on":true})",
      R"({"ev":"active","obj":"HintButton","on":false})",
      R"({"ev":"camera","x":0,"size":5})",
      R"({"ev":"active","obj":"StageStartBanner","on":false})",
      // The menu opens over the clear message; its stage select entry leaves the stage, which
      // is recorded as cleared, without the clear screen.
      R"({"ev":"active","obj":"OptionPanel","on":true})",
      R"({"ev":"clear","n":0})",
      R"({"ev":"save","file":"SaveData"})",
      R"({"ev":"active","obj":"SelectPanel","on":true})",
      R"({"ev":"active","obj":"OptionPanel","on":false})",
      R"({"ev":"camera","x":0,"size":5})",
      // Stage button 2 is unlocked.
      R"({"ev":"active","obj":"SelectPanel","on":false})",
      R"({"ev":"active","obj":"StageStartBanner","on":true})",
      R"({"ev":"stage","n":1})",
      R"({"ev":"active","obj":"HintButton","on":true})",
      R"({"ev":"text","obj":"StageLabel","text":"Stage 2"})",
      R"({"ev":"camera","x":0,"size":5})",
  };
  EXPECT_EQ(run.Story(), expected);
  const std::vector<std::pair<int, int>> untouched = {{GM::kReviewEvery, GM::kInterEveryPlays}};
  EXPECT_EQ(run.countersAtClear, untouched) << "the review and interstitial counters";

  // The next launch reads the clear from the save file.
  const Played next =
      Play("wait 0.5\ntapobj StartButton\nwait 0.5\ntapobj StageButton2\nwait 0.5\n");
  const std::vector<std::string> story = next.Story();
  EXPECT_NE(std::find(story.begin(), story.end(), R"({"ev":"stage","n":1})"), story.end());
}

TEST_F(LeavingPlayTest, AStageLeftDuringItsMissMessageRecordsNothing) {
  // The sock on the dog's head: its clip (1 s) ends in the miss message, with input free.
  const Played run = Play(std::string("stage 1\nwait 2.5\ntapobj Sock\nwait 1.5\n") +
                          "dragobj Sock Head 0.5\nwait 1.2\n" + kMenuToSelect + "wait 3\n");
  EXPECT_EQ(run.Count("miss"), 0u);
  EXPECT_EQ(run.Count("clear"), 0u);
  EXPECT_EQ(run.Count("save"), 0u);
  EXPECT_EQ(run.Count("log"), 0u);
  EXPECT_TRUE(run.Shown().at("SelectPanel"));
  EXPECT_EQ(run.Shown().count("MissPanel"), 0u);
}

// `stage 1` from each screen, then stage 2 solved with the bone.
TEST_F(LeavingPlayTest, TheStageLineLeavesEveryScreenAsStageButtonTwoWould) {
  const std::pair<const char*, std::string> screens[] = {
      {"before the first frame", ""},
      {"the title", "wait 1\ntapobj SkipButton\nwait 0.5\n"},
      {"the stage select", "wait 0.5\ntapobj StartButton\nwait 0.5\n"},
      {"under a stage's banner", "stage 0\nwait 0.5\n"},
      {"a live stage", "stage 1\nwait 2.5\n"},
      {"the menu over a stage", "stage 0\nwait 2.5\ntapobj OptionButton\nwait 0.5\n"},
      {"a clear's message", kDoorOpened},
      {"the clear screen", std::string(kDoorOpened) + "wait 2.7\n"},
      {"the miss screen",
       "stage 1\nwait 2.5\ntapobj Sock\nwait 1.5\ndragobj Sock Head 0.5\nwait 4.5\n"},
  };
  for (const auto& [name, before] : screens) {
    SCOPED_TRACE(name);
    fs::remove_all(data_ / "SaveData");
    const Played run =
        Play(before + "stage 1\nwait 2.5\ntapobj Bone\nwait 1.5\ndragobj Bone Head 0.5\nwait 3\n");
    EXPECT_EQ(run.Count("log"), 0u) << "the new stage finds its own messages";
    const auto shown = run.Shown();
    for (const char* panel : {"TitlePanel", "OptionPanel", "MissPanel", "SelectPanel"})
      EXPECT_FALSE(shown.count(panel) && shown.at(panel)) << panel;
    // The bone clears stage 2, with its message, then the clear screen.
    const std::vector<std::string> story = run.Story();
    ASSERT_GE(story.size(), 3u);
    const std::vector<std::string> end(story.end() - 3, story.end());
    const std::vector<std::string> cleared = {
        R"({"ev":"active","obj":"ClearPanel","on":true})",
        R"({"ev":"clear","n":1})",
        R"({"ev":"save","file":"SaveData"})",
    };
    EXPECT_EQ(end, cleared);
  }
}

TEST_F(LeavingPlayTest, OnTheFirstLineTheStageStartsOnceTheGameHasStarted) {
  const Played run = Play("stage 0\nwait 0.1\n");
  const std::vector<std::string> expected = {
      // Frame 1: the on-start steps fit the camera, open the title and set up the
      // advertisements; then the menu's stage select; then the button.
      R"({"frame":1,"t":0.025,"ev":"camera","x":0,"size":5})",
      R"({"frame":1,"t":0.025,"ev":"bgm","name":"ドタバタ行進"})",
      R"({"frame":1,"t":0.025,"ev":"active","obj":"Logo","on":true})",
      R"({"frame":1,"t":0.025,"ev":"active","obj":"TitlePanel","on":true})",
      R"({"frame":1,"t":0.025,"ev":"ad","kind":"setup","action":"check","ok":true})",
      R"({"frame":1,"t":0.025,"ev":"ad","kind":"banner","action":"request"})",
      R"({"frame":1,"t":0.025,"ev":"ad","kind":"banner","action":"show"})",
      R"({"frame":1,"t":0.025,"ev":"ad","kind":"interstitial","action":"request"})",
      R"({"frame":1,"t":0.025,"ev":"ad","kind":"rewarded","action":"request"})",
      R"({"frame":1,"t":0.025,"ev":"text","obj":"StageLabel","text":"Stage 1"})",
      R"({"frame":2,"t":0.050,"ev":"active","obj":"TitlePanel","on":false})",
      R"({"frame":2,"t":0.050,"ev":"active","obj":"SelectPanel","on":true})",
      R"({"frame":3,"t":0.075,"ev":"active","obj":"SelectPanel","on":false})",
      R"({"frame":3,"t":0.075,"ev":"active","obj":"StageStartBanner","on":true})",
      R"({"frame":3,"t":0.075,"ev":"stage","n":0})",
      R"({"frame":3,"t":0.075,"ev":"active","obj":"HintButton","on":true})",
      R"({"frame":3,"t":0.075,"ev":"active","obj":"HintButton","on":false})",
  };
  EXPECT_EQ(run.clock, expected);
}

TEST_F(LeavingPlayTest, AStagePastTheCatalogueStopsTheRunAtItsLine) {
  std::string error;
  const Played run = Play("wait 0.1\nstage 2\nwait 1\n", 2, &error);
  EXPECT_EQ(error, "t.script:2: no stage 2 in a catalogue of 2 (the first is 0)");
  EXPECT_EQ(run.Count("stage"), 0u);
}

}  // namespace
}  // namespace hk
