// The game reads a stage's file when the stage is about to start: the stage after a clear
// and the one after a miss are read while the result screen shows, and a stage file that
// cannot be used is logged when its stage starts, while the game goes on.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "tests/flow/FlowRun.hpp"

namespace hk {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

class StageOnFirstUseTest : public flowtest::DataDirTest {
 protected:
  // The stage, clear, miss, complete and log records of a run, in order.
  std::vector<std::string> Play(const fs::path& content, const std::string& script,
                                const std::function<void(const Json&)>& onRecord = {}) {
    app::RunOptions o;
    o.content = content;
    o.dataDir = data_;
    o.script = script;
    o.scriptName = "test.script";
    std::vector<std::string> story;
    const app::RunResult r = app::RunGame(o, [&](std::string_view line) {
      Json record = Json::parse(line);
      if (onRecord) onRecord(record);
      const std::string ev = record.value("ev", "");
      if (ev != "stage" && ev != "clear" && ev != "miss" && ev != "complete" && ev != "log") return;
      record.erase("frame");
      record.erase("t");
      story.push_back(record.dump());
    });
    EXPECT_EQ(r.exitCode, 0) << r.error;
    return story;
  }
};

testcontent::Catalogue FirstTwo(const testcontent::Catalogue& stages) {
  return {stages.begin(), stages.begin() + 2};
}

// Stage 2's file goes as soon as stage 1 is cleared: Next, the miss, Retry and the clear all
// play from the tree read while the clear screen showed, so no start read the file.
TEST_F(StageOnFirstUseTest, TheNextStageIsReadWhileTheResultScreenShows) {
  const testcontent::ContentCopy copy("ahead", std::nullopt, FirstTwo);
  const fs::path second = copy.Path() / "stages/02-hungry-dog.json";
  ASSERT_TRUE(fs::exists(second));
  const std::vector<std::string> story =
      Play(copy.Path(), flowtest::FlowScript("first-play.script"), [&](const Json& record) {
        if (record.value("ev", "") == "clear" && record.value("n", -1) == 0) fs::remove(second);
      });
  const std::vector<std::string> expected = {
      R"({"ev":"stage","n":0})", R"({"ev":"clear","n":0})",
      R"({"ev":"stage","n":1})", R"({"ev":"miss","missNum":1,"n":1})",
      R"({"ev":"stage","n":1})", R"({"ev":"clear","n":1})",
      R"({"ev":"complete"})",
  };
  EXPECT_EQ(story, expected);
}

TEST_F(StageOnFirstUseTest, ABadStageFileIsLoggedWhenItsStageStartsAndTheGameGoesOn) {
  const testcontent::ContentCopy copy("badstage", std::nullopt, FirstTwo);
  std::ofstream(copy.Path() / "stages/01-key-door.json", std::ios::trunc)
      << R"({"name": "Stage1", "children": [{"name": "Pot", "sprite": {"image": "s01_pott"}},
             {"name": "Door", "hitBox": {"size": 3}}]})";
  const std::vector<std::string> story = Play(copy.Path(),
                                              "wait 1\ntapobj SkipButton\nwait 0.5\n"
                                              "tapobj StartButton\nwait 0.5\n"
                                              "tapobj StageButton1\nwait 3\n");
  ASSERT_EQ(story.size(), 2u) << ::testing::PrintToString(story);
  EXPECT_NE(story[0].find("stages/01-key-door.json: /children/0/sprite/image: no sprite "
                          "\\\"s01_pott\\\" in sprites/"),
            std::string::npos)
      << story[0];
  EXPECT_NE(story[1].find("stages/01-key-door.json: /children/1/hitBox/size: expected [x, y]"),
            std::string::npos)
      << story[1];
}

}  // namespace
}  // namespace hk
