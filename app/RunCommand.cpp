#include "app/Commands.hpp"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>

#include "app/Options.hpp"
#include "app/SampleScene.hpp"
#include "engine/Scene.hpp"
#include "engine/headless/HeadlessPlatform.hpp"

namespace hk::app {

namespace {

bool ParseScreen(const std::string& s, ScreenSize* out) {
  int w = 0, h = 0;
  char x = 0, extra = 0;
  if (std::sscanf(s.c_str(), "%d%c%d%c", &w, &x, &h, &extra) != 3 || x != 'x') return false;
  if (w < 16 || h < 16 || w > 8192 || h > 8192) return false;
  *out = {w, h};
  return true;
}

}  // namespace

int RunCommand(int argc, char** argv, int first) {
  Options opts(argc, argv, first);
  if (opts.TakeFlag("--help")) {
    std::puts(
        "usage: hitokoma run [--seconds S] [--dt S] [--screen WxH] [--capture FILE.png] "
        "[--log FILE]\n"
        "  --seconds S      game time to run (default 3)\n"
        "  --dt S           fixed frame time (default 0.025)\n"
        "  --screen WxH     screen size in pixels (default 1080x1920)\n"
        "  --capture FILE   write a PNG of the last frame\n"
        "  --log FILE       write the event log there instead of standard output");
    return 0;
  }
  const double seconds = opts.TakeNumber("--seconds", 3, 0, 24 * 3600);
  const double dt = opts.TakeNumber("--dt", 0.025, 0.001, 1);
  ScreenSize screen{1080, 1920};
  if (auto s = opts.Take("--screen"); s && !ParseScreen(*s, &screen))
    opts.Error("--screen: \"" + *s + "\" is not WxH (16 to 8192 pixels each), e.g. 1080x1920");
  const auto capture = opts.Take("--capture");
  const auto logFile = opts.Take("--log");
  opts.Finish();
  if (!opts.Errors().empty()) {
    for (const auto& e : opts.Errors()) std::fprintf(stderr, "hitokoma run: %s\n", e.c_str());
    return 2;
  }

  std::ofstream file;
  std::ostream* out = &std::cout;
  if (logFile) {
    file.open(*logFile, std::ios::binary | std::ios::trunc);
    if (!file) {
      std::fprintf(stderr, "hitokoma run: cannot write the log to %s\n", logFile->c_str());
      return 1;
    }
    out = &file;
  }

  HeadlessPlatform platform;
  platform.SetScreenSize(screen);
  Scene scene(platform);
  scene.Events().SetSink([out](std::string_view line) { *out << line << '\n'; });
  BuildSampleScene(scene);

  const long long frames = std::llround(seconds / dt);
  for (long long i = 0; i < frames; ++i) {
    if (capture && i == frames - 1) platform.CaptureScreenshot(*capture);
    scene.RunFrame(dt);
  }
  out->flush();
  if (capture && platform.captures.empty()) {
    std::fprintf(stderr, "hitokoma run: no screenshot written to %s\n", capture->c_str());
    return 1;
  }
  return 0;
}

}  // namespace hk::app
