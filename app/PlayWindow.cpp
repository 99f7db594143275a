// The game in the window: a script on the fixed frame time, or the wall clock; captures; the watch.
#include "app/PlayWindow.hpp"

#include <poll.h>
#include <unistd.h>

#include <SDL.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <memory>

#include "app/ScriptDriver.hpp"
#include "app/StageWatch.hpp"
#include "engine/content/Content.hpp"
#include "platform/sdl/SdlPlatform.hpp"

namespace hk::app {

namespace {

// The longest frame time a live window gives the game: after a stall (the window dragged,
// the machine asleep) the game goes on rather than leaping.
constexpr double kMaxLiveDt = 0.1;

double Now() {
  return static_cast<double>(SDL_GetPerformanceCounter()) /
         static_cast<double>(SDL_GetPerformanceFrequency());
}

class WindowHost : public ScriptHost {
 public:
  WindowHost(Scene& scene, SdlPlatform& platform, const PlayOptions& o, StageWatch* watch,
             const std::function<void(const std::string&)>& warn)
      : scene_(scene), platform_(platform), o_(o), watch_(watch), warn_(warn), next_(Now()) {}

  void RunFrame(const PointerState& pointer, double dt) override { Frame(pointer, dt); }
  void SetOffline(bool offline) override { platform_.SetOffline(offline); }
  bool Stopped() const override { return stopped_; }

  // Keeps the window alive (drawn, closable) while the script waits for its line.
  void WaitForInput() override {
    std::string line;
    for (;;) {
      pollfd in{STDIN_FILENO, POLLIN, 0};
      const int ready = poll(&in, 1, 30);
      if (ready > 0) {
        char c = 0;
        const ssize_t n = read(STDIN_FILENO, &c, 1);
        if (n <= 0 || c == '\n') return;  // the end of the input goes on too: never a hang
        continue;
      }
      if (ready < 0 && errno != EINTR) return;
      if (!platform_.PumpEvents()) {
        stopped_ = true;
        return;
      }
      platform_.Present();
    }
  }

  // One frame: the script's pointer, or the player's when there is none.
  void Frame(std::optional<PointerState> pointer, double dt) {
    if (stopped_) return;
    if (!platform_.PumpEvents()) {
      stopped_ = true;
      return;
    }
    if (watch_) Watch();
    const PointerState p = pointer ? *pointer : platform_.NextPointer();
    const bool capture =
        o_.run.capture && o_.at && !captured_ && scene_.Time() + dt + dt / 2 >= *o_.at;
    if (capture) platform_.CaptureScreenshot(*o_.run.capture);
    scene_.SetPointer(p);
    scene_.RunFrame(dt);  // drawn and presented at its end
    if (capture) captured_ = stopped_ = true;
    if (o_.firstFrame) {
      std::fputs("first frame\n", stdout);
      std::fflush(stdout);
      stopped_ = true;
    }
    Pace(o_.fixedStep ? dt : 1.0 / platform_.TargetFrameRate());
  }

  // The frame time of a live frame: the clock's, or the fixed one.
  double LiveDt() {
    if (o_.fixedStep) return o_.run.dt;
    const double now = Now();
    const double dt = last_ > 0 ? now - last_ : 1.0 / platform_.TargetFrameRate();
    last_ = now;
    return std::clamp(dt, 0.0, kMaxLiveDt);
  }

  bool Captured() const { return captured_; }

 private:
  // Sleeps until the next frame is due; never a busy wait.
  void Pace(double period) {
    if (o_.fast) return;
    next_ += period;
    const double now = Now();
    // Far behind (a stall): start afresh rather than rush to catch up.
    if (next_ < now - period) next_ = now;
    const double wait = next_ - now;
    if (wait > 0) SDL_Delay(static_cast<Uint32>(wait * 1000));
  }

  void Watch() {
    watch_->Poll();
    if (watch_->Reloads() == seenReloads_) return;
    seenReloads_ = watch_->Reloads();
    if (watch_->Problems().empty()) {
      platform_.SetProblems({});
      warn_("reloaded " + watch_->Reloaded());
      return;
    }
    std::vector<std::string> lines{
        "The edit has problems; the game goes on as it was until the file is fixed:"};
    for (const auto& p : watch_->Problems()) {
      lines.push_back(p);
      warn_("watch: " + p);
    }
    platform_.SetProblems(std::move(lines));
  }

  Scene& scene_;
  SdlPlatform& platform_;
  const PlayOptions& o_;
  StageWatch* watch_;
  const std::function<void(const std::string&)>& warn_;
  double next_ = 0;
  double last_ = 0;
  int seenReloads_ = 0;
  bool stopped_ = false;
  bool captured_ = false;
};

}  // namespace

RunResult PlayGame(const PlayOptions& o, const EventLog::Sink& sink,
                   const std::function<void(const std::string&)>& warn) {
  auto parsed = ParseRunScript(o.run);
  if (!parsed.Ok()) return {2, parsed.Error().Message()};
  const std::vector<ScriptStep>& steps = parsed.Value();
  Content content(o.run.content);
  std::shared_ptr<const ContentFile> main;
  // The watch reloads whole folders and finds stages by their parsed trees: read at start.
  if (RunResult r =
          LoadMainScene(content, &main, o.watch ? ContentReading::All : ContentReading::OnFirstUse);
      r.exitCode != 0)
    return r;

  const bool scripted = !o.run.script.empty();
  SdlWindowOptions w;
  w.window = o.run.screen;
  if (scripted) {
    // The screen the script was written for, as the runner has it, whatever the window does.
    const PixelRect area = GameArea(o.run.screen.width, o.run.screen.height);
    w.fixedScreen = ScreenSize{area.w, area.h};
  }
  w.dataDir = o.run.dataDir;
  w.language = o.run.lang;
  w.offline = o.run.offline;
  w.font = o.font;
  w.resourceRoot = o.run.content;
  auto opened = SdlPlatform::Open(w);
  if (!opened.Ok()) return {1, opened.Error().what};
  std::unique_ptr<SdlPlatform> platform = std::move(opened).Value();
  for (const auto& line : platform->Warnings()) warn(line);
  platform->Ads().SetLoadsFail(o.run.adFail);

  GameSession session(content, *main, *platform, sink);
  Scene& scene = session.GetScene();
  if (o.run.fps) ShowFrameRate(scene);
  std::unique_ptr<StageWatch> watch;
  if (o.watch) {
    watch = std::make_unique<StageWatch>(content, scene);
    std::string files;
    for (const auto& f : watch->Files()) files.append(files.empty() ? "" : ", ").append(f);
    warn(files.empty() ? std::string("--watch: the catalogue has no stage files to watch")
                       : "watching " + files);
  }
  PlayOptions options = o;
  options.fixedStep = o.fixedStep || scripted || o.fast;
  WindowHost host(scene, *platform, options, watch.get(), warn);

  if (scripted) {
    ScriptRun run(scene, host, o.run.dt, o.run.scriptName);
    if (Status done = run.Run(steps); !done.Ok()) return {2, done.Error().Message()};
    if (o.run.capture && !o.at && !host.Stopped()) {
      // As the runner does: one more frame, drawn and written.
      platform->CaptureScreenshot(*o.run.capture);
      run.Frame();
    }
    while (o.at && o.run.capture && !host.Stopped()) run.Frame();
  } else {
    while (!host.Stopped()) host.Frame(std::nullopt, host.LiveDt());
    if (o.run.capture && !o.at) {
      // The window was closed: its last frame.
      if (Status written = platform->GetRenderer().WritePng(*o.run.capture); written.Ok())
        platform->captures.push_back(*o.run.capture);
      else
        return {1, written.Error().what};
    }
  }
  if (o.run.capture && platform->captures.empty()) {
    std::string why = "no screenshot written to " + o.run.capture->string();
    if (o.at && !host.Captured()) why += " (the window closed before that game time)";
    for (const auto& e : platform->Errors()) why.append("\n").append(e);
    return {1, why};
  }
  return {};
}

}  // namespace hk::app
