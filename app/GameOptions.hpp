#pragma once
// The options `hitokoma run` and `hitokoma play` share, where they mean the same.
#include <filesystem>
#include <optional>
#include <string>

#include "app/Options.hpp"
#include "app/Runner.hpp"
#include "engine/base/Result.hpp"

namespace hk::app {

// --content, --lang, --offline, --ad-fail, --fps, --screen and --dt go into run; the file names of --data-dir,
// --script, --capture and --log are kept for the command to open.
struct GameOptionFiles {
  std::optional<std::string> dataDir, script, capture, log;
  bool dtGiven = false;
};
GameOptionFiles TakeGameOptions(Options& opts, RunOptions* run);

// "WxH", 16 to 8192 pixels each; none when s is not that.
std::optional<ScreenSize> ParseScreen(const std::string& s);

// Reads the --script file into run. The error, "FILE: cannot read the script: why", means
// exit code 1: a file that cannot be read, like the content's.
Status LoadScriptFile(const std::string& file, RunOptions& run);

// The --data-dir folder, made when missing. False when it cannot be a folder.
bool MakeDataDir(const std::filesystem::path& dir);

}  // namespace hk::app
