#pragma once
// The headless runner: the real game on the content folder, driven by a script on a fixed
// frame time, writing the event log. `hitokoma run` and in-process scenario tests use it.
#include <filesystem>
#include <optional>
#include <string>

#include "engine/base/EventLog.hpp"
#include "engine/platform/Platform.hpp"

namespace hk::app {

struct RunOptions {
  std::filesystem::path content;
  std::filesystem::path dataDir;  // must exist
  std::string lang = "ja";
  bool offline = false;
  ScreenSize screen{1080, 1920};
  double dt = 0.025;
  std::string script;      // the script's text (empty: no script)
  std::string scriptName;  // for messages
  // Run until this much game time has passed (after the script, if any). Without a script
  // and without this, the run lasts kDefaultSeconds.
  std::optional<double> seconds;
  std::optional<std::filesystem::path> capture;  // a PNG of the last frame
};

constexpr double kDefaultSeconds = 3;

struct RunResult {
  int exitCode = 0;   // 0 done, 1 the content or the run failed, 2 a bad script line
  std::string error;  // one or more lines, for stderr
};

RunResult RunGame(const RunOptions& options, const EventLog::Sink& sink);

// The default content folder: ./content when there is one, else the source tree's.
std::filesystem::path DefaultContentDir();

}  // namespace hk::app
