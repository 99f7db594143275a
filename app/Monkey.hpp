#pragma once
// The monkey: a careless player tapping, dragging and holding over every stage of the real
// game, headless, seeded, with checks after every frame. Every action is a runner script line,
// so a fault comes with a script that `hitokoma run --script` replays to it.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "engine/platform/Platform.hpp"

namespace hk {
class Content;
struct ContentFile;
class Scene;
}  // namespace hk

namespace hk::app {

// The seconds a pick-up keeps input blocked: the "got it" popup in, its stay, and out.
constexpr double kPickUpBlock = 1.4;

struct MonkeyFault {
  long long frame = 0;
  double time = 0;   // game seconds
  std::string what;  // one sentence
};

// The checks the monkey makes while it plays, fed the event log and run after each frame.
class MonkeyChecks {
 public:
  // blockLimit: the longest stretch of blocked input allowed, in game seconds; dataDir: where
  // the game keeps its save file.
  MonkeyChecks(double blockLimit, std::filesystem::path dataDir)
      : blockLimit_(blockLimit), dataDir_(std::move(dataDir)) {}

  // Every event log line, as the scene writes it.
  void OnEvent(std::string_view line);
  // After each frame: the blocked-input stretch and, after a save, the file against the record.
  void AfterFrame(Scene& scene);

  const std::optional<MonkeyFault>& Fault() const { return fault_; }
  const std::set<int>& StagesStarted() const { return stages_; }
  long long Saves() const { return saves_; }
  long long Shares() const { return shares_; }
  double BlockLimit() const { return blockLimit_; }

  // The save file against the game's live record; a sentence when it does not load or differs.
  static std::optional<std::string> CheckSaveFile(const std::filesystem::path& file);

 private:
  void SetFault(long long frame, double time, std::string what);

  double blockLimit_;
  std::filesystem::path dataDir_;
  std::optional<MonkeyFault> fault_;
  std::set<int> stages_;
  long long saves_ = 0;
  long long shares_ = 0;
  bool saved_ = false;  // a save since the last check
  std::string lastSave_;
  double blockedSince_ = -1;
  long long blockedFrame_ = 0;
};

// The longest of the content's clips, in seconds (0 without any).
double LongestClipSeconds(const Content& content);

struct MonkeyPlayOptions {
  std::uint64_t seed = 1;
  double seconds = 60;  // game seconds to play, at least
  std::filesystem::path content;
  std::filesystem::path dataDir;  // must exist, fresh
  ScreenSize screen{1080, 1920};
  double dt = 0.025;
  // At the start and every few thousand frames: game seconds so far, the stages started, and
  // the catalogue's size.
  std::function<void(double seconds, long long frames, const std::set<int>& stages, int total)>
      progress;
  // Aborts the process at this frame, as a sanitizer report would (HK_MONKEY_ABORT in tests of
  // the parent's report); 0 never.
  long long abortAtFrame = 0;
};

struct MonkeyResult {
  std::string error;  // the play could not start (content with problems)
  double simulated = 0;
  long long frames = 0;
  long long actions = 0;  // script lines
  long long saves = 0;
  std::set<int> stages;  // started, from 0
  int total = 0;         // stages in the catalogue
  std::optional<MonkeyFault> fault;
  std::string script;  // the runner script of every action so far
};

// The script of the play under way in this process, for a crash handler; null outside one.
const std::string* MonkeyScriptInProgress();

// One monkey's play in this process, on content already loaded.
MonkeyResult PlayMonkey(const Content& content, const ContentFile& main,
                        const MonkeyPlayOptions& options);

// The script's lines played with the monkey's checks (options.seed unused): a fault's script
// reaches its fault again.
MonkeyResult ReplayChecked(const Content& content, const ContentFile& main,
                           const MonkeyPlayOptions& options, const std::string& script);

// The runner script a fault leaves: a header naming the seed and the fault, then the lines.
std::string FaultScript(const MonkeyPlayOptions& options, const MonkeyResult& result);

}  // namespace hk::app
