#pragma once
// The headless runner: the real game on the content folder, driven by a script on a fixed
// frame time, writing the event log. `hitokoma run` and in-process scenario tests use it.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/Script.hpp"
#include "engine/base/EventLog.hpp"
#include "engine/base/Result.hpp"
#include "engine/platform/Platform.hpp"
#include "engine/scene/Scene.hpp"

namespace hk {
class Content;
struct ContentFile;
}  // namespace hk

namespace hk::app {

struct RunOptions {
  std::filesystem::path content;
  std::filesystem::path dataDir;  // must exist
  std::string lang = "ja";
  bool offline = false;
  bool adFail = false;  // every advertisement load fails
  bool fps = false;     // the frame-rate label, which the shipped content leaves off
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

// ----- what `run` and the window's `play` share

// A content folder loaded as the game loads it, with its main scene; error is empty when it
// can start (tests, benchmarks and tools that drive the game in process).
struct LoadedGame {
  std::unique_ptr<Content> content;
  std::shared_ptr<const ContentFile> main;
  std::string error;
  bool Ok() const { return error.empty() && main; }
};
LoadedGame LoadGame(const std::filesystem::path& contentDir);

// The steps of options.script (none without one), or "script:N: what is wrong" (exit code 2).
Result<std::vector<ScriptStep>> ParseRunScript(const RunOptions& options);
// The main scene, or exit code 1 with every problem. The game reads a stage file and decodes
// a picture on first use; `all` reads every file first (the window's watch needs them).
enum class ContentReading { OnFirstUse, All };
RunResult LoadMainScene(Content& content, std::shared_ptr<const ContentFile>* main,
                        ContentReading reading = ContentReading::OnFirstUse);

// The main scene live on a platform, its events going to sink, with the progress record kept
// in the platform's data folder while the session lasts.
class GameSession {
 public:
  GameSession(const Content& content, const ContentFile& main, Platform& platform,
              const EventLog::Sink& sink);
  ~GameSession();
  GameSession(const GameSession&) = delete;
  GameSession& operator=(const GameSession&) = delete;
  Scene& GetScene() { return scene_; }

 private:
  Scene scene_;
};

// Switches on every object that carries an FPSCheck, before the first frame; returns how
// many. The content ships them off, so that a player never sees the label.
int ShowFrameRate(Scene& scene);

// The default content folder: ./content when there is one, else the source tree's.
std::filesystem::path DefaultContentDir();

}  // namespace hk::app
