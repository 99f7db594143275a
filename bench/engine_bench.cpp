#include <benchmark/benchmark.h>

#include "engine/Scene.hpp"
#include "engine/headless/HeadlessPlatform.hpp"

static void BM_EmptyFrame(benchmark::State& state) {
  hk::HeadlessPlatform platform;
  hk::Scene scene(platform);
  for (auto _ : state) scene.RunFrame(0.025);
}
BENCHMARK(BM_EmptyFrame);
