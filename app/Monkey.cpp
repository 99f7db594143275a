// The monkey's play and its checks: random taps, drags, holds and waits, each a script line.
#include "app/Monkey.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <vector>

#include "app/Runner.hpp"
#include "app/Script.hpp"
#include "app/ScriptDriver.hpp"
#include "core/GM.hpp"
#include "engine/base/RegularFile.hpp"
#include "engine/content/Content.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/scene/Scene.hpp"
#include "engine/view/Camera.hpp"
#include "engine/view/Ui.hpp"
#include "platform/headless/HeadlessPlatform.hpp"
#include "save/SaveData.hpp"
#include "save/SaveFile.hpp"
#include "save/StringEncryptor.hpp"
#include "screens/StageSet.hpp"
#include "screens/UIManager.hpp"
#include "services/ShareController.hpp"
#include "stage/Item.hpp"
#include "stage/TargetKinds.hpp"

namespace hk::app {

namespace fs = std::filesystem;

namespace {

constexpr const char* kSaveName = "SaveData";
// One frame in this many is drawn.
constexpr long long kDrawEvery = 8;
// Game seconds between progress reports.
constexpr double kProgressEvery = 50;

std::string Num(double v, const char* format = "%.3f") {
  char buf[48];
  std::snprintf(buf, sizeof buf, format, v);
  return buf;
}

// splitmix64: the same numbers from a seed on every compiler and library.
class Rng {
 public:
  explicit Rng(std::uint64_t seed) : s_(seed) {}
  std::uint64_t Next() {
    std::uint64_t z = (s_ += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
  }
  int Below(int n) { return n <= 0 ? 0 : static_cast<int>(Next() % static_cast<std::uint64_t>(n)); }
  double Unit() { return static_cast<double>(Next() >> 11) * 0x1.0p-53; }
  double Range(double lo, double hi) { return lo + (hi - lo) * Unit(); }
  bool Chance(double p) { return Unit() < p; }

 private:
  std::uint64_t s_;
};

// Somewhere a finger can touch: a button, or a hit box the camera shows.
struct Spot {
  Vec2 p;
  const SceneObject* object = nullptr;
  const ScreenButton* button = nullptr;
  bool heldItem = false;    // an item in an inventory slot: a drag starts here
  bool dropTarget = false;  // takes a dragged item
};

bool Shares(const SceneObject& o) {
  const SceneObject* parent = o.Parent();
  return o.GetBehaviour<ShareController>() || (parent && parent->GetBehaviour<ShareController>());
}

// Found as the runner's `tapobj` finds a point: a rect's middle, else a hit box's.
std::vector<Spot> Spots(Scene& scene) {
  std::vector<Spot> out;
  const ScreenSize screen = scene.GetPlatform().GetScreenSize();
  Camera* cam = Camera::Main(scene);
  scene.VisitActive([&](SceneObject& o) {
    Spot s;
    s.object = &o;
    if (auto* button = o.GetBehaviour<ScreenButton>(); button && button->CanClick()) {
      if (auto* rect = o.GetBehaviour<UiRect>(); rect && rect->Canvas()) {
        s.p = RectMiddleOnScreen(*rect);
        s.button = button;
        if (OnScreen(s.p, screen)) out.push_back(s);
        return true;
      }
    }
    if (auto* box = o.GetBehaviour<HitBox>(); box && box->IsActiveAndEnabled() && cam) {
      s.p = WorldPointOnScreen(*cam, o);
      auto* item = o.GetBehaviour<Item>();
      s.heldItem = item && item->haveItem && o.CompareTag("Item");
      const auto target = DropTargetOf(o);
      s.dropTarget = target && *target && box->trigger;
      if (OnScreen(s.p, screen)) out.push_back(s);
    }
    return true;
  });
  return out;
}

bool SharesAt(Scene& scene, Vec2 p) {
  const ScreenButton* b = UiSystem::Of(scene).ButtonAt(p);
  return b && Shares(b->Object());
}

// Whether a press there reaches it: the top-most button, the hit box the pointer's ray meets
// first.
bool Reachable(Scene& scene, const Spot& s) {
  if (s.button) return UiSystem::Of(scene).ButtonAt(s.p) == s.button;
  Camera* cam = Camera::Main(scene);
  return cam &&
         Physics2D::Of(scene).GetRayIntersection(cam->ScreenPointToRay(s.p)).object == s.object;
}

std::string Point(Vec2 p) {
  return Num(p.x, "%.1f") + " " + Num(p.y, "%.1f");
}

bool DialogOpen() {
  const Ref<UIManager> ui = UIManager::Instance();
  if (!ui) return false;
  auto open = [](const Ref<SceneObject>& panel) {
    const SceneObject* p = panel.Get();
    return p && p->ActiveInHierarchy();
  };
  return open(ui->optionUI) || open(ui->adUI);
}

// The frame and time an event line carries.
void FrameOf(const nlohmann::json& j, long long* frame, double* time) {
  if (j.contains("frame") && j["frame"].is_number_integer()) *frame = j["frame"].get<long long>();
  if (j.contains("t") && j["t"].is_number()) *time = j["t"].get<double>();
}

}  // namespace

// ----- the checks

void MonkeyChecks::SetFault(long long frame, double time, std::string what) {
  if (!fault_) fault_ = MonkeyFault{frame, time, std::move(what)};
}

void MonkeyChecks::OnEvent(std::string_view line) {
  const bool log = line.find("\"ev\":\"log\"") != std::string_view::npos;
  const bool stage = line.find("\"ev\":\"stage\"") != std::string_view::npos;
  const bool save = line.find("\"ev\":\"save\"") != std::string_view::npos;
  if (line.find("\"ev\":\"share\"") != std::string_view::npos) ++shares_;
  if (!log && !stage && !save) return;
  const nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
  if (!j.is_object()) return;
  long long frame = 0;
  double time = 0;
  FrameOf(j, &frame, &time);
  if (log) {
    const std::string msg =
        j.contains("msg") && j["msg"].is_string() ? j["msg"].get<std::string>() : std::string(line);
    SetFault(frame, time, "an error-log line: " + msg);
  } else if (stage && j.contains("n") && j["n"].is_number_integer()) {
    stages_.insert(j["n"].get<int>());
  } else if (save) {
    ++saves_;
    saved_ = true;
  }
}

std::optional<std::string> MonkeyChecks::CheckSaveFile(const fs::path& file) {
  auto text = SaveFile::Read(file);
  if (!text.Ok()) return "the save file cannot be read: " + text.Error().what;
  auto json = StringEncryptor::Decrypt(text.Value());
  if (!json.Ok()) return "the save file does not decrypt: " + json.Error().what;
  auto parsed = SaveData::FromJson(json.Value());
  if (!parsed.Ok()) return "the save file does not load: " + parsed.Error().what;
  if (parsed.Value().sampleProblem)
    return "the save file's sample entries do not load: " + parsed.Value().sampleProblem->what;
  const std::string fromFile = parsed.Value().record.ToJson();
  const std::string live = SaveData::Instance().ToJson();
  if (fromFile != live) return "the save file holds " + fromFile + " but the game has " + live;
  return std::nullopt;
}

void MonkeyChecks::AfterFrame(Scene& scene) {
  const long long frame = scene.FrameCount();
  const double now = scene.Time();
  if (saved_) {
    saved_ = false;
    const fs::path file = dataDir_ / kSaveName;
    auto bytes = ReadRegularFile(file, SaveFile::kMaxBytes);
    const std::string current = bytes.Ok() ? bytes.Value() : std::string();
    if (!bytes.Ok() || current != lastSave_) {
      lastSave_ = current;
      if (auto wrong = CheckSaveFile(file)) SetFault(frame, now, "after a save, " + *wrong);
    }
  }
  // The two dialogs block input for as long as they are open. Nothing else that shows (a
  // result screen, an advertisement's card, the review prompt) sets the flag, so a block that
  // lasts under one of them is a stuck game all the same, and counts.
  const Ref<GM> gm = GM::Instance();
  const bool blocked = gm && gm->notTap && !DialogOpen();
  if (!blocked) {
    blockedSince_ = -1;
    return;
  }
  if (blockedSince_ < 0) {
    blockedSince_ = now;
    blockedFrame_ = frame;
  }
  const double span = now - blockedSince_;
  if (span > blockLimit_ + 1e-9)
    SetFault(frame, now,
             "input blocked (GM.notTap) for " + Num(span) + " s since frame " +
                 std::to_string(blockedFrame_) +
                 " with neither the option nor the hint dialog "
                 "open; the longest a clip and a pick-up take is " +
                 Num(blockLimit_) + " s");
}

double LongestClipSeconds(const Content& content) {
  double longest = 0;
  for (const std::string& name : content.Assets().ClipNames())
    if (const auto clip = content.FindClip(name)) longest = std::max(longest, clip->length);
  return longest;
}

// ----- the play

namespace {

const std::string* g_inProgress = nullptr;

class MonkeyHost : public SceneHost {
 public:
  MonkeyHost(Scene& scene, MonkeyChecks& checks, HeadlessPlatform& platform, long long abortAt)
      : SceneHost(scene,
                  [&platform](bool offline) {
                    platform.SetReachability(offline ? Reachability::NotReachable
                                                     : Reachability::ViaLocalArea);
                  }),
        scene_(scene),
        checks_(checks),
        abortAt_(abortAt) {}
  void RunFrame(const PointerState& pointer, double dt) override {
    // The log is the same drawn or not; drawing now and then keeps the renderer in the play
    // at a fraction of its cost.
    scene_.SetDrawing(scene_.FrameCount() % kDrawEvery == 0);
    SceneHost::RunFrame(pointer, dt);
    if (abortAt_ > 0 && scene_.FrameCount() >= abortAt_) std::abort();
    checks_.AfterFrame(scene_);
  }
  void WaitForInput() override {}
  bool Stopped() const override { return checks_.Fault().has_value(); }

 private:
  Scene& scene_;
  MonkeyChecks& checks_;
  long long abortAt_;
};

struct InProgress {
  explicit InProgress(const std::string& s) { g_inProgress = &s; }
  ~InProgress() { g_inProgress = nullptr; }
};

// Picks the careless player's next move as script lines.
class Monkey {
 public:
  Monkey(Scene& scene, std::uint64_t seed, int total, double perStage)
      : scene_(scene), rng_(seed), total_(total), perStage_(perStage) {
    for (int i = 0; i < total; ++i) order_.push_back(i);
    for (int i = total - 1; i > 0; --i) std::swap(order_[i], order_[rng_.Below(i + 1)]);
    firstAt_ = rng_.Range(0.5, 3);
  }

  // shares: how often the game has shared so far.
  std::string Next(long long shares) {
    // Round the catalogue in a shuffled order, each stage at its own time whatever the play
    // did meanwhile; after that a stage now and then, as a player picks one from the menu.
    const double now = scene_.Time();
    if (next_ < total_ ? now >= firstAt_ + next_ * perStage_ : now >= lastPick_ + perStage_) {
      lastPick_ = now;
      const int n = next_ < total_ ? order_[next_++] : rng_.Below(total_);
      return "stage " + std::to_string(n);
    }
    const ScreenSize screen = scene_.GetPlatform().GetScreenSize();
    auto anywhere = [&] {
      return Vec2{static_cast<float>(rng_.Range(0, screen.width)),
                  static_cast<float>(rng_.Range(0, screen.height))};
    };
    const std::vector<Spot> spots = Spots(scene_);
    // Sharing draws the whole screen into a PNG, by far the dearest thing a frame does (seconds
    // in the sanitizer build), and shows nothing new after the first time: elsewhere, mostly.
    const bool share = rng_.Chance(shares == 0 ? 0.01 : 0.001);
    auto elsewhere = [&](Vec2 p) {
      for (int tries = 0; tries < 8 && !share && SharesAt(scene_, p); ++tries) p = anywhere();
      return p;
    };
    // Mostly what a press there reaches; a covered one now and then, as a careless finger.
    auto pick = [&](auto keep) -> std::optional<Vec2> {
      std::vector<const Spot*> from;
      for (const Spot& s : spots)
        if (keep(s)) from.push_back(&s);
      if (from.empty()) return std::nullopt;
      const Spot* chosen = nullptr;
      for (int tries = 0; tries < 4 && !chosen; ++tries) {
        const Spot* s = from[static_cast<size_t>(rng_.Below(static_cast<int>(from.size())))];
        if (tries == 3 || Reachable(scene_, *s)) chosen = s;
      }
      return chosen->p;
    };
    const auto any = [](const Spot&) { return true; };
    const double roll = rng_.Unit();
    if (roll < 0.36) {
      // A button, more often than a hit box: they lead to the other screens.
      const bool button = rng_.Chance(0.4);
      auto p = pick([button](const Spot& s) { return (s.button != nullptr) == button; });
      if (!p) p = pick(any);
      return "tap " + Point(elsewhere(p ? *p : anywhere()));
    }
    if (roll < 0.44) return "tap " + Point(elsewhere(anywhere()));
    if (roll < 0.66) {
      auto from = pick([](const Spot& s) { return s.heldItem; });
      if (!from) from = rng_.Chance(0.5) ? pick(any) : std::nullopt;
      const Vec2 a = elsewhere(from ? *from : anywhere());
      std::optional<Vec2> to;
      const double where = rng_.Unit();
      if (where < 0.6)
        to = pick([](const Spot& s) { return s.dropTarget; });
      else if (where < 0.8)
        to = pick(any);
      const Vec2 b = elsewhere(to ? *to : anywhere());
      return "drag " + Point(a) + " " + Point(b) + " " + Num(rng_.Range(0.05, 1.0), "%.2f");
    }
    if (roll < 0.73) {
      // A hold: on something (the walking player's pad walks while held), or anywhere.
      auto p = rng_.Chance(0.7) ? pick(any) : std::nullopt;
      const Vec2 at = elsewhere(p ? *p : anywhere());
      return "press " + Point(at) + "\nwait " + Num(rng_.Range(0.1, 3.0), "%.2f") + "\nrelease " +
             Point(at);
    }
    if (roll < 0.74)
      return std::string("hold ") + (rng_.Chance(0.5) ? "secondary" : "middle") + " " +
             Num(rng_.Range(0.025, 0.5), "%.2f");
    if (roll < 0.75) {
      offline_ = !offline_;
      return std::string("offline ") + (offline_ ? "on" : "off");
    }
    // Waits, mostly short: clips and pop-ups play out, a countdown runs down now and then.
    const double u = rng_.Unit();
    return "wait " + Num(0.025 + 4.0 * u * u * u, "%.3f");
  }

 private:
  Scene& scene_;
  Rng rng_;
  int total_;
  double perStage_;
  std::vector<int> order_;
  int next_ = 0;
  double firstAt_ = 0;
  double lastPick_ = 0;
  bool offline_ = false;
};

}  // namespace

const std::string* MonkeyScriptInProgress() {
  return g_inProgress;
}

namespace {

// The real game on the runner's platform, with the checks after every frame.
class CheckedGame {
 public:
  CheckedGame(const Content& content, const ContentFile& main, const MonkeyPlayOptions& options)
      : checks_(LongestClipSeconds(content) + kPickUpBlock, options.dataDir),
        platform_(options.dataDir, options.content) {
    platform_.SetScreenSize(options.screen);
    platform_.SetLanguage("ja");
    session_ = std::make_unique<GameSession>(
        content, main, platform_, [this](std::string_view line) { checks_.OnEvent(line); });
    host_ = std::make_unique<MonkeyHost>(Scene(), checks_, platform_, options.abortAtFrame);
    run_ = std::make_unique<ScriptRun>(Scene(), *host_, options.dt, "monkey");
  }

  hk::Scene& Scene() { return session_->GetScene(); }
  MonkeyChecks& Checks() { return checks_; }
  int Catalogue() {
    const Ref<GM> gm = GM::Instance();
    return gm && gm->stageSet ? static_cast<int>(gm->stageSet->stages.size()) : 0;
  }

  // Runs the lines; a line that cannot run is a fault too.
  void Run(const std::string& lines, MonkeyResult* result) {
    auto steps = ParseScript(lines);
    Status done = steps.Ok() ? run_->Run(steps.Value())
                             : Status(Error{"monkey", steps.Error().what + ": " + lines});
    if (!done.Ok() && !checks_.Fault() && !result->fault)
      result->fault = MonkeyFault{Scene().FrameCount(), Scene().Time(),
                                  "a line that did not run: " + done.Error().Message()};
  }

  void Finish(MonkeyResult* result) {
    if (!result->fault) result->fault = checks_.Fault();
    result->total = Catalogue();
    result->simulated = Scene().Time();
    result->frames = Scene().FrameCount();
    result->saves = checks_.Saves();
    result->stages = checks_.StagesStarted();
  }

 private:
  MonkeyChecks checks_;
  HeadlessPlatform platform_;
  std::unique_ptr<GameSession> session_;
  std::unique_ptr<MonkeyHost> host_;
  std::unique_ptr<ScriptRun> run_;
};

// The bundled content loads without a warning; one that appears is a fault too.
std::optional<MonkeyFault> WarningFault(const Content& content) {
  if (content.Warnings().empty()) return std::nullopt;
  return MonkeyFault{0, 0, "a content warning: " + content.Warnings().front().Text()};
}

}  // namespace

MonkeyResult PlayMonkey(const Content& content, const ContentFile& main,
                        const MonkeyPlayOptions& options) {
  MonkeyResult result;
  if ((result.fault = WarningFault(content))) return result;
  CheckedGame game(content, main, options);
  hk::Scene& scene = game.Scene();
  result.total = game.Catalogue();
  if (result.total == 0) {
    result.error = "the main scene has no stage catalogue to play";
    return result;
  }
  // Each stage its share of the time, the first a moment after the title.
  const double perStage = std::max(1.0, (options.seconds - 3) / result.total);
  Monkey monkey(scene, options.seed, result.total, perStage);
  double nextProgress = kProgressEvery;
  if (options.progress) options.progress(0, 0, {}, result.total);
  const InProgress inProgress(result.script);
  while (scene.Time() + options.dt / 2 < options.seconds && !game.Checks().Fault() &&
         !result.fault) {
    const std::string lines = monkey.Next(game.Checks().Shares());
    result.script += lines + "\n";
    result.actions += static_cast<long long>(std::count(lines.begin(), lines.end(), '\n') + 1);
    game.Run(lines, &result);
    if (options.progress && scene.Time() >= nextProgress) {
      nextProgress = scene.Time() + kProgressEvery;
      options.progress(scene.Time(), scene.FrameCount(), game.Checks().StagesStarted(),
                       result.total);
    }
  }
  game.Finish(&result);
  return result;
}

MonkeyResult ReplayChecked(const Content& content, const ContentFile& main,
                           const MonkeyPlayOptions& options, const std::string& script) {
  MonkeyResult result;
  if ((result.fault = WarningFault(content))) return result;
  CheckedGame game(content, main, options);
  result.script = script;
  game.Run(script, &result);
  game.Finish(&result);
  return result;
}

std::string FaultScript(const MonkeyPlayOptions& options, const MonkeyResult& result) {
  std::ostringstream s;
  s << "# hitokoma monkey, seed " << options.seed << ", content " << options.content.string()
    << "\n";
  if (result.fault) {
    std::string what = result.fault->what;
    std::replace(what.begin(), what.end(), '\n', ' ');
    s << "# fault at frame " << result.fault->frame << ", t " << Num(result.fault->time)
      << " s: " << what << "\n";
  }
  s << "# replay: hitokoma run --content " << options.content.string()
    << " --script THIS_FILE (screen " << options.screen.width << "x" << options.screen.height
    << ", dt " << Num(options.dt) << ")\n";
  s << result.script;
  return s.str();
}

}  // namespace hk::app
