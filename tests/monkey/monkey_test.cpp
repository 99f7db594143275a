// The monkey's checks, each made to fire on a stage built for it, and the script a fault
// leaves replaying to the same frame.
#include "app/Monkey.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/Runner.hpp"
#include "engine/base/EventLog.hpp"
#include "engine/content/Content.hpp"
#include "engine/scene/Scene.hpp"
#include "platform/headless/HeadlessPlatform.hpp"
#include "save/SaveData.hpp"
#include "save/StringEncryptor.hpp"
#include "tests/ContentCopy.hpp"
#include "tests/save/SaveTestSupport.hpp"

namespace hk {
namespace {

namespace fs = std::filesystem;

// The bundled content with tests/monkey/content laid over it and the given catalogue.
fs::path MonkeyContent(const std::string& name, const testcontent::Catalogue& stages) {
  static std::vector<std::unique_ptr<testcontent::ContentCopy>> copies;
  copies.push_back(std::make_unique<testcontent::ContentCopy>(
      "monkey_" + name, fs::path(HK_SOURCE_DIR "/tests/monkey/content"),
      [&stages](const testcontent::Catalogue&) { return stages; }));
  return copies.back()->Path();
}

app::LoadedGame Load(const fs::path& dir) {
  app::LoadedGame l = app::LoadGame(dir);
  EXPECT_TRUE(l.Ok()) << l.error;
  return l;
}

class MonkeyTest : public ::testing::Test {
 protected:
  app::MonkeyPlayOptions Options(const fs::path& content, double seconds) {
    app::MonkeyPlayOptions o;
    o.seed = 1;
    o.seconds = seconds;
    o.content = content;
    o.dataDir = FreshData();
    return o;
  }
  fs::path FreshData() {
    dirs_.push_back(std::make_unique<savetest::TempDir>());
    return dirs_.back()->Path();
  }
  std::vector<std::unique_ptr<savetest::TempDir>> dirs_;
};

TEST_F(MonkeyTest, TheLimitOnBlockedInputIsTheLongestClipOfTheContentAndAPickUp) {
  // logo_show, the title's, is the bundled content's longest.
  EXPECT_DOUBLE_EQ(app::LongestClipSeconds(*Load(HK_SOURCE_DIR "/content").content), 4.5);
  savetest::TempDir dir;
  fs::create_directories(dir.Path() / "clips");
  savetest::WriteFile(dir.Path() / "clips/a.json",
                      "// a comment\n{\"length\": 7.25, \"tracks\": []}");
  savetest::WriteFile(dir.Path() / "clips/b.json", "{\"length\": 2}");
  Content clips(dir.Path());
  clips.LoadAssets();
  EXPECT_DOUBLE_EQ(app::LongestClipSeconds(clips), 7.25);
}

// A lever whose clip never gives input back: the monkey taps it and the block check fires
// once the stretch outlasts the limit, and the same script replayed stops at the same frame.
TEST_F(MonkeyTest, AClipThatNeverEndsTripsTheBlockCheckAndItsScriptReplaysToIt) {
  const fs::path dir = MonkeyContent("block", {"monkey/stuck-lever.json"});
  const app::LoadedGame l = Load(dir);
  const auto options = Options(dir, 120);
  const app::MonkeyResult r = app::PlayMonkey(*l.content, *l.main, options);
  ASSERT_TRUE(r.fault) << "no fault in " << r.simulated << " s";
  EXPECT_NE(r.fault->what.find("input blocked"), std::string::npos) << r.fault->what;
  EXPECT_NE(r.fault->what.find("5.900 s"), std::string::npos) << r.fault->what;
  EXPECT_EQ(r.stages, std::set<int>{0});

  const std::string script = app::FaultScript(options, r);
  const app::MonkeyResult again = app::ReplayChecked(*l.content, *l.main, Options(dir, 0), script);
  ASSERT_TRUE(again.fault);
  EXPECT_EQ(again.fault->frame, r.fault->frame);
  EXPECT_EQ(again.fault->what, r.fault->what);
}

// A clip event the stage cannot serve writes an error line: a fault at its frame, and
// `hitokoma run` on the fault's script logs that line at the same frame.
TEST_F(MonkeyTest, AnErrorLineIsAFaultAndTheRunnerReplaysItAtTheSameFrame) {
  const fs::path dir = MonkeyContent("error", {"monkey/shake-nothing.json"});
  const app::LoadedGame l = Load(dir);
  const auto options = Options(dir, 120);
  const app::MonkeyResult r = app::PlayMonkey(*l.content, *l.main, options);
  ASSERT_TRUE(r.fault) << "no fault in " << r.simulated << " s";
  EXPECT_NE(r.fault->what.find("an error-log line: "), std::string::npos) << r.fault->what;
  EXPECT_NE(r.fault->what.find("ShakeStart has no moveObj"), std::string::npos) << r.fault->what;
  EXPECT_EQ(r.frames, r.fault->frame) << "the play goes on after its fault";

  app::RunOptions run;
  run.content = dir;
  run.dataDir = FreshData();
  run.script = app::FaultScript(options, r);
  run.scriptName = "fault.script";
  long long frame = 0;
  const app::RunResult done = app::RunGame(run, [&](std::string_view line) {
    if (!frame && line.find("\"ev\":\"log\"") != std::string_view::npos)
      frame = std::stoll(std::string(line.substr(9)));
  });
  ASSERT_EQ(done.exitCode, 0) << done.error;
  EXPECT_EQ(frame, r.fault->frame);
}

// The same seed plays the same game; the bundled game has no fault to find in a short play.
TEST_F(MonkeyTest, TheSameSeedPlaysTheSameLinesAndTheBundledGameIsClean) {
  const fs::path dir = HK_SOURCE_DIR "/content";
  const app::LoadedGame l = Load(dir);
  const app::MonkeyResult a = app::PlayMonkey(*l.content, *l.main, Options(dir, 150));
  const app::MonkeyResult b = app::PlayMonkey(*l.content, *l.main, Options(dir, 150));
  EXPECT_FALSE(a.fault) << a.fault->what;
  EXPECT_EQ(a.script, b.script);
  EXPECT_EQ(a.frames, b.frames);
  EXPECT_EQ(a.stages.size(), static_cast<size_t>(a.total));
  auto other = Options(dir, 150);
  other.seed = 2;
  EXPECT_NE(app::PlayMonkey(*l.content, *l.main, other).script, a.script);
}

// Input is blocked while the option or the hint dialog is open; that is no fault however long
// it lasts.
TEST_F(MonkeyTest, AnOpenDialogBlocksInputWithoutAFault) {
  const fs::path dir = HK_SOURCE_DIR "/content";
  const app::LoadedGame l = Load(dir);
  for (const char* dialog : {"OptionButton", "HintButton"}) {
    SCOPED_TRACE(dialog);
    // Stage 2 has the hint button; it shows after the start banner.
    const std::string script = std::string("stage 1\nwait 3\nclick ") + dialog + "\nwait 20\n";
    const app::MonkeyResult r = app::ReplayChecked(*l.content, *l.main, Options(dir, 0), script);
    EXPECT_FALSE(r.fault) << r.fault->what;
    EXPECT_GT(r.simulated, 20);
  }
}

// The save check: the file decoded in process against the game's live record.
TEST_F(MonkeyTest, TheSaveCheckFindsAFileThatDiffersFromTheRecordOrDoesNotLoad) {
  savetest::UseVectorSecrets();
  const fs::path data = FreshData();
  HeadlessPlatform platform(data, HK_SOURCE_DIR "/content");
  Scene scene(platform);
  SaveData::Unload();
  SaveDataHost host;
  host.dataDirectory = data;
  SaveData::SetHost(host);
  SaveData::Instance().stageClear[2] = true;
  ASSERT_TRUE(SaveData::Instance().Save());
  const std::string saveLine = R"({"frame":7,"t":0.175,"ev":"save","file":"SaveData"})";

  app::MonkeyChecks checks(5.9, data);
  checks.OnEvent(saveLine);
  checks.AfterFrame(scene);
  EXPECT_FALSE(checks.Fault()) << checks.Fault()->what;
  EXPECT_EQ(checks.Saves(), 1);

  // The file the game wrote is one record, while the game holds another.
  SaveData other;
  other.stageClear[5] = true;
  savetest::WriteFile(data / "SaveData", StringEncryptor::Encrypt(other.ToJson()).Value());
  checks.OnEvent(saveLine);
  checks.AfterFrame(scene);
  ASSERT_TRUE(checks.Fault());
  EXPECT_NE(checks.Fault()->what.find("after a save, the save file holds"), std::string::npos)
      << checks.Fault()->what;

  savetest::WriteFile(data / "SaveData", "not a save file");
  const auto garbage = app::MonkeyChecks::CheckSaveFile(data / "SaveData");
  ASSERT_TRUE(garbage);
  EXPECT_NE(garbage->find("does not decrypt"), std::string::npos) << *garbage;
  SaveData::Unload();
  SaveData::SetHost({});
}

}  // namespace
}  // namespace hk
