#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>

#include "app/Commands.hpp"
#include "app/Options.hpp"
#include "app/Runner.hpp"
#include "app/Script.hpp"
#include "engine/base/RegularFile.hpp"

namespace hk::app {

namespace {

// A script is typed by hand or recorded; a megabyte is hours of play.
constexpr std::size_t kMaxScriptBytes = 1u << 20;

constexpr const char* kRunHelp =
    "usage: hitokoma run [options]\n"
    "  --content DIR    the content folder (default: ./content, else the source tree's)\n"
    "  --data-dir DIR   the persistent data folder, where the save file lives\n"
    "                   (default: a fresh temporary folder, removed afterwards)\n"
    "  --lang ja|en     the device language (default ja)\n"
    "  --offline        start without a network\n"
    "  --screen WxH     screen size in pixels (default 1080x1920)\n"
    "  --dt S           fixed frame time in seconds, 0.001 to 10 (default 0.025)\n"
    "  --script FILE    drive the pointer from a script (see the README); a regular file\n"
    "                   of at most 1 MiB\n"
    "  --seconds S      run until S seconds of game time (default 3 without a script;\n"
    "                   with one, the script's end)\n"
    "  --capture FILE   write a PNG of the last frame (one more frame is run to draw it)\n"
    "  --log FILE       write the event log there instead of standard output\n";

std::optional<ScreenSize> ParseScreen(const std::string& s) {
  int w = 0, h = 0;
  char x = 0, extra = 0;
  if (std::sscanf(s.c_str(), "%d%c%d%c", &w, &x, &h, &extra) != 3 || x != 'x') return {};
  if (w < 16 || h < 16 || w > 8192 || h > 8192) return {};
  return ScreenSize{w, h};
}

// A temporary data folder that goes away with the run.
struct TempDir {
  std::filesystem::path path;
  ~TempDir() {
    std::error_code ec;
    if (!path.empty()) std::filesystem::remove_all(path, ec);
  }
};

}  // namespace

int RunCommand(int argc, char** argv, int first) {
  Options opts(argc, argv, first);
  if (opts.TakeFlag("--help")) {
    std::fputs(kRunHelp, stdout);
    return 0;
  }
  RunOptions run;
  run.content = opts.Take("--content").value_or(DefaultContentDir().string());
  const auto dataDir = opts.Take("--data-dir");
  if (auto lang = opts.Take("--lang")) {
    if (*lang != "ja" && *lang != "en") opts.Error("--lang: \"" + *lang + "\" is not ja or en");
    run.lang = *lang;
  }
  run.offline = opts.TakeFlag("--offline");
  if (auto s = opts.Take("--screen")) {
    if (auto screen = ParseScreen(*s))
      run.screen = *screen;
    else
      opts.Error("--screen: \"" + *s + "\" is not WxH (16 to 8192 pixels each), e.g. 1080x1920");
  }
  run.dt = opts.TakeNumber("--dt", 0.025, kMinFrameSeconds, kMaxFrameSeconds);
  const auto script = opts.Take("--script");
  const bool hasSeconds = [&] {
    // TakeNumber cannot tell a given value from the fallback.
    for (int i = first; i < argc; ++i)
      if (std::string(argv[i]) == "--seconds") return true;
    return false;
  }();
  const double seconds = opts.TakeNumber("--seconds", kDefaultSeconds, 0, 24 * 3600);
  if (hasSeconds) run.seconds = seconds;
  if (auto c = opts.Take("--capture")) run.capture = *c;
  const auto logFile = opts.Take("--log");
  opts.Finish();
  if (!opts.Errors().empty()) {
    for (const auto& e : opts.Errors()) std::fprintf(stderr, "hitokoma run: %s\n", e.c_str());
    return 2;
  }

  if (script) {
    auto text = ReadRegularFile(*script, kMaxScriptBytes);
    if (!text.Ok()) {
      std::fprintf(stderr, "hitokoma run: %s: cannot read the script: %s\n", script->c_str(),
                   text.Error().what.c_str());
      return 1;  // a file that cannot be read, like the content's
    }
    run.script = std::move(text).Value();
    run.scriptName = *script;
    if (run.script.empty()) run.script.push_back('\n');  // an empty script is still a script
  }

  TempDir temp;
  std::error_code ec;
  if (dataDir) {
    run.dataDir = *dataDir;
    std::filesystem::create_directories(run.dataDir, ec);
    if (!std::filesystem::is_directory(run.dataDir, ec)) {
      std::fprintf(stderr, "hitokoma run: cannot use %s as the data folder\n", dataDir->c_str());
      return 1;
    }
  } else {
    std::string pattern =
        (std::filesystem::temp_directory_path(ec) / "hitokoma-run-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
      std::fprintf(stderr, "hitokoma run: cannot make a temporary data folder\n");
      return 1;
    }
    temp.path = run.dataDir = pattern;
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
  const RunResult result = RunGame(run, [out](std::string_view line) { *out << line << '\n'; });
  out->flush();
  if (!result.error.empty()) {
    std::istringstream lines(result.error);
    for (std::string line; std::getline(lines, line);)
      std::fprintf(stderr, "hitokoma run: %s\n", line.c_str());
  }
  return result.exitCode;
}

}  // namespace hk::app
