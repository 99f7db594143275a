// The game as a player meets it, headless: the cost of a frame while each shipped stage is
// live, how fast a stage's solution plays (simulated seconds per real second), and the
// start-up and stage start that grow with the catalogue.
//
// HK_BENCH_CONTENT names another content folder (scripts/bench points it at a 100-stage
// catalogue for the growth cases); HK_BENCH_SOLUTIONS a file of `hitokoma solve --all --json`,
// whose solutions then replace the scenario scripts of tests/scenarios/.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/Runner.hpp"
#include "app/Script.hpp"
#include "app/ScriptDriver.hpp"
#include "core/GM.hpp"
#include "engine/content/Content.hpp"
#include "platform/headless/HeadlessPlatform.hpp"
#include "screens/StageSelect.hpp"
#include "screens/StageSet.hpp"

namespace {

namespace fs = std::filesystem;

constexpr int kShippedStages = 12;
constexpr double kDt = 0.025;

std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

fs::path ContentDir() {
  const char* dir = std::getenv("HK_BENCH_CONTENT");
  return dir && *dir ? fs::path(dir) : fs::path(HK_SOURCE_DIR "/content");
}

// A data folder of its own for the process, so that saves never touch a player's.
const fs::path& DataDir() {
  static const fs::path dir = [] {
    fs::path d = fs::temp_directory_path() / ("hk_stage_bench_" + std::to_string(getpid()));
    fs::create_directories(d);
    std::atexit([] {
      std::error_code ec;
      fs::remove_all(fs::temp_directory_path() / ("hk_stage_bench_" + std::to_string(getpid())),
                     ec);
    });
    return d;
  }();
  return dir;
}

// Each session starts on no save, as a first-time player does, whatever the last one saved.
const fs::path& FreshDataDir() {
  const fs::path& dir = DataDir();
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(dir, ec)) fs::remove_all(entry.path(), ec);
  return dir;
}

using LoadedContent = hk::app::LoadedGame;

// Loaded once per process, as the game loads it: the stage cases share it.
const LoadedContent& Game() {
  static const LoadedContent loaded = hk::app::LoadGame(ContentDir());
  return loaded;
}

// The main scene live on a fresh headless device, driven the way `hitokoma run` drives it.
class Session {
 public:
  explicit Session(const LoadedContent& game)
      : platform_(FreshDataDir(), ContentDir()),
        session_(*game.content, *game.main, platform_, [](std::string_view) {}),
        host_(session_.GetScene()),
        run_(session_.GetScene(), host_, kDt, "bench") {
    session_.GetScene().SetDrawing(false);  // as the runner does
  }

  hk::Scene& GetScene() { return session_.GetScene(); }
  hk::app::ScriptRun& Run() { return run_; }

  // Runs a script's lines; false (with the reason in *error) when one cannot run.
  bool Play(const std::string& script, std::string* error) {
    auto steps = hk::ParseScript(script);
    if (!steps.Ok()) {
      *error = "line " + std::to_string(steps.Error().at) + ": " + steps.Error().what;
      return false;
    }
    if (hk::Status done = run_.Run(steps.Value()); !done.Ok()) {
      *error = done.Error().Message();
      return false;
    }
    return true;
  }

  bool StageLive() {
    const hk::Ref<hk::GM> gm = hk::GM::Instance();
    return gm && gm->stageSet && gm->stageSet->LiveStage();
  }

 private:
  hk::HeadlessPlatform platform_;
  hk::app::GameSession session_;
  hk::app::SceneHost host_;
  hk::app::ScriptRun run_;
};

bool Usable(benchmark::State& state, const LoadedContent& game) {
  if (!game.error.empty()) {
    state.SkipWithError(("the content has problems: " + game.error).c_str());
    return false;
  }
  return true;
}

// Stage n idle: every frame while it is live. A stage that ends by itself (a countdown runs
// out), or has been live a while, starts again, outside the timing.
void BM_StageFrame(benchmark::State& state) {
  const LoadedContent& game = Game();
  if (!Usable(state, game)) return;
  const int n = static_cast<int>(state.range(0));
  Session s(game);
  const std::string start = "stage " + std::to_string(n) + "\n";
  std::string error;
  if (!s.Play(start, &error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  double since = s.GetScene().Time();
  for (auto _ : state) {
    if (!s.StageLive() || s.GetScene().Time() - since > 20) {
      state.PauseTiming();
      s.Play(start, &error);
      since = s.GetScene().Time();
      state.ResumeTiming();
    }
    s.Run().Frame();
  }
}
BENCHMARK(BM_StageFrame)->DenseRange(0, kShippedStages - 1)->Unit(benchmark::kMicrosecond);

// The catalogue's stage files, from main.json's "stages" list wherever it sits.
std::vector<std::string> CatalogueFiles() {
  std::vector<std::string> files;
  const auto main = nlohmann::json::parse(ReadAll(ContentDir() / "main.json"), nullptr, false,
                                          /*ignore_comments=*/true);
  std::vector<const nlohmann::json*> todo{&main};
  while (!todo.empty() && files.empty()) {
    const nlohmann::json* j = todo.back();
    todo.pop_back();
    if (j->is_object() && j->contains("stages") && (*j)["stages"].is_array()) {
      for (const auto& f : (*j)["stages"])
        if (f.is_string()) files.push_back(f.get<std::string>());
      continue;
    }
    if (j->is_structured())
      for (const auto& child : *j) todo.push_back(&child);
  }
  return files;
}

// The script that clears stage n, from its `stage n` line: the solver's, or the scenario's.
std::string Solution(int n, std::string* error) {
  static const std::map<int, std::string> solved = []() {
    std::map<int, std::string> m;
    const char* file = std::getenv("HK_BENCH_SOLUTIONS");
    if (!file || !*file) return m;
    const auto j = nlohmann::json::parse(ReadAll(file), nullptr, false);
    if (!j.is_array()) return m;
    for (const auto& r : j)
      if (r.contains("solution") && r["solution"].is_object())
        m[r.value("stage", -1)] = r["solution"].value("script", "");
    return m;
  }();
  if (auto it = solved.find(n); it != solved.end()) return it->second;
  const std::vector<std::string> files = CatalogueFiles();
  if (n >= static_cast<int>(files.size())) {
    *error = "no stage " + std::to_string(n) + " in the catalogue";
    return {};
  }
  const fs::path script =
      fs::path(HK_SOURCE_DIR "/tests/scenarios") / (fs::path(files[n]).stem().string() + ".script");
  if (!fs::is_regular_file(script)) {
    *error = "no solution for stage " + std::to_string(n) + " (" + script.string() + ")";
    return {};
  }
  return ReadAll(script);
}

// Stage n's solution replayed from the stage's start to its clear; the counter is simulated
// seconds per real second, the start-up and the way to the stage left out.
void BM_StageSolution(benchmark::State& state) {
  const LoadedContent& game = Game();
  if (!Usable(state, game)) return;
  const int n = static_cast<int>(state.range(0));
  std::string error;
  const std::string script = Solution(n, &error);
  if (script.empty()) {
    state.SkipWithError(error.c_str());
    return;
  }
  double simulated = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto s = std::make_unique<Session>(game);
    s->Play("frames 1\n", &error);
    const double from = s->GetScene().Time();
    state.ResumeTiming();
    if (!s->Play(script, &error)) {
      state.SkipWithError(error.c_str());
      break;
    }
    simulated += s->GetScene().Time() - from;
    state.PauseTiming();
    s.reset();
    state.ResumeTiming();
  }
  state.counters["sim/real"] = benchmark::Counter(simulated, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_StageSolution)
    ->DenseRange(0, kShippedStages - 1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// Start-up: the content loaded as the game loads it, the main scene made, its first frame.
void BM_GrowthStartUp(benchmark::State& state) {
  if (!Usable(state, Game())) return;
  for (auto _ : state) {
    const LoadedContent fresh = hk::app::LoadGame(ContentDir());
    Session s(fresh);
    s.Run().Frame();
    state.PauseTiming();
    benchmark::DoNotOptimize(s.GetScene().FrameCount());
    state.ResumeTiming();
  }
}
BENCHMARK(BM_GrowthStartUp)->Unit(benchmark::kMillisecond)->UseRealTime();

// Stage start: the frame in which the stage select's button for stage n is pressed, to the
// stage live at its end. Going back to the stage select takes the stage down and lets go of
// its file, so every start reads it again, as a player first meets it.
void BM_GrowthStageStart(benchmark::State& state) {
  if (!Usable(state, Game())) return;
  const int n = static_cast<int>(state.range(0));
  const LoadedContent fresh = hk::app::LoadGame(ContentDir());
  Session s(fresh);
  std::string error;
  if (!s.Play("frames 1\n", &error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  const hk::Ref<hk::GM> gm = hk::GM::Instance();
  for (auto _ : state) {
    state.PauseTiming();
    s.GetScene().Post([gm] {
      if (gm) gm->StageSelect();
    });
    s.Run().Frame();
    s.GetScene().Post([gm, n] {
      if (gm && gm->stageSelect) gm->stageSelect->SelectNumber(n);
    });
    state.ResumeTiming();
    s.Run().Frame();
    state.PauseTiming();
    if (!s.StageLive()) state.SkipWithError("the stage did not start");
    state.ResumeTiming();
  }
}
BENCHMARK(BM_GrowthStageStart)->Arg(0)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
