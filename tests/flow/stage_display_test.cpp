// The bundled game's in-stage display: the objective after a miss and the hint picture after
// two, in the device's language, as the log shows them.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "tests/flow/FlowRun.hpp"

namespace hk::flowtest {
namespace {

// From the title: stage 2 missed twice with the sock, then started again once the
// interstitial has closed.
const std::string kTwoMisses =
    std::string("wait 1\ntapobj SkipButton\nwait 0.5\ntapobj StartButton\nwait 0.5\n") +
    "tapobj StageButton2\nwait 0.5\n" + kSockTwice + "wait 1.5\ntapobj RetryButton\nwait 0.5\n";

using StageDisplay = DataDirTest;

TEST_F(StageDisplay, TwoMissesBringTheObjectiveInTheDevicesLanguageThenTheHintPicture) {
  const std::pair<std::string, std::string> cases[] = {{"fr", "Feed the hungry dog"},
                                                       {"en-GB", "Feed the hungry dog"},
                                                       {"ja", "いぬに ごはんを あげよう"}};
  for (const auto& [lang, objective] : cases) {
    SCOPED_TRACE(lang);
    fs::remove_all(data_);
    fs::create_directories(data_);
    app::RunOptions o;
    o.content = flowtest::FlowContent();
    o.dataDir = data_;
    o.lang = lang;
    // Stage 1 first, which unlocks stage 2.
    o.script = std::string("wait 1\ntapobj SkipButton\nwait 0.5\ntapobj StartButton\nwait 0.5\n") +
               "tapobj StageButton1\nwait 0.5\ntapobj Key\nwait 1.5\ndragobj Key Door 0.5\n" +
               "wait 4.5\ntapobj ClearTitleButton\n" + kTwoMisses;
    o.scriptName = "two-misses.script";
    std::vector<std::string> log;
    const app::RunResult r =
        app::RunGame(o, [&log](std::string_view line) { log.emplace_back(line); });
    ASSERT_EQ(r.exitCode, 0) << r.error;
    std::vector<std::string> shown;  // the display's texts and the hint picture, in order
    for (const auto& line : log) {
      const auto j = nlohmann::json::parse(line);
      if (j["ev"] == "text" && (j["obj"] == "StageLabel" || j["obj"] == "ObjectiveLabel"))
        shown.push_back(j["obj"].get<std::string>() + " " + j["text"].get<std::string>());
      if (j["ev"] == "miss") shown.push_back("miss");
      if (j["ev"] == "active" && j["obj"] == "HintPicture")
        shown.push_back(std::string("hint ") + (j["on"].get<bool>() ? "on" : "off"));
    }
    const std::vector<std::string> expected = {
        "StageLabel Stage 1",
        "StageLabel Stage 2",
        "miss",
        "ObjectiveLabel " + objective,
        "miss",
        "hint on",
    };
    EXPECT_EQ(shown, expected);
  }
}

}  // namespace
}  // namespace hk::flowtest
