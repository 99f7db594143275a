// What the page calls: start the game on the content it put in the module's files, run
// frames, hand over the pointer, run a script as the headless runner does.
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/Runner.hpp"
#include "app/ScriptDriver.hpp"
#include "engine/base/RegularFile.hpp"
#include "engine/content/Content.hpp"
#include "platform/web/WebAssets.hpp"
#include "platform/web/WebPlatform.hpp"

namespace hk {
namespace {

constexpr double kFrameSeconds = 0.025;  // 40 frames a second, always
constexpr const char* kContentDir = "/content";
constexpr const char* kDataDir = "/data";

class PageHost : public app::SceneHost {
 public:
  PageHost(Scene& scene, WebPlatform& platform)
      : SceneHost(scene, [&platform](bool offline) { platform.SetOffline(offline); }) {}
  // A page has no standard input to wait on.
  void WaitForInput() override {}
};

struct Game {
  std::unique_ptr<Content> content;
  std::shared_ptr<const ContentFile> main;
  std::string language = "ja";
  bool offline = false;
  // The live session; a script starts a new one.
  std::unique_ptr<WebPlatform> platform;
  std::unique_ptr<app::GameSession> session;
  std::vector<std::string> log;
  std::string result;  // the last call's error, "" when none
};

Game& TheGame() {
  static Game game;
  return game;
}

void NewSession(Game& g) {
  g.session.reset();
  g.platform = std::make_unique<WebPlatform>(kDataDir, kContentDir);
  g.platform->SetLanguage(g.language);
  g.platform->SetOffline(g.offline);
  g.log.clear();
  g.session = std::make_unique<app::GameSession>(
      *g.content, *g.main, *g.platform, [&g](std::string_view line) { g.log.emplace_back(line); });
}

}  // namespace
}  // namespace hk

using hk::TheGame;

extern "C" {

// The page has put the manifest at /files.json, the content's JSON files under /content and
// the saved files under /data. 0 when the game runs; otherwise hk_result() says why.
int hk_start(const char* language) {
  auto& g = TheGame();
  g.result.clear();
  if (language && *language) g.language = language;
  auto text = hk::ReadRegularFile("/files.json", 64u << 20);
  if (!text.Ok()) {
    g.result = "files.json: " + text.Error().what;
    return 1;
  }
  const auto manifest = nlohmann::json::parse(text.Value(), nullptr, false);
  if (manifest.is_discarded() || !manifest.is_object()) {
    g.result = "files.json: not a JSON object";
    return 1;
  }
  if (hk::Status written = hk::WriteStandIns(manifest, "/"); !written.Ok()) {
    g.result = written.Error().Message();
    return 1;
  }
  g.content = std::make_unique<hk::Content>(hk::kContentDir);
  g.content->SkipPixels();
  if (hk::app::RunResult r = hk::app::LoadMainScene(*g.content, &g.main); r.exitCode != 0) {
    g.result = r.error;
    return 1;
  }
  hk::NewSession(g);
  return 0;
}

// Runs n frames on the fixed frame time with the pointer the page handed over; only the last
// is drawn.
void hk_frame(int n) {
  auto& g = TheGame();
  if (!g.session) return;
  hk::Scene& scene = g.session->GetScene();
  for (int i = 0; i < n; ++i) {
    g.platform->GetRenderer().SetShown(i == n - 1);
    scene.SetPointer(g.platform->Pointer().NextFrame());
    scene.RunFrame(hk::kFrameSeconds);
  }
  g.platform->GetRenderer().SetShown(true);
}

// kind 0 move, 1 down, 2 up, 3 cancel; in the game's screen pixels.
void hk_pointer(int kind, float x, float y) {
  auto& g = TheGame();
  if (!g.platform) return;
  auto& p = g.platform->Pointer();
  const hk::Vec2 at{x, y};
  switch (kind) {
    case 0:
      p.Move(at);
      break;
    case 1:
      p.Down(hk::PointerInput::Button::Primary, at);
      break;
    case 2:
      p.Up(hk::PointerInput::Button::Primary, at);
      break;
    default:
      p.Cancel();
      break;
  }
}

// A script of `hitokoma run`, played on from the frame the game is at, as the runner plays
// it: 0 when it ran, 2 for a bad line, 1 when the game is not running; hk_result() says why.
int hk_run_script(const char* text, const char* name) {
  auto& g = TheGame();
  g.result.clear();
  if (!g.session) {
    g.result = "the game is not running";
    return 1;
  }
  auto steps = hk::ParseScript(text ? text : "");
  const std::string scriptName = name && *name ? name : "script";
  if (!steps.Ok()) {
    g.result = hk::AtScriptLine(scriptName, steps.Error().at, steps.Error().what).Message();
    return 2;
  }
  hk::Scene& scene = g.session->GetScene();
  hk::PageHost host(scene, *g.platform);
  hk::app::ScriptRun run(scene, host, hk::kFrameSeconds, scriptName);
  g.platform->GetRenderer().SetShown(false);
  g.platform->Mixer().SetHeard(false);
  const hk::Status done = run.Run(steps.Value());
  g.platform->Mixer().SetHeard(true);
  g.platform->GetRenderer().SetShown(true);
  g.platform->GetRenderer().ShowLast();
  if (!done.Ok()) {
    g.result = done.Error().Message();
    return 2;
  }
  return 0;
}

const char* hk_result() {
  return TheGame().result.c_str();
}

void hk_set_offline(int offline) {
  auto& g = TheGame();
  g.offline = offline != 0;
  if (g.platform) g.platform->SetOffline(g.offline);
}

int hk_log_count() {
  return static_cast<int>(TheGame().log.size());
}

const char* hk_log_line(int i) {
  const auto& log = TheGame().log;
  return i >= 0 && i < static_cast<int>(log.size()) ? log[static_cast<size_t>(i)].c_str() : "";
}

}  // extern "C"
