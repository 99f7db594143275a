#pragma once
// `hitokoma play`: the game in a desktop window, with sound. A script drives it the way it
// drives the headless runner, on the fixed frame time, so the event log is the same.
#include <optional>
#include <string>

#include "app/Runner.hpp"

namespace hk::app {

struct PlayOptions {
  // What `run` also has. run.dataDir empty: the desktop's per-user folder; run.lang empty:
  // the desktop's language; run.screen is the window's size at the start.
  RunOptions run;
  bool fixedStep = false;    // frames on run.dt whatever the clock does (always with a script)
  bool fast = false;         // frames follow one another as fast as they draw
  std::optional<double> at;  // with run.capture: the game time of the frame to write, then quit
  bool watch = false;        // reload changed stage files (StageWatch)
  std::string font;          // a font file or fontconfig pattern; empty: the Japanese default
  // Says "first frame" on standard output once the first frame is on the screen, then
  // closes: scripts/bench times the start-up from the outside by it.
  bool firstFrame = false;
};

// Runs until the window closes, the script ends or the capture is written. Exit codes as
// RunGame's. Warnings (no audio, no Japanese font) and --watch's news go to warn.
RunResult PlayGame(const PlayOptions& options, const EventLog::Sink& sink,
                   const std::function<void(const std::string&)>& warn);

}  // namespace hk::app
