// The solver's speed: states explored per second on a stage of the pieces' test content with
// a few hundred states (three candles into three holders, in any order). The work runs in
// forked processes, so the rates are per second of wall time, on one worker (--jobs 1).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>

#include "app/Runner.hpp"
#include "app/Solver.hpp"
#include "engine/content/Content.hpp"

namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The bundled content with one piece stage as its whole catalogue.
fs::path OneStage(const std::string& stage) {
  const fs::path dir = fs::temp_directory_path() / ("hk_solver_bench_" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const auto opts = fs::copy_options::recursive | fs::copy_options::overwrite_existing;
  fs::copy(HK_SOURCE_DIR "/content", dir, opts);
  fs::copy(HK_SOURCE_DIR "/tests/pieces/content", dir, opts);
  const std::string main = ReadAll(dir / "main.json");
  std::ofstream(dir / "main.json", std::ios::binary) << std::regex_replace(
      main, std::regex(R"re("stages": \[[^\]]*\])re"), "\"stages\": [\"" + stage + "\"]",
      std::regex_constants::format_first_only);
  return dir;
}

void Solve(benchmark::State& state, const std::string& stage) {
  const fs::path dir = OneStage(stage);
  hk::Content content(dir);
  std::shared_ptr<const hk::ContentFile> main;
  if (hk::app::LoadMainScene(content, &main).exitCode != 0) {
    state.SkipWithError("the content has problems");
    return;
  }
  hk::app::SolveOptions options;
  options.content = dir;
  options.dataDir = dir / "data";
  fs::create_directories(options.dataDir);
  std::size_t states = 0;
  long long frames = 0;
  for (auto _ : state) {
    const hk::app::StageReport r = hk::app::SolveStage(content, *main, 0, options);
    if (!r.solvable) state.SkipWithError("not solved");
    states += r.states;
    frames += r.frames;
  }
  state.counters["states/s"] =
      benchmark::Counter(static_cast<double>(states), benchmark::Counter::kIsRate);
  state.counters["frames/s"] =
      benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
  fs::remove_all(dir);
}

void BM_SolveCountGimmickStage(benchmark::State& state) {
  Solve(state, "pieces/count-gimmick.json");
}
BENCHMARK(BM_SolveCountGimmickStage)->Unit(benchmark::kMillisecond)->UseRealTime();

// The walking player on a patrolled path: long paths, so replays dominate.
void BM_SolvePlayerStage(benchmark::State& state) {
  Solve(state, "pieces/player.json");
}
BENCHMARK(BM_SolvePlayerStage)->Unit(benchmark::kMillisecond)->UseRealTime();

// Things that bob, glint and wait for ever on a stage two screens wide: the moments of the
// waits in which only those loops move are one state each.
void BM_SolveBeachStage(benchmark::State& state) {
  Solve(state, "stages/10-beach.json");
}
BENCHMARK(BM_SolveBeachStage)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
