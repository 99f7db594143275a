// The headless runner, and what it shares with the window: the script, the main scene, a session.
#include "app/Runner.hpp"

#include "app/ScriptDriver.hpp"
#include "core/GameClasses.hpp"
#include "engine/content/Content.hpp"
#include "engine/scene/Scene.hpp"
#include "platform/headless/HeadlessPlatform.hpp"
#include "save/SaveData.hpp"
#include "screens/StageSelect.hpp"
#include "screens/StageSet.hpp"
#include "services/FPSCheck.hpp"

namespace hk::app {

namespace fs = std::filesystem;

// The error_code overload makes a failed lookup count as "not there" instead of throwing. A
// content folder without main.json does not match, and the test is relative to the working
// directory. Without HK_SOURCE_CONTENT the answer is "content" even when that folder is missing,
// so the result is no proof that it exists.
fs::path DefaultContentDir() {
  std::error_code ec;
  if (fs::is_regular_file("content/main.json", ec)) return "content";
#ifdef HK_SOURCE_CONTENT
  return HK_SOURCE_CONTENT;
#else
  return "content";
#endif
}

namespace {

// Walks the whole subtree, going on below objects that carry no label. Only carriers are switched
// on; a parent without the behaviour keeps its state.
int SwitchOnFrameRateLabels(SceneObject& o) {
  int n = 0;
  if (o.GetBehaviour<FPSCheck>()) {
    o.SetActive(true);
    ++n;
  }
  for (SceneObject* child : o.Children()) n += SwitchOnFrameRateLabels(*child);
  return n;
}

// "script.txt:12: what is wrong"
}  // namespace

int ShowFrameRate(Scene& scene) {
  int n = 0;
  for (SceneObject* root : scene.Roots()) n += SwitchOnFrameRateLabels(*root);
  return n;
}

Result<std::vector<ScriptStep>> ParseRunScript(const RunOptions& options) {
  if (options.script.empty()) return std::vector<ScriptStep>{};
  auto parsed = ParseScript(options.script);
  // ParseScript knows only the line number, so the script's name is joined to it here.
  if (!parsed.Ok()) return AtScriptLine(options.scriptName, parsed.Error().at, parsed.Error().what);
  return parsed;
}

// *mainFile is written only on success; on failure the caller's pointer keeps its old value, and
// the result carries exit code 1 with the text to print.
RunResult LoadMainScene(Content& content, std::shared_ptr<const ContentFile>* mainFile,
                        ContentReading reading) {
  RunResult result;
  RegisterEngineClasses();
  RegisterGameClasses();
  // Read on first use, only the main scene is parsed here: the stages are checked as they
  // start (validate checks every file).
  if (reading == ContentReading::OnFirstUse)
    content.LoadOnFirstUse();
  else
    content.LoadAll();
  std::shared_ptr<const ContentFile> main;
  if (content.Ok()) main = content.File("main.json");
  // Ok() is asked a second time because fetching main.json on first use can itself add a problem.
  if (!content.Ok() || !main) {
    for (const auto& p : content.Problems()) result.error += p.Text() + "\n";
    result.error +=
        "the game does not start on content with problems (hitokoma validate lists them)";
    result.exitCode = 1;
    return result;
  }
  if (!main->scene)
    return {1,
            "main.json: the main scene must be a scene file {\"objects\": [...]}, not one object"};
  *mainFile = std::move(main);
  return result;
}

GameSession::GameSession(const Content& content, const ContentFile& main, Platform& platform,
                         const EventLog::Sink& sink)
    : scene_(platform) {
  // The sink goes in before Instantiate, so events logged while the objects are being made reach
  // it too.
  scene_.Events().SetSink(sink);
  // The progress record outlives scenes; each run starts it afresh from its own data folder.
  SaveData::Unload();
  // SaveData's host is static, so one session at a time: a second one would replace this host, and
  // the destructor of either would clear it.
  SaveData::SetHost(SaveDataHost::FromPlatform(platform, scene_.Events()));
  content.Instantiate(main, scene_);
}

// The host refers to this session's platform and log, which end with it.
GameSession::~GameSession() {
  // This runs in the destructor's body, while scene_ still exists; members are destroyed only
  // afterwards, so the host never refers to a dead event log.
  SaveData::Unload();
  SaveData::SetHost({});
}

LoadedGame LoadGame(const std::filesystem::path& contentDir) {
  LoadedGame game;
  game.content = std::make_unique<Content>(contentDir);
  if (RunResult r = LoadMainScene(*game.content, &game.main); r.exitCode != 0) game.error = r.error;
  return game;
}

// The script is parsed before any content is loaded, so a bad line returns 2 at once.
RunResult RunGame(const RunOptions& options, const EventLog::Sink& sink) {
  RunResult result;
  auto parsed = ParseRunScript(options);
  if (!parsed.Ok()) return {2, parsed.Error().Message()};
  const std::vector<ScriptStep>& steps = parsed.Value();
  Content content(options.content);
  std::shared_ptr<const ContentFile> main;
  if (RunResult r = LoadMainScene(content, &main); r.exitCode != 0) return r;

  // Declared before the session, and so destroyed after it: the session's destructor still needs a
  // live platform.
  HeadlessPlatform platform(options.dataDir, options.content);
  platform.SetScreenSize(options.screen);
  platform.SetLanguage(options.lang);
  if (options.offline) platform.SetReachability(Reachability::NotReachable);
  platform.LocalAds().SetLoadsFail(options.adFail);
  GameSession session(content, *main, platform, sink);
  Scene& scene = session.GetScene();
  // Nothing shows a headless frame; a capture still draws its own.
  scene.SetDrawing(false);
  if (options.fps) ShowFrameRate(scene);

  SceneHost host(scene, [&platform](bool offline) {
    platform.SetReachability(offline ? Reachability::NotReachable : Reachability::ViaLocalArea);
  });
  ScriptRun run(scene, host, options.dt, options.scriptName);
  if (Status done = run.Run(steps); !done.Ok()) return {2, done.Error().Message()};
  // This is a point in scene time, not an extra length: a script that used 2 s with seconds = 5
  // leaves 3 s to run. A script without seconds adds nothing.
  double until = options.seconds.value_or(options.script.empty() ? kDefaultSeconds : 0);
  if (!run.Quit())
    while (scene.Time() + options.dt / 2 < until) run.Frame();
  // The request is followed by one more frame, even after quit, and only then is the list of
  // captures checked.
  if (options.capture) {
    platform.CaptureScreenshot(*options.capture);
    run.Frame();
    if (platform.captures.empty())
      return {1, "no screenshot written to " + options.capture->string()};
  }
  return result;
}

}  // namespace hk::app
