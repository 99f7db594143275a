/*
 * Checks the script language in two ways: as text that becomes steps or an error with a line, and
 * as whole runs of app::RunGame on a small scene written to a temporary directory. In the runs, a
 * probe behaviour turns pointer state and button clicks into events, and the tests compare the
 * logged lines with exact lists. The frame numbers, times and positions in those lists follow from
 * a frame of 0.025 s unless a script changes it, the 100x200 screen and the fixture's camera.
 */
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>

#include "app/Runner.hpp"
#include "app/Script.hpp"
#include "engine/reflect/ClassInfo.hpp"
#include "engine/scene/Scene.hpp"

namespace hk {
namespace {

TEST(Script, ParsesEveryCommand) {
  const char* text =
      "# a comment\n"
      "wait 0.5\n"
      "frames 3   # trailing comment\n"
      "tap 10 20\npress 1 2\nmove 3.5 4\nrelease 5 6\n"
      "drag 0 0 100 200\ndrag 0 0 100 200 1.5\n"
      "click \"Main Camera\"\ntapobj Key\ndragobj Key Door 0.25\n"
      "hold secondary 1\nhold middle 0.2\nholdobj playerMove 2\n"
      "offline on\noffline off\nstage 3\npause\ndt 2.5\nquit\n";
  auto parsed = ParseScript(text);
  ASSERT_TRUE(parsed.Ok()) << parsed.Error().Message();
  const std::vector<ScriptStep>& steps = parsed.Value();
  ASSERT_EQ(steps.size(), 20u);
  EXPECT_EQ(steps[0].line, 2);
  EXPECT_DOUBLE_EQ(steps[0].seconds, 0.5);
  EXPECT_EQ(steps[1].frames, 3);
  EXPECT_EQ(steps[4].a, (Vec2{3.5f, 4}));
  // A drag without a duration falls back to the default; the next one gives its own 1.5.
  EXPECT_DOUBLE_EQ(steps[6].seconds, kDefaultDragSeconds);
  EXPECT_EQ(steps[7].b, (Vec2{100, 200}));
  EXPECT_DOUBLE_EQ(steps[7].seconds, 1.5);
  EXPECT_EQ(steps[8].name, "Main Camera");
  EXPECT_EQ(steps[10].target, "Door");
  // Both holds parse to the same field, and this flag tells them apart: set for secondary, clear
  // for middle.
  EXPECT_TRUE(steps[11].secondary);
  EXPECT_FALSE(steps[12].secondary);
  EXPECT_TRUE(steps[14].on);
  EXPECT_EQ(steps[16].number, 3);
  EXPECT_EQ(steps[17].op, ScriptStep::Op::Pause);
  EXPECT_EQ(steps[18].op, ScriptStep::Op::Dt);
  EXPECT_DOUBLE_EQ(steps[18].seconds, 2.5);
  EXPECT_EQ(steps[19].op, ScriptStep::Op::Quit);
}

TEST(Script, BadLinesNameTheirLine) {
  const struct {
    const char* text;
    std::size_t line;
    const char* says;
  } cases[] = {
      {"wait", 1, "usage: wait SECONDS"},
      {"wait -1", 1, "usage: wait SECONDS"},
      {"wait nan", 1, "usage: wait SECONDS"},
      {"\n\nfly 1 2", 3, "unknown command \"fly\""},
      {"tap 1", 1, "usage: tap X Y"},
      {"tap 1 2x", 1, "usage: tap X Y"},
      {"frames 1.5", 1, "usage: frames N"},
      {"hold left 1", 1, "usage: hold secondary|middle SECONDS"},
      {"click \"Main", 1, "a quote is not closed"},
      {"wait 1\r\nclick \"\"", 2, "an empty name"},
      {"offline maybe", 1, "usage: offline on|off"},
      {"stage -1", 1, "usage: stage N"},
      {"quit now", 1, "usage: quit"},
      {"dt", 1, "usage: dt SECONDS"},
      {"dt 0", 1, "usage: dt SECONDS"},
      {"dt 10.5", 1, "usage: dt SECONDS"},
  };
  for (const auto& c : cases) {
    auto parsed = ParseScript(c.text);
    ASSERT_FALSE(parsed.Ok()) << c.text;
    const Error& error = parsed.Error();
    EXPECT_EQ(error.at, c.line) << c.text;
    EXPECT_EQ(error.where, "line " + std::to_string(c.line)) << c.text;
    // Only the start has to match, so a message may go on with more detail after the listed words.
    EXPECT_EQ(error.what.rfind(c.says, 0), 0u) << c.text << " -> " << error.what;
  }
}

// Logs what the pointer does over it, and pokes from clicks.
class PointerProbe : public SceneBehaviour {
  HK_BEHAVIOUR(PointerProbe, SceneBehaviour)

 public:
  // Makes Poke callable by name, which the button's onClick entry in the scene below relies on.
  static void Describe(ClassBuilder<PointerProbe>& c) { c.Method("Poke", &PointerProbe::Poke); }
  // Logs the name of the object the probe sits on, so a click on Btn shows up as "Probe".
  void Poke() { GetScene().Events().Emit("poke", {{"obj", Object().Name()}}); }

 protected:
  // Emits at most one event a frame: a press hides a release, and either hides a held secondary
  // button. Positions are cut to whole pixels.
  void OnUpdate() override {
    const PointerState& p = GetScene().Pointer();
    if (p.pressed || p.released || p.secondaryHeld)
      GetScene().Events().Emit(
          p.pressed    ? "press"
          : p.released ? "release"
                       : "secondary",
          {{"x", static_cast<int>(p.position.x)}, {"y", static_cast<int>(p.position.y)}});
  }
};

class RunnerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Must come before a run, because the scene file names this behaviour by its type.
    ClassDB::Instance().Register<PointerProbe>();
    // ctest runs each test in its own process, at the same time as the others.
    root_ = std::filesystem::temp_directory_path() /
            (std::string("hk_runner_") +
             ::testing::UnitTest::GetInstance()->current_test_info()->name() + "_" +
             std::to_string(getpid()));
    // A directory left by an earlier process with the same id would otherwise leak its data into
    // this run.
    std::filesystem::remove_all(root_);
    std::filesystem::create_directories(root_ / "content");
    std::filesystem::create_directories(root_ / "data");
    // A 100x200 screen; the camera shows 5 units above and below its centre.
    std::ofstream(root_ / "content/main.json") << R"({"objects": [
      {"name": "Main Camera", "position": [0, 0, -10], "camera": {}},
      {"name": "Probe", "behaviours": [{"type": "PointerProbe"}]},
      {"name": "Ball", "position": [0, 2.5]},
      {"name": "Goal", "position": [-2.5, -5]},
      {"name": "Far", "position": [10, 0]},
      {"name": "Canvas", "canvas": {"mode": "ScreenPixels"}, "children": [
        {"name": "Btn", "position": [20, 30], "rect": {"size": [10, 10]},
         "button": {"onClick": [{"target": {"ref": "/Probe"}, "method": "Poke"}]}}]}
    ]})";
  }
  void TearDown() override { std::filesystem::remove_all(root_); }

  // Runs a script and appends the event lines to log without clearing it, so a caller that reuses
  // one log clears it between runs. Without keepClock each line is cut to start at "ev", which is
  // why those expected strings have no opening brace, frame or time.
  app::RunResult Run(const std::string& script, std::vector<std::string>* log,
                     bool keepClock = false) {
    app::RunOptions o;
    o.content = root_ / "content";
    o.dataDir = root_ / "data";
    o.screen = {100, 200};
    o.script = script;
    o.scriptName = "t.script";
    return app::RunGame(o, [log, keepClock](std::string_view line) {
      std::string s(line);
      if (!keepClock) s = s.substr(s.find("\"ev\""));  // most tests do not check the clock
      log->push_back(s);
    });
  }
  std::filesystem::path root_;
};

TEST_F(RunnerTest, ObjectsAreTouchedWhereAPlayerSeesThem) {
  std::vector<std::string> log;
  auto r = Run("tapobj Ball\ndragobj Ball Goal 0.05\nclick Btn\ntapobj Btn\nhold secondary 0.025\n",
               &log);
  ASSERT_EQ(r.exitCode, 0) << r.error;
  // Ten units fill 200 pixels, so a unit is 20 pixels: Ball at (0, 2.5) lands on (50, 50) and Goal
  // at (-2.5, -5) on (0, 200). click pokes without moving the pointer, while tapobj presses first
  // and pokes on release. The hold then happens where the pointer was left.
  const std::vector<std::string> expected = {
      R"("ev":"press","x":50,"y":50})",     R"("ev":"release","x":50,"y":50})",
      R"("ev":"press","x":50,"y":50})",     R"("ev":"release","x":0,"y":200})",
      R"("ev":"poke","obj":"Probe"})",      R"("ev":"press","x":20,"y":30})",
      R"("ev":"poke","obj":"Probe"})",      R"("ev":"release","x":20,"y":30})",
      R"("ev":"secondary","x":20,"y":30})",
  };
  EXPECT_EQ(log, expected);
}

TEST_F(RunnerTest, AClickLandsInTheFrameThatFollowsItsLine) {
  std::vector<std::string> log;
  auto r = Run("click Btn\nwait 0.05\nclick Btn\n", &log, true);
  ASSERT_EQ(r.exitCode, 0) << r.error;
  // The first click lands in frame 1. The wait of 0.05 takes two frames of 0.025, so the second
  // click lands in frame 4, at 4 * 0.025 = 0.100.
  const std::vector<std::string> expected = {
      R"({"frame":1,"t":0.025,"ev":"poke","obj":"Probe"})",
      R"({"frame":4,"t":0.100,"ev":"poke","obj":"Probe"})",
  };
  EXPECT_EQ(log, expected);
}

TEST_F(RunnerTest, DtSetsTheFrameTimeFromTheNextFrameOn) {
  std::vector<std::string> log;
  auto r = Run("tap 10 20\ndt 2.5\ntap 10 20\nwait 5\ndt 0.025\ntap 10 20\n", &log, true);
  ASSERT_EQ(r.exitCode, 0) << r.error;
  // A tap takes two frames, one to press and one to release. Frame 3 adds 2.5 to 0.050, the wait
  // of 5 uses frames 5 and 6, and frame 7 adds 0.025 to 10.050. The dt line itself takes no frame.
  const std::vector<std::string> expected = {
      R"({"frame":1,"t":0.025,"ev":"press","x":10,"y":20})",
      R"({"frame":2,"t":0.050,"ev":"release","x":10,"y":20})",
      R"({"frame":3,"t":2.550,"ev":"press","x":10,"y":20})",
      R"({"frame":4,"t":5.050,"ev":"release","x":10,"y":20})",
      R"({"frame":7,"t":10.075,"ev":"press","x":10,"y":20})",
      R"({"frame":8,"t":10.100,"ev":"release","x":10,"y":20})",
  };
  EXPECT_EQ(log, expected);
}

TEST_F(RunnerTest, ANameThatIsNotLiveStopsTheRunAtItsLine) {
  std::vector<std::string> log;
  auto r = Run("wait 0.1\ntapobj Nobody\ntap 1 1\n", &log);
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_EQ(r.error, "t.script:2: no live object named \"Nobody\"");
  EXPECT_TRUE(log.empty());
  // What the camera does not show, a finger cannot touch: the script says to pan first.
  for (const char* line : {"tapobj Far", "dragobj Ball Far", "holdobj Far 0.5"}) {
    log.clear();
    r = Run(std::string("wait 0.1\n") + line + "\ntap 1 1\n", &log);
    EXPECT_EQ(r.exitCode, 2) << line;
    EXPECT_EQ(
        r.error,
        "t.script:2: \"Far\" is off the screen (at 250.0 100.0 on a 100x200 screen); pan first")
        << line;
    EXPECT_TRUE(log.empty()) << line;
  }
  // The fixture's scene has no behaviour that could take a stage number, so the command has
  // nothing to act on.
  r = Run("stage 1\n", &log);
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_NE(r.error.find("t.script:1: no live behaviour starts stages"), std::string::npos);
}

}  // namespace
}  // namespace hk
