// `hitokoma play`: its options, then the window.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>

#include "app/Commands.hpp"
#include "app/GameOptions.hpp"
#include "app/Options.hpp"
#include "app/Runner.hpp"
#ifdef HK_HAVE_SDL
#include "app/PlayWindow.hpp"
#endif

namespace hk::app {

namespace {

// Turns the command line into PlayOptions, opens what the game needs from outside and hands over
// to PlayGame. Options shared with the headless runner go through TakeGameOptions, the window's
// own are taken here, and all problems are printed together before any file is touched. The
// script, the data folder and the log follow in that order, each ending the command with 1 if it
// fails. A build without SDL still checks the options, then says that it has no window.
constexpr const char* kPlayHelp =
    "usage: hitokoma play [options]\n"
    "  the game in a window, with sound; the options `hitokoma run` also has mean the same\n"
    "  --content DIR    the content folder (default: ./content, else the source tree's)\n"
    "  --data-dir DIR   the persistent data folder, where the save file lives\n"
    "                   (default: the desktop's, ~/.local/share/hitokoma/)\n"
    "  --lang TAG       the device language (ja, en, fr, ...) (default: the desktop's)\n"
    "  --offline        start without a network\n"
    "  --ad-fail        every advertisement fails to load\n"
    "  --fps            show the frame-rate label in the top-left corner\n"
    "  --screen WxH     the window's size at the start (default 540x960); resizable. A window\n"
    "                   wider than 9:16 shows the game in a 9:16 area in its middle\n"
    "  --script FILE    drive the window from a script (see the README) on the fixed frame\n"
    "                   time, for the same event log as `hitokoma run`; the window closes at\n"
    "                   its end\n"
    "  --dt S           fixed frame time in seconds, 0.001 to 10 (default 0.025); without\n"
    "                   it and without a script the frames follow the clock\n"
    "  --capture FILE   write a PNG of the game's screen: of the last frame, or with --at\n"
    "  --at S           of the frame at S seconds of game time, then close\n"
    "  --watch          reload a stage file when it changes on disk and start the stage\n"
    "                   being played again; problems are shown over the game\n"
    "  --log FILE       write the event log there (- for standard output; default: nowhere)\n"
    "  --font FONT      a font file, or a fontconfig family such as \"Noto Sans CJK JP\"\n"
    "                   (default: the sans-serif fontconfig finds for Japanese)\n"
    "  --fast           no waiting between frames, each on the fixed frame time (tests)\n"
    "  --first-frame    print \"first frame\" on standard output as soon as the first frame\n"
    "                   is on the screen, then close (scripts/bench times start-up by it)\n";

}  // namespace

int PlayCommand(int argc, char** argv, int first) {
  Options opts(argc, argv, first);
  if (opts.TakeFlag("--help")) {
    std::fputs(kPlayHelp, stdout);
    return 0;
  }
  RunOptions run;
  run.lang.clear();  // the desktop's
  run.screen = {540, 960};
  const GameOptionFiles files = TakeGameOptions(opts, &run);
  // Remembers how many errors there were, to tell a bad --at from a missing one: both come back as
  // -1. "--at abc" adds an error, so hasAt is true, while no --at adds none.
  const size_t errors = opts.Errors().size();
  // The fallback lies outside the accepted range, so a value of 0 or more can only have been
  // given.
  const double at = opts.TakeNumber("--at", -1, 0, 24 * 3600);
  const bool hasAt = at >= 0 || opts.Errors().size() > errors;
  const bool watch = opts.TakeFlag("--watch");
  const bool fast = opts.TakeFlag("--fast");
  const bool firstFrame = opts.TakeFlag("--first-frame");
  const auto font = opts.Take("--font");
  // Has to follow the last Take, or options not yet taken would be reported as unknown.
  opts.Finish();
  // A misspelt --at value without --capture gets both messages in one go.
  if (hasAt && !files.capture) opts.Error("--at needs --capture FILE");
  if (!opts.Errors().empty()) {
    for (const auto& e : opts.Errors()) std::fprintf(stderr, "hitokoma play: %s\n", e.c_str());
    return 2;
  }
#ifndef HK_HAVE_SDL
  (void)at, (void)watch, (void)fast, (void)firstFrame;
  // Reached with valid options only, so a wrong option gives exit code 2 in this build as well.
  std::fputs(
      "hitokoma play: this hitokoma was built without a window (SDL2, SDL2_mixer, SDL2_ttf or "
      "fontconfig was missing when it was built; scripts/setup installs them); `hitokoma run` "
      "plays the game headless\n",
      stderr);
  return 1;
#else
  PlayOptions play;
  play.run = std::move(run);
  // Only an explicit --dt counts here; PlayGame also fixes the step for a script or --fast.
  play.fixedStep = files.dtGiven;
  play.fast = fast;
  play.watch = watch;
  play.firstFrame = firstFrame;
  if (font) play.font = *font;
  if (files.capture) play.run.capture = *files.capture;
  if (at >= 0) play.at = at;
  if (files.script) {
    if (Status loaded = LoadScriptFile(*files.script, play.run); !loaded.Ok()) {
      std::fprintf(stderr, "hitokoma play: %s\n", loaded.Error().Message().c_str());
      return 1;
    }
  }
  // Without --data-dir the path is left as it is, and no folder is made here.
  if (files.dataDir) {
    play.run.dataDir = *files.dataDir;
    if (!MakeDataDir(play.run.dataDir)) {
      std::fprintf(stderr, "hitokoma play: cannot use %s as the data folder\n",
                   files.dataDir->c_str());
      return 1;
    }
  }
  std::ofstream file;
  // Null means that no log was asked for, and the sink below then drops its lines.
  std::ostream* out = nullptr;
  if (files.log && *files.log == "-") {
    out = &std::cout;
  } else if (files.log) {
    // Binary mode keeps line ends as written, and trunc drops the log of an earlier run.
    file.open(*files.log, std::ios::binary | std::ios::trunc);
    if (!file) {
      std::fprintf(stderr, "hitokoma play: cannot write the log to %s\n", files.log->c_str());
      return 1;
    }
    out = &file;
  }
  // The sink holds a copy of the pointer, so the stream behind it has to outlive this call; file
  // is declared outside for that.
  const RunResult result = PlayGame(
      play,
      [out](std::string_view line) {
        if (out) *out << line << '\n';
      },
      [](const std::string& line) { std::fprintf(stderr, "hitokoma play: %s\n", line.c_str()); });
  if (out) out->flush();
  if (!result.error.empty()) {
    // An error can span lines, as when a missing screenshot is followed by the platform's own
    // errors. Splitting it puts the command's name before each.
    std::istringstream lines(result.error);
    for (std::string line; std::getline(lines, line);)
      std::fprintf(stderr, "hitokoma play: %s\n", line.c_str());
  }
  return result.exitCode;
#endif
}

}  // namespace hk::app
