// Hot reload of stage files (--watch), on the bundled content, headless: the same StageWatch
// the window polls before each frame, stepped frame by frame.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/Runner.hpp"
#include "app/ScriptDriver.hpp"
#include "app/StageWatch.hpp"
#include "core/GM.hpp"
#include "engine/content/Content.hpp"
#include "platform/headless/HeadlessPlatform.hpp"
#include "screens/StageSet.hpp"

namespace hk {
namespace {

namespace fs = std::filesystem;

// Edits stage files under a running game and checks what the watcher does about it. Each test
// plays on its own copy of the content: a script drives the session through WatchHost, which polls
// the watcher before every frame, and the session's event lines gather in log_. A test then
// compares three things: the watcher's own counts and problems, the number of stage-start records
// in the log, and whether a reference taken to the old stage is still alive.
std::string Read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void Write(const fs::path& p, const std::string& text) {
  std::ofstream(p, std::ios::binary | std::ios::trunc) << text;
}

// The catalogue of the bundled main scene, as written there.
std::vector<std::string> StageList() {
  // The last argument lets the parser skip comments in the JSON; the one before it makes a syntax
  // error throw.
  const auto objects = nlohmann::json::parse(Read(HK_SOURCE_DIR "/content/main.json"), nullptr,
                                             true, true)["objects"];
  for (const auto& o : objects)
    if (o.value("name", "") == "StageSet")
      return o["behaviours"][0]["stages"].get<std::vector<std::string>>();
  return {};
}

// The stage file with one more object in its root's children.
std::string WithObject(const std::string& stage, const std::string& name) {
  const std::string anchor = "\"children\": [";
  const size_t at = stage.find(anchor);
  EXPECT_NE(at, std::string::npos);
  std::string out = stage;
  // The text goes in ahead of the first child and ends in a comma, so the list must already hold
  // one: in an empty list the comma would be a syntax error.
  out.insert(at + anchor.size(), "\n  {\"name\": \"" + name +
                                     "\", \"position\": [0, 1.5], \"worldText\": {\"text\": "
                                     "\"HELLO\", \"fontSize\": 0.5}},");
  return out;
}

class WatchHost : public app::ScriptHost {
 public:
  WatchHost(Scene& scene, app::StageWatch& watch) : scene_(scene), watch_(watch) {}
  void RunFrame(const PointerState& pointer, double dt) override {
    // Polling comes first, so an edit written between two script steps is seen by the very next
    // frame.
    watch_.Poll();
    scene_.SetPointer(pointer);
    scene_.RunFrame(dt);
  }
  void SetOffline(bool) override {}

 private:
  Scene& scene_;
  app::StageWatch& watch_;
};

class StageWatchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The test's name and the process id keep tests that run side by side out of each other's
    // folders.
    root_ = fs::temp_directory_path() /
            (std::string("hk_watch_") +
             ::testing::UnitTest::GetInstance()->current_test_info()->name() + "_" +
             std::to_string(getpid()));
    fs::remove_all(root_);
    fs::create_directories(root_ / "data");
    // The tests overwrite stage files, so they work on a copy and the source tree stays as it was.
    fs::copy(HK_SOURCE_DIR "/content", root_ / "content", fs::copy_options::recursive);
    content_ = std::make_unique<Content>(root_ / "content");
    std::shared_ptr<const ContentFile> main;
    const app::RunResult r = app::LoadMainScene(*content_, &main, app::ContentReading::All);
    ASSERT_EQ(r.exitCode, 0) << r.error;
    platform_ = std::make_unique<HeadlessPlatform>(root_ / "data", root_ / "content");
    platform_->SetScreenSize({540, 960});
    session_ = std::make_unique<app::GameSession>(
        *content_, *main, *platform_, [this](std::string_view line) { log_.emplace_back(line); });
    watch_ = std::make_unique<app::StageWatch>(*content_, Live());
    host_ = std::make_unique<WatchHost>(Live(), *watch_);
    run_ = std::make_unique<app::ScriptRun>(Live(), *host_, 0.025, "watch.script");
  }
  void TearDown() override {
    // Taken down in the reverse of the order in SetUp, because each object was given references to
    // ones made before it.
    run_.reset();
    host_.reset();
    watch_.reset();
    session_.reset();
    platform_.reset();
    content_.reset();
    fs::remove_all(root_);
  }

  Scene& Live() { return session_->GetScene(); }
  fs::path Stage(const char* file) { return root_ / "content/stages" / file; }

  void Script(const std::string& text) {
    auto steps = ParseScript(text);
    // A failed ASSERT leaves only this helper: the test is marked as failed, but its next lines
    // still run.
    ASSERT_TRUE(steps.Ok()) << steps.Error().Message();
    const Status done = run_->Run(steps.Value());
    ASSERT_TRUE(done.Ok()) << done.Error().Message();
  }

  int StageRecords(int n) const {
    // The closing brace is part of the match, so that looking for stage 1 does not also count
    // stage 10.
    const std::string want = "\"ev\":\"stage\",\"n\":" + std::to_string(n) + "}";
    int count = 0;
    for (const auto& line : log_)
      if (line.find(want) != std::string::npos) ++count;
    return count;
  }

  // Gives an empty reference when there is no GM or it has no stage set, so callers can test the
  // result directly.
  Ref<SceneObject> LiveStage() {
    GM* gm = Live().FindFirst<GM>();
    return gm && gm->stageSet ? gm->stageSet->LiveStage() : Ref<SceneObject>();
  }

  fs::path root_;
  std::unique_ptr<Content> content_;
  std::unique_ptr<HeadlessPlatform> platform_;
  std::unique_ptr<app::GameSession> session_;
  std::unique_ptr<app::StageWatch> watch_;
  std::unique_ptr<WatchHost> host_;
  std::unique_ptr<app::ScriptRun> run_;
  std::vector<std::string> log_;
};

TEST_F(StageWatchTest, WatchesTheCatalogueStageFiles) {
  EXPECT_EQ(watch_->Files(), StageList());
}

TEST_F(StageWatchTest, AnEditedStageStartsAgainFromTheNewFile) {
  Script("stage 0\nwait 2.5\n");
  const Ref<SceneObject> before = LiveStage();
  ASSERT_TRUE(before);
  ASSERT_EQ(StageRecords(0), 1);
  // Shows that the name is not in the shipped stage, so finding it later proves that the new file
  // was loaded.
  EXPECT_EQ(Live().Find("Hello"), nullptr);

  Write(Stage("01-key-door.json"), WithObject(Read(Stage("01-key-door.json")), "Hello"));
  // The first frame finds the change and leaves the stage (it goes at that frame's end); the
  // second presses its button again.
  Script("frames 1\n");
  EXPECT_EQ(watch_->Reloads(), 1);
  EXPECT_TRUE(watch_->Problems().empty());
  EXPECT_EQ(watch_->Reloaded(), "stages/01-key-door.json");
  // The reference does not keep the stage alive: it turns false once the old object is destroyed.
  // No second start record exists yet, so this frame lies between the two stages.
  EXPECT_FALSE(before);
  EXPECT_EQ(StageRecords(0), 1);
  Script("frames 1\n");
  EXPECT_EQ(StageRecords(0), 2);
  EXPECT_TRUE(LiveStage());
  EXPECT_NE(Live().Find("Hello"), nullptr);
  // It plays: the new stage still clears the way the old one did.
  Script("wait 2.5\ntapobj Key\nwait 1.5\ndragobj Key Door 0.5\nwait 3.5\n");
  // The whole log can be searched, because the old stage was never played as far as its door.
  bool cleared = false;
  for (const auto& line : log_)
    cleared |= line.find("\"ev\":\"clear\",\"n\":0") != std::string::npos;
  EXPECT_TRUE(cleared);
}

TEST_F(StageWatchTest, ABrokenEditIsReportedAndTheStageGoesOn) {
  Script("stage 0\nwait 2.5\n");
  const Ref<SceneObject> before = LiveStage();
  const std::string good = Read(Stage("01-key-door.json"));
  Write(Stage("01-key-door.json"), "{\"name\": \"Stage1\", \"children\": [\n");
  Script("frames 3\n");
  ASSERT_FALSE(watch_->Problems().empty());
  // rfind with position 0 can match only at the start, so this tests for a prefix.
  EXPECT_EQ(watch_->Problems()[0].rfind("stages/01-key-door.json: line 2, column 1: ", 0), 0u)
      << watch_->Problems()[0];
  EXPECT_TRUE(before);
  EXPECT_EQ(StageRecords(0), 1);

  // Fixed: reloaded and started again, the problems gone.
  Write(Stage("01-key-door.json"), WithObject(good, "Hello"));
  Script("frames 2\n");
  EXPECT_TRUE(watch_->Problems().empty());
  // The broken edit counts as a reload too: one for it and one for the repaired file.
  EXPECT_EQ(watch_->Reloads(), 2);
  EXPECT_FALSE(before);
  EXPECT_EQ(StageRecords(0), 2);
  EXPECT_NE(Live().Find("Hello"), nullptr);
}

TEST_F(StageWatchTest, AnotherStageIsReplacedForItsNextStart) {
  Script("stage 0\nwait 2.5\n");
  const Ref<SceneObject> before = LiveStage();
  Write(Stage("02-hungry-dog.json"), WithObject(Read(Stage("02-hungry-dog.json")), "Hello2"));
  Script("frames 3\n");
  EXPECT_EQ(watch_->Reloads(), 1);
  EXPECT_TRUE(before);  // the stage being played is left alone
  // Still the one record from the script's own start, so the edit to the other file did not
  // restart this stage.
  EXPECT_EQ(StageRecords(0), 1);
  Script("stage 1\nwait 0.1\n");
  // The edited object shows up only now, when its stage is started for the first time.
  EXPECT_NE(Live().Find("Hello2"), nullptr);
}

TEST_F(StageWatchTest, ATouchThatChangesNothingReloadsNothing) {
  Script("stage 0\nwait 0.5\n");
  const fs::path file = Stage("01-key-door.json");
  Write(file, Read(file));
  // Rewriting the same bytes might leave the time as it was on a coarse file clock; moving it 5 s
  // on makes sure the file looks changed while its content is not.
  fs::last_write_time(file, fs::last_write_time(file) + std::chrono::seconds(5));
  Script("frames 3\n");
  EXPECT_EQ(watch_->Reloads(), 0);
  EXPECT_EQ(StageRecords(0), 1);
}

}  // namespace
}  // namespace hk
