// The stage solver on small stages made for it (one that gets stuck, one that cannot be
// cleared) and on the stage pieces' test content; every script it reports is replayed.
#include <gtest/gtest.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "app/Runner.hpp"
#include "app/ScriptDriver.hpp"
#include "app/Solver.hpp"
#include "app/StateKey.hpp"
#include "core/GM.hpp"
#include "engine/content/Content.hpp"
#include "platform/headless/HeadlessPlatform.hpp"
#include "screens/StageSet.hpp"
#include "stage/CountGimmick.hpp"
#include "tests/ContentCopy.hpp"
#include "tests/pieces/PiecesContent.hpp"

namespace hk {
namespace {

namespace fs = std::filesystem;
using piecestest::ReadAll;

// The bundled content with tests/solver/content laid over it and its own catalogue.
const fs::path& SolverContent() {
  static const testcontent::ContentCopy copy(
      "solver", fs::path(HK_SOURCE_DIR "/tests/solver/content"), [](const testcontent::Catalogue&) {
        testcontent::Catalogue stages;
        std::istringstream lines(ReadAll(HK_SOURCE_DIR "/tests/solver/catalogue.txt"));
        for (std::string line; std::getline(lines, line);)
          if (!line.empty() && line[0] != '#') stages.push_back(line);
        return stages;
      });
  return copy.Path();
}

fs::path DataDir(const std::string& what) {
  const fs::path p =
      fs::temp_directory_path() / ("hk_solver_data_" + what + "_" + std::to_string(getpid()));
  fs::remove_all(p);
  fs::create_directories(p);
  return p;
}

app::LoadedGame Load(const fs::path& dir) {
  app::LoadedGame l = app::LoadGame(dir);
  EXPECT_TRUE(l.Ok()) << l.error;
  return l;
}

app::StageReport Solve(const fs::path& dir, int stage, int jobs = 1, bool mergeLoops = true,
                       std::size_t heldStates = 384) {
  app::LoadedGame l = Load(dir);
  if (!l.main) return {};
  app::SolveOptions options;
  options.content = dir;
  options.jobs = jobs;
  options.mergeLoops = mergeLoops;
  options.heldStates = heldStates;
  options.dataDir = DataDir("solve");
  app::StageReport r = app::SolveStage(*l.content, *l.main, stage, options);
  fs::remove_all(options.dataDir);
  EXPECT_EQ(r.error, "");
  return r;
}

// How a script ends on the runner: "clear", "miss N", or "" when neither came.
std::string Replay(const fs::path& dir, const std::string& script, double extraSeconds = 0) {
  app::RunOptions options;
  options.content = dir;
  options.dataDir = DataDir("replay");
  options.script = script + (extraSeconds > 0 ? "wait " + std::to_string(extraSeconds) + "\n" : "");
  options.scriptName = "solution";
  std::string end;
  const app::RunResult r = app::RunGame(options, [&](std::string_view line) {
    if (!end.empty()) return;
    if (line.find("\"ev\":\"clear\"") != std::string_view::npos) end = "clear";
    if (line.find("\"ev\":\"miss\"") != std::string_view::npos) {
      const Json j = Json::parse(line);
      end = "miss " + std::to_string(j["missNum"].get<int>());
    }
  });
  EXPECT_EQ(r.exitCode, 0) << r.error;
  fs::remove_all(options.dataDir);
  return end;
}

std::string Script(int stage, const app::SolvePath& p) {
  return app::PathScript(stage, p, "-");
}

TEST(SolverTest, FindsWhereAStageMadeToGetStuckGetsStuck) {
  const app::StageReport r = Solve(SolverContent(), 1);
  ASSERT_TRUE(r.solvable);
  EXPECT_TRUE(r.complete);
  EXPECT_EQ(Replay(SolverContent(), Script(1, *r.solution)), "clear");
  bool blocked = false, drained = false;
  for (const auto& lock : r.softLocks) {
    const std::string script = Script(1, lock.path);
    // Stuck for good: a long while later nothing has ended the stage either.
    EXPECT_EQ(Replay(SolverContent(), script, 30), "") << script;
    if (lock.why == "input is blocked for good" && script.find("tapobj Lever") != std::string::npos)
      blocked = true;
    if (lock.why == "no clear nor miss can be reached any more" &&
        script.find("dragobj Key Drain") != std::string::npos)
      drained = true;
  }
  EXPECT_TRUE(blocked) << app::ReportText(r);
  EXPECT_TRUE(drained) << app::ReportText(r);
  EXPECT_NE(app::ReportText(r).find("SOFT-LOCKS"), std::string::npos);
}

TEST(SolverTest, FindsAStageMadeUnsolvable) {
  const app::StageReport r = Solve(SolverContent(), 2);
  EXPECT_FALSE(r.solvable);
  EXPECT_TRUE(r.complete);
  EXPECT_TRUE(r.softLocks.empty());
  ASSERT_EQ(r.misses.size(), 1u);
  EXPECT_EQ(r.misses[0].missNum, 1);
  EXPECT_EQ(Replay(SolverContent(), Script(2, r.misses[0].path)), "miss 1");
  EXPECT_NE(app::ReportText(r).find("NOT SOLVABLE"), std::string::npos);
}

// Processes that hold the states they reached, one or several side by side, and workers
// that replay a path where no process holds its state, build the graph that replaying every
// action from the start builds.
TEST(SolverTest, WorkersFindWhatReplaysFromTheStartFind) {
  auto strip = [](app::StageReport r) {
    r.wallSeconds = 0;
    r.frames = 0;
    return app::ReportJson({r});
  };
  const std::string reference = strip(Solve(SolverContent(), 1, 0));
  EXPECT_EQ(strip(Solve(SolverContent(), 1, 1)), reference);
  EXPECT_EQ(strip(Solve(SolverContent(), 1, 3)), reference);
  EXPECT_EQ(strip(Solve(SolverContent(), 1, 3, true, 1)), reference);
  EXPECT_EQ(strip(Solve(SolverContent(), 1, 2, true, 0)), reference);
}

// The answers without the search's own counts: what a designer reads.
Json Answers(const app::StageReport& r) {
  Json j = Json::parse(app::ReportJson({r}))[0];
  for (const char* count : {"states", "actionsTried", "frames", "seconds", "softLockStates"})
    j.erase(count);
  return j;
}

// Stages whose things wobble, breathe and bob for ever: taking every phase of those loops for
// one state changes no answer (the same shortest ways, misses and soft-locks), only the count
// of states. The beach is searched to its end only so.
TEST(SolverTest, LoopsWaitedOutChangeNoAnswer) {
  const fs::path dir = HK_SOURCE_DIR "/content";
  for (const int stage : {3, 11}) {
    SCOPED_TRACE(stage);
    const app::StageReport merged = Solve(dir, stage), apart = Solve(dir, stage, 1, false);
    EXPECT_EQ(Answers(merged).dump(1), Answers(apart).dump(1));
    EXPECT_LE(merged.states, apart.states);
    EXPECT_LT(merged.transitions, apart.transitions);
  }
  const app::StageReport beach = Solve(dir, 9);
  EXPECT_TRUE(beach.complete) << app::ReportText(beach);
  EXPECT_TRUE(beach.softLocks.empty()) << app::ReportText(beach);
  ASSERT_TRUE(beach.solution);
  EXPECT_EQ(Replay(dir, Script(9, *beach.solution)), "clear");
}

// On a wide stage the ticket lies on the half the camera does not show: the way to it
// pans first, and the script replays on the runner, which refuses a touch off the screen.
TEST(SolverTest, ReachesWhatLiesOffTheScreenByPanning) {
  const fs::path dir = HK_SOURCE_DIR "/content";
  const app::StageReport r = Solve(dir, 7);
  ASSERT_TRUE(r.solvable) << app::ReportText(r);
  const std::string script = Script(7, *r.solution);
  const size_t pan = script.find("tapobj RightArrow"), ticket = script.find("tapobj Ticket");
  ASSERT_NE(ticket, std::string::npos) << script;
  EXPECT_LT(pan, ticket) << script;
  EXPECT_EQ(Replay(dir, script), "clear") << script;
}

// Every piece's stage: solved, with no soft-lock, the whole graph explored, and every
// reported script ending as reported on the runner. One case per stage, so they run side by
// side.
class PieceStage : public ::testing::TestWithParam<int> {};

TEST_P(PieceStage, IsSolvedWithoutASoftLockAndEveryScriptReplays) {
  const fs::path dir = piecestest::PiecesContent();
  const int n = GetParam();
  SCOPED_TRACE(piecestest::Catalogue()[static_cast<size_t>(n)]);
  const app::StageReport r = Solve(dir, n);
  ASSERT_TRUE(r.solvable) << app::ReportText(r);
  EXPECT_TRUE(r.complete) << app::ReportText(r);
  EXPECT_TRUE(r.softLocks.empty()) << app::ReportText(r);
  EXPECT_EQ(Replay(dir, Script(n, *r.solution)), "clear") << app::ReportText(r);
  for (const auto& m : r.misses)
    EXPECT_EQ(Replay(dir, Script(n, m.path)), "miss " + std::to_string(m.missNum))
        << app::ReportText(r);
}

INSTANTIATE_TEST_SUITE_P(SolverTest, PieceStage,
                         ::testing::Range(0, static_cast<int>(piecestest::Catalogue().size())));

// The state key: a hidden counter tells states apart, a place nothing can touch does not.
TEST(StateKeyTest, CountsHiddenValuesAndLeavesOutWhatNothingCanMeet) {
  const fs::path dir = piecestest::PiecesContent();
  app::LoadedGame l = Load(dir);
  ASSERT_TRUE(l.main);
  const fs::path data = DataDir("key");
  HeadlessPlatform platform(data, dir);
  app::GameSession session(*l.content, *l.main, platform, [](std::string_view) {});
  Scene& scene = session.GetScene();
  app::SceneHost host(scene);
  app::ScriptRun run(scene, host, 0.025, "key");
  const auto count = piecestest::Catalogue();
  const int cake = static_cast<int>(
      std::find(count.begin(), count.end(), "pieces/count-gimmick.json") - count.begin());
  ASSERT_TRUE(run.Run(ParseScript("stage " + std::to_string(cake) + "\nwait 2\n").Value()).Ok());
  SceneObject* stage = GM::Instance()->stageSet->LiveStage().Get();
  ASSERT_NE(stage, nullptr);
  app::ObjectIds ids;
  ids.Number(*stage);
  const std::string before = app::StateKey(scene, *stage, ids);

  // The master's count is private: only its description's run-time values reach it.
  CountGimmickMaster* master = nullptr;
  scene.VisitAll([&](SceneObject& o) {
    if (!master) master = o.GetBehaviour<CountGimmickMaster>();
    return !master;
  });
  ASSERT_NE(master, nullptr);
  const FieldInfo* count_ = nullptr;
  for (const FieldInfo* f : master->GetClassInfo().AllState())
    if (f->name == "gimmickCount") count_ = f;
  ASSERT_NE(count_, nullptr);
  int& counter = *static_cast<int*>(count_->address(static_cast<SceneBehaviour*>(master)));
  counter += 1;
  EXPECT_NE(app::StateKey(scene, *stage, ids), before);
  counter -= 1;
  EXPECT_EQ(app::StateKey(scene, *stage, ids), before);

  // A sign without a hit box may move; a candle with one may not.
  SceneObject* sign = nullptr;
  SceneObject* boxed = nullptr;
  scene.VisitAll([&](SceneObject& o) {
    if (!o.IsDescendantOf(stage)) return true;
    if (!o.GetBehaviour<HitBox>() && o.Children().empty() && !sign) sign = &o;
    if (o.GetBehaviour<HitBox>() && !boxed) boxed = &o;
    return true;
  });
  ASSERT_NE(sign, nullptr);
  ASSERT_NE(boxed, nullptr);
  sign->SetLocalPosition(sign->LocalPosition() + Vec3{0.5f, 0, 0});
  EXPECT_EQ(app::StateKey(scene, *stage, ids), before);
  boxed->SetLocalPosition(boxed->LocalPosition() + Vec3{0.5f, 0, 0});
  EXPECT_NE(app::StateKey(scene, *stage, ids), before);
  fs::remove_all(data);
}

// Waiting out loops: phases shifted together are one state; phases that no wait turns into
// each other (one loop restarted against the others) are not.
TEST(StateKeyTest, LoopOrbitsMeetOnlyWhereWaitingLeads) {
  using P = std::vector<app::LoopPhase>;
  struct Case {
    P a, b;
    bool same;
  };
  const std::vector<Case> cases = {
      {{{0, 104}, {0, 96}}, {{37, 104}, {37, 96}}, true},
      {{{100, 104}, {92, 96}}, {{4, 104}, {100 % 96, 96}}, true},  // across the laps' ends
      {{{0, 104}, {0, 96}}, {{0, 104}, {8, 96}}, true},            // 104 frames on
      {{{0, 104}, {0, 96}}, {{0, 104}, {4, 96}}, false},
      {{{0, 104}, {0, 96}}, {{0, 104}, {93, 96}}, false},
      {{{3, 10}, {5, 10}}, {{0, 10}, {2, 10}}, true},
      {{{3, 10}, {5, 10}}, {{2, 10}, {0, 10}}, false},
      {{{5, 7}}, {{0, 7}}, true},
  };
  for (const Case& c : cases) {
    const auto a = app::LoopOrbitKey({"x\n", c.a}), b = app::LoopOrbitKey({"x\n", c.b});
    ASSERT_TRUE(a && b);
    EXPECT_EQ(*a == *b, c.same) << *a << " / " << *b;
    // A hidden value beside the phases keeps states apart whatever the phases.
    EXPECT_NE(*app::LoopOrbitKey({"y\n", c.b}), *a);
  }
}

// On the beach the bucket bobs, the crab waits and the shell glints, each a loop that moves a
// hit box: while only they play on, the exact key changes every frame, the key of the wait
// does not; a hidden counter changed beside them still tells the states apart.
TEST(StateKeyTest, AWaitWhileOnlyLoopsPlayIsOneState) {
  const fs::path dir = HK_SOURCE_DIR "/content";
  app::LoadedGame l = Load(dir);
  ASSERT_TRUE(l.main);
  const fs::path data = DataDir("loops");
  HeadlessPlatform platform(data, dir);
  app::GameSession session(*l.content, *l.main, platform, [](std::string_view) {});
  Scene& scene = session.GetScene();
  app::SceneHost host(scene);
  app::ScriptRun run(scene, host, 0.025, "loops");
  ASSERT_TRUE(run.Run(ParseScript("stage 9\nwait 3\n").Value()).Ok());
  SceneObject* stage = GM::Instance()->stageSet->LiveStage().Get();
  ASSERT_NE(stage, nullptr);
  app::ObjectIds ids;
  ids.Number(*stage);
  const app::StateKeyParts first = app::StateKeyOf(scene, *stage, ids);
  EXPECT_GE(first.loops.size(), 3u);
  app::StateKeyParts last = first;
  for (int i = 0; i < 37; ++i) {
    const app::StateKeyParts was = last;
    ASSERT_TRUE(run.Run(ParseScript("wait 0.025\n").Value()).Ok());
    last = app::StateKeyOf(scene, *stage, ids);
    ASSERT_TRUE(app::OnlyLoopsMoved(was, last)) << i;
  }
  EXPECT_NE(app::ExactKey(first), app::ExactKey(last));
  EXPECT_EQ(*app::LoopOrbitKey(first), *app::LoopOrbitKey(last));

  GM::Instance()->stageMiss += 1;
  const app::StateKeyParts counted = app::StateKeyOf(scene, *stage, ids);
  EXPECT_FALSE(app::OnlyLoopsMoved(last, counted));
  EXPECT_NE(*app::LoopOrbitKey(counted), *app::LoopOrbitKey(first));
  GM::Instance()->stageMiss -= 1;
  fs::remove_all(data);
}

}  // namespace
}  // namespace hk
