// `hitokoma run`: its options, the data folder, the log.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>

#include "app/Commands.hpp"
#include "app/GameOptions.hpp"
#include "app/Options.hpp"
#include "app/Runner.hpp"

namespace hk::app {

namespace {

// Runs the game without a window: options are gathered and checked first, then the script is
// loaded, a data folder found or made, the log opened, and RunGame called with a sink that writes
// one line per event. Bad options end with 2, a failed preparation with 1, and otherwise the exit
// code is RunGame's. A data folder made here lasts as long as the TempDir in RunCommand, so it
// goes on the early returns too.
constexpr const char* kRunHelp =
    "usage: hitokoma run [options]\n"
    "  --content DIR    the content folder (default: ./content, else the source tree's)\n"
    "  --data-dir DIR   the persistent data folder, where the save file lives\n"
    "                   (default: a fresh temporary folder, removed afterwards)\n"
    "  --lang TAG       the device language (ja, en, fr, ...) (default ja)\n"
    "  --offline        start without a network\n"
    "  --ad-fail        every advertisement fails to load\n"
    "  --fps            show the frame-rate label in the top-left corner\n"
    "  --screen WxH     screen size in pixels (default 1080x1920)\n"
    "  --dt S           fixed frame time in seconds, 0.001 to 10 (default 0.025)\n"
    "  --script FILE    drive the pointer from a script (see the README); a regular file\n"
    "                   of at most 1 MiB\n"
    "  --seconds S      run until S seconds of game time (default 3 without a script;\n"
    "                   with one, the script's end)\n"
    "  --capture FILE   write a PNG of the last frame (one more frame is run to draw it)\n"
    "  --log FILE       write the event log there instead of standard output\n";

// A temporary data folder that goes away with the run.
struct TempDir {
  // Empty means that there is nothing to remove.
  std::filesystem::path path;
  ~TempDir() {
    // The error code form keeps a failed removal from throwing out of the destructor.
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
  const GameOptionFiles files = TakeGameOptions(opts, &run);
  const auto& dataDir = files.dataDir;
  const auto& script = files.script;
  const bool hasSeconds = [&] {
    // TakeNumber cannot tell a given value from the fallback.
    for (int i = first; i < argc; ++i)
      if (std::string(argv[i]) == "--seconds") return true;
    return false;
  }();
  const double seconds = opts.TakeNumber("--seconds", kDefaultSeconds, 0, 24 * 3600);
  // Left unset when the option is absent, so that a script can run to its own end. "--seconds 3"
  // therefore differs from no option, even if the number equals the default.
  if (hasSeconds) run.seconds = seconds;
  if (files.capture) run.capture = *files.capture;
  const auto& logFile = files.log;
  opts.Finish();
  if (!opts.Errors().empty()) {
    for (const auto& e : opts.Errors()) std::fprintf(stderr, "hitokoma run: %s\n", e.c_str());
    return 2;
  }

  if (script) {
    if (Status loaded = LoadScriptFile(*script, run); !loaded.Ok()) {
      std::fprintf(stderr, "hitokoma run: %s\n", loaded.Error().Message().c_str());
      return 1;
    }
  }

  // Declared before the game runs, so its destructor comes after RunGame has returned and let go
  // of the folder.
  TempDir temp;
  std::error_code ec;
  if (dataDir) {
    run.dataDir = *dataDir;
    if (!MakeDataDir(run.dataDir)) {
      std::fprintf(stderr, "hitokoma run: cannot use %s as the data folder\n", dataDir->c_str());
      return 1;
    }
  } else {
    std::string pattern =
        (std::filesystem::temp_directory_path(ec) / "hitokoma-run-XXXXXX").string();
    // mkdtemp writes the final name over the X's in pattern, which is why the path is read from it
    // afterwards.
    if (!mkdtemp(pattern.data())) {
      std::fprintf(stderr, "hitokoma run: cannot make a temporary data folder\n");
      return 1;
    }
    // temp gets a path in this branch only. A folder given with --data-dir is never put there and
    // so outlives the run.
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
  // The log is flushed before errors are printed, so on a terminal the events come ahead of them.
  out->flush();
  if (!result.error.empty()) {
    // Each line of a longer error gets the command's name in front.
    std::istringstream lines(result.error);
    for (std::string line; std::getline(lines, line);)
      std::fprintf(stderr, "hitokoma run: %s\n", line.c_str());
  }
  return result.exitCode;
}

}  // namespace hk::app
