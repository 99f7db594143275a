// The headless frame of the bundled game as `hitokoma run` steps it: the game is taken to a
// stage by the script's `stage N`, left to settle, and then each iteration is one idle frame.
// The content is loaded once for all cases; its loading is not timed.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "app/Runner.hpp"
#include "app/ScriptDriver.hpp"
#include "engine/content/Content.hpp"
#include "platform/headless/HeadlessPlatform.hpp"

namespace {

namespace fs = std::filesystem;

using Loaded = hk::app::LoadedGame;

const Loaded& BundledContent() {
  static const Loaded loaded = hk::app::LoadGame(HK_SOURCE_DIR "/content");
  return loaded;
}

fs::path FreshDataDir() {
  const fs::path dir = fs::temp_directory_path() / ("hk_frame_bench_" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

// The game on a fresh data folder, as the runner makes it.
struct Game {
  explicit Game(const Loaded& l) : dir(FreshDataDir()), platform(dir, HK_SOURCE_DIR "/content") {
    platform.SetScreenSize({1080, 1920});
    session = std::make_unique<hk::app::GameSession>(*l.content, *l.main, platform,
                                                     [](std::string_view) {});
    host = std::make_unique<hk::app::SceneHost>(session->GetScene());
    run = std::make_unique<hk::app::ScriptRun>(session->GetScene(), *host, 0.025, "bench");
    session->GetScene().SetDrawing(false);  // as the runner does
  }
  ~Game() {
    run.reset();
    host.reset();
    session.reset();
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  fs::path dir;
  hk::HeadlessPlatform platform;
  std::unique_ptr<hk::app::GameSession> session;
  std::unique_ptr<hk::app::SceneHost> host;
  std::unique_ptr<hk::app::ScriptRun> run;
};

// Idle on stage N (from 0), or on the title with N = -1.
void BM_IdleFrame(benchmark::State& state) {
  const Loaded& l = BundledContent();
  if (!l.Ok()) {
    state.SkipWithError("the bundled content has problems");
    return;
  }
  const int stage = static_cast<int>(state.range(0));
  Game game(l);
  std::string script = stage < 0 ? "wait 3\n" : "stage " + std::to_string(stage) + "\nwait 3\n";
  auto steps = hk::ParseScript(script);
  if (!steps.Ok() || !game.run->Run(steps.Value()).Ok()) {
    state.SkipWithError("the script did not run");
    return;
  }
  for (auto _ : state) game.run->Frame();
  state.SetLabel(stage < 0 ? "ns per idle frame on the title" : "ns per idle frame on a stage");
}
BENCHMARK(BM_IdleFrame)->Arg(-1)->Arg(0)->Arg(3)->Arg(8)->Arg(11);

// The flow tests' first play (title, two stages, a miss, a retry) on the whole catalogue;
// the game's start is not timed, only the script's frames.
void BM_FirstPlayScript(benchmark::State& state) {
  const Loaded& l = BundledContent();
  std::ifstream in(HK_SOURCE_DIR "/tests/flow/first-play.script", std::ios::binary);
  const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  auto steps = hk::ParseScript(text);
  if (!l.Ok() || !steps.Ok()) {
    state.SkipWithError("the bundled content or the script has problems");
    return;
  }
  double simulated = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto game = std::make_unique<Game>(l);
    state.ResumeTiming();
    if (!game->run->Run(steps.Value()).Ok()) state.SkipWithError("the script did not run");
    simulated += game->session->GetScene().Time();
    state.PauseTiming();
    game.reset();
    state.ResumeTiming();
  }
  state.counters["simulated/real"] = benchmark::Counter(simulated, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FirstPlayScript)->Unit(benchmark::kMillisecond);

}  // namespace
