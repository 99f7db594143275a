// Loading the bundled content and instantiating its main scene.
#include <benchmark/benchmark.h>

#include "core/GameClasses.hpp"
#include "engine/content/Content.hpp"
#include "engine/scene/Scene.hpp"
#include "platform/headless/HeadlessPlatform.hpp"

namespace {

const char* kContent = HK_SOURCE_DIR "/content";

void BM_LoadContent(benchmark::State& state) {
  // Classes are registered before the timed loop, so that cost stays out of the result.
  hk::RegisterEngineClasses();
  hk::RegisterGameClasses();
  for (auto _ : state) {
    // A new Content for each iteration keeps files held by an earlier one from shortening the
    // load.
    hk::Content content(kContent);
    content.LoadAll();
    if (!content.Ok()) state.SkipWithError("the bundled content has problems");
    benchmark::DoNotOptimize(content.File("main.json"));
  }
}
BENCHMARK(BM_LoadContent)->Unit(benchmark::kMillisecond);

void BM_InstantiateMainScene(benchmark::State& state) {
  hk::RegisterEngineClasses();
  hk::RegisterGameClasses();
  hk::Content content(kContent);
  // The file is fetched once, outside the loop, so that the timing covers the scene and not the
  // reading.
  auto main = content.File("main.json");
  if (!main) {
    state.SkipWithError("no main.json");
    return;
  }
  hk::HeadlessPlatform platform;
  for (auto _ : state) {
    // The scene is also destroyed inside the loop, so its teardown counts in the time.
    hk::Scene scene(platform);
    content.Instantiate(*main, scene);
    scene.RunFrame(0.025);  // on-creation and on-start steps
  }
}
BENCHMARK(BM_InstantiateMainScene)->Unit(benchmark::kMillisecond);

}  // namespace
