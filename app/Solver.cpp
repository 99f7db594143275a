// The stage solver: breadth-first over the player's actions on the headless runner, each
// state held by a process that reached it, or replayed from the stage's start.
#include "app/Solver.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <map>
#include <memory>
#include <sstream>
#include <unordered_map>

#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include "app/Runner.hpp"
#include "app/ScriptDriver.hpp"
#include "app/StateKey.hpp"
#include "core/GM.hpp"
#include "engine/anim/Animation.hpp"
#include "engine/anim/Tween.hpp"
#include "engine/base/RegularFile.hpp"
#include "engine/content/Content.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/scene/RoutineScheduler.hpp"
#include "engine/scene/Scene.hpp"
#include "engine/view/Camera.hpp"
#include "engine/view/Ui.hpp"
#include "platform/headless/HeadlessPlatform.hpp"
#include "screens/StageSet.hpp"
#include "stage/Item.hpp"
#include "stage/PlayerMove.hpp"
#include "stage/TargetKinds.hpp"

namespace hk::app {

namespace {

using Clock = std::chrono::steady_clock;

// Longest a stage may keep input blocked, or keep anything finite running, before the solver
// calls it stuck: longer than any authored clip plus its message.
constexpr double kSettleCap = 60;
// Longest the solver waits for something to happen on its own (a countdown reaching zero).
constexpr double kWaitCap = 30;
// The walking player's steps: a hold, or a wait for what crosses its path.
constexpr double kStepSeconds = 0.5;
// Frames a settled state may take to show that only endless loops still move.
constexpr int kSettleFrames = 3;

class Host : public SceneHost {
 public:
  using SceneHost::SceneHost;
  void WaitForInput() override {}
};

struct Outcome {
  enum class Kind { None, Clear, Miss } kind = Kind::None;
  int missNum = 0;
  explicit operator bool() const { return kind != Kind::None; }
};

// One game from its start, driven by script lines.
class Game {
 public:
  Game(const Content& content, const ContentFile& main, const SolveOptions& options)
      : platform_(options.dataDir, options.content), dt_(options.dt) {
    platform_.SetScreenSize(options.screen);
    platform_.SetLanguage("ja");
    // Advertisements would only add panels and cards between the stages.
    platform_.SetReachability(Reachability::NotReachable);
    session_ = std::make_unique<GameSession>(content, main, platform_,
                                             [this](std::string_view line) { Event(line); });
    // Nothing here looks at the picture.
    session_->GetScene().SetDrawing(false);
    host_ = std::make_unique<Host>(session_->GetScene());
    run_ = std::make_unique<ScriptRun>(session_->GetScene(), *host_, options.dt, "solve");
  }

  Scene& GetScene() { return session_->GetScene(); }
  double Dt() const { return dt_; }
  const Outcome& Result() const { return outcome_; }
  long long Frames() const { return GetSceneConst().FrameCount(); }

  // Runs the lines; the error names the line that could not run.
  Status Lines(const std::string& text) {
    auto steps = ParseScript(text);
    if (!steps.Ok()) return AtScriptLine("solve", steps.Error().at, steps.Error().what);
    return run_->Run(steps.Value());
  }
  void Frame() { run_->Frame(); }

 private:
  const Scene& GetSceneConst() const { return session_->GetScene(); }
  void Event(std::string_view line) {
    if (outcome_) return;
    const bool clear = line.find("\"ev\":\"clear\"") != std::string_view::npos;
    const bool miss = line.find("\"ev\":\"miss\"") != std::string_view::npos;
    if (!clear && !miss) return;
    outcome_.kind = clear ? Outcome::Kind::Clear : Outcome::Kind::Miss;
    if (miss) {
      const Json j = Json::parse(line, nullptr, false);
      if (j.is_object() && j.contains("missNum") && j["missNum"].is_number_integer())
        outcome_.missNum = j["missNum"].get<int>();
    }
  }

  HeadlessPlatform platform_;
  double dt_;
  std::unique_ptr<GameSession> session_;
  std::unique_ptr<Host> host_;
  std::unique_ptr<ScriptRun> run_;
  Outcome outcome_;
};

SceneObject* LiveStage() {
  const Ref<GM> gm = GM::Instance();
  if (!gm || !gm->stageSet) return nullptr;
  return gm->stageSet->LiveStage().Get();
}

bool InStage(const SceneObject& o, const SceneObject& stage) {
  return &o == &stage || o.IsDescendantOf(&stage);
}

// Nothing is under way that the player must wait for: input is free, no item is held, and no
// finite tween, routine or clip runs. Endless ones (a swinging lamp, a patrolling dog) go on
// for ever and are part of the state instead.
bool Quiet(Scene& scene) {
  const Ref<GM> gm = GM::Instance();
  if (!gm || gm->notTap || gm->ItemHave()) return false;
  if (scene.Routines().Count() > 0) return false;
  bool busy = false;
  TweenSystem::Of(scene).VisitActive([&](const TweenSystem::SequenceView& s) {
    if (!s.endless) busy = true;
  });
  if (busy) return false;
  // The stage's own clips: the main scene's panels wait behind notTap or a routine.
  std::function<void(const SceneObject&)> walk = [&](const SceneObject& o) {
    if (busy || !o.ActiveSelf()) return;
    if (auto* p = o.GetBehaviour<AnimationPlayer>(); p && p->Enabled() && p->IsPlaying())
      if (const AnimationClip* c = p->CurrentClip(); c && !c->Loops()) busy = true;
    for (const SceneObject* child : o.Children()) walk(*child);
  };
  if (const SceneObject* stage = LiveStage()) walk(*stage);
  return !busy;
}

std::string Seconds(double s) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.6g", s);
  return buf;
}

std::string WaitLine(long long frames, double dt) {
  return "wait " + Seconds(static_cast<double>(frames) * dt);
}

// Where the script's `tapobj` would touch the object: its hit box's middle on screen; none
// when the camera does not show that point (the pan arrows lead there).
std::optional<Vec2> ScreenPoint(Scene& scene, const SceneObject& o) {
  Camera* cam = Camera::Main(scene);
  if (!cam) return std::nullopt;
  Vec2 at{o.Position().x, o.Position().y};
  if (auto* box = o.GetBehaviour<HitBox>()) at = o.LocalToWorld().Apply(box->offset);
  const Vec3 s = cam->WorldToScreenPoint({at.x, at.y, 0});
  const Vec2 px = cam->ScreenPixels();
  if (s.x < 0 || s.y < 0 || s.x > px.x || s.y > px.y) return std::nullopt;
  return Vec2{s.x, s.y};
}

const SceneObject* PickAt(Scene& scene, Vec2 p) {
  Camera* cam = Camera::Main(scene);
  if (!cam) return nullptr;
  return Physics2D::Of(scene).GetRayIntersection(cam->ScreenPointToRay(p)).object;
}

bool BoxOn(const SceneObject& o, bool trigger) {
  auto* box = o.GetBehaviour<HitBox>();
  return box && box->IsActiveAndEnabled() && (!trigger || box->trigger);
}

std::string Quote(const std::string& name) {
  if (name.find_first_of(" \t\"#") == std::string::npos && !name.empty()) return name;
  return "\"" + name + "\"";
}

std::string PointText(Vec2 p) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.1f %.1f", p.x, p.y);
  return buf;
}

// How a line names an object: by name when that name finds it, else by its screen point.
std::string Aim(Scene& scene, const SceneObject& o, Vec2 p, bool* byName) {
  *byName = scene.Find(o.Name()) == &o && o.Name().find('"') == std::string::npos;
  if (*byName) return Quote(o.Name());
  return PointText(p);
}

struct Action {
  enum class Kind { Line, WaitUntil } kind = Kind::Line;
  std::string line;
  // Moves time on purpose (a step of the walking player, a wait for what crosses its path):
  // kept even when only the clocks moved.
  bool timed = false;
};

// What the player can do now, as GM dispatches it: taps on what answers them (the pan arrows
// by name, the gimmick kinds by tag, lying items), drags of each held item onto each gimmick
// that takes items, the item buttons, holds on the walking player's pad, and waiting.
std::vector<Action> Actions(Scene& scene, const SceneObject& stage, bool clocked) {
  std::vector<Action> out;
  std::vector<const SceneObject*> held, targets;
  bool pad = false;
  scene.VisitActive([&](SceneObject& o) {
    const bool inStage = InStage(o, stage);
    if (auto* item = o.GetBehaviour<Item>();
        item && item->haveItem && o.CompareTag("Item") && BoxOn(o, false))
      held.push_back(&o);
    if (!inStage) {
      if ((o.Name() == "RightArrow" || o.Name() == "LeftArrow") && BoxOn(o, false))
        if (auto p = ScreenPoint(scene, o); p && PickAt(scene, *p) == &o) {
          bool named = false;
          const std::string aim = Aim(scene, o, *p, &named);
          out.push_back({Action::Kind::Line, (named ? "tapobj " : "tap ") + aim});
        }
      return true;
    }
    if (auto* button = o.GetBehaviour<ScreenButton>(); button && button->CanClick())
      if (scene.Find(o.Name()) == &o)
        out.push_back({Action::Kind::Line, "click " + Quote(o.Name())});
    if (!BoxOn(o, false)) return true;
    if (o.Name() == PlayerMove::kPadName) pad = true;
    if (DropTargetOf(o) && BoxOn(o, true)) targets.push_back(&o);
    auto* item = o.GetBehaviour<Item>();
    const bool tappable = TapTargetOf(o) || (o.CompareTag("Item") && item && !item->haveItem);
    if (!tappable) return true;
    if (auto p = ScreenPoint(scene, o); p && PickAt(scene, *p) == &o) {
      bool named = false;
      const std::string aim = Aim(scene, o, *p, &named);
      out.push_back({Action::Kind::Line, (named ? "tapobj " : "tap ") + aim});
    }
    return true;
  });
  for (const SceneObject* item : held) {
    auto from = ScreenPoint(scene, *item);
    if (!from || PickAt(scene, *from) != item) continue;
    for (const SceneObject* target : targets) {
      if (target == item) continue;
      auto to = ScreenPoint(scene, *target);
      if (!to) continue;
      bool a = false, b = false;
      const std::string fromAim = Aim(scene, *item, *from, &a);
      const std::string toAim = Aim(scene, *target, *to, &b);
      if (a && b)
        out.push_back({Action::Kind::Line, "dragobj " + fromAim + " " + toAim});
      else
        out.push_back({Action::Kind::Line, "drag " + PointText(*from) + " " + PointText(*to)});
    }
  }
  if (pad) {
    // One frame short: the settle's frame makes each step a whole kStepSeconds, so a patrol's
    // phase comes round again and the states repeat.
    const double dt = scene.DeltaTime() > 0 ? scene.DeltaTime() : 0.025;
    const long long frames = std::max(2LL, std::llround(kStepSeconds / dt)) - 1;
    const std::string step = Seconds(static_cast<double>(frames) * dt);
    out.push_back(
        {Action::Kind::Line, std::string("holdobj ") + PlayerMove::kPadName + " " + step, true});
    out.push_back({Action::Kind::Line, "wait " + step, true});
  }
  if (clocked) out.push_back({Action::Kind::WaitUntil, "", true});
  return out;
}

// What the player could touch: changes here end a wait.
std::string Surface(Scene& scene, const SceneObject& stage) {
  std::string s;
  scene.VisitAll([&](SceneObject& o) {
    if (!InStage(o, stage)) return true;
    s += o.ActiveInHierarchy() ? "+" : "-";
    s += o.Name() + "/" + o.Tag();
    if (auto* box = o.GetBehaviour<HitBox>()) s += box->Enabled() ? "b" : "o";
    s += ";";
    return true;
  });
  return s;
}

struct Settled {
  Outcome outcome;
  bool blocked = false;  // input stayed blocked: stuck for good
  bool clocked = false;  // the state still changes by itself (a countdown, a patrol)
  long long frames = 0;
  std::string key;
  std::vector<char> clockLines;  // the key's lines that changed by themselves in one frame
};

std::vector<std::string_view> KeyLines(const std::string& key) {
  std::vector<std::string_view> lines;
  size_t at = 0;
  while (at < key.size()) {
    size_t end = key.find('\n', at);
    if (end == std::string::npos) end = key.size();
    lines.emplace_back(key.data() + at, end - at);
    at = end + 1;
  }
  return lines;
}

// The key without its clock lines: what an action changed beyond letting time pass.
std::string Unclocked(const std::string& key, const std::vector<char>& clock) {
  const auto lines = KeyLines(key);
  if (lines.size() != clock.size()) return key;
  std::string out;
  for (size_t i = 0; i < lines.size(); ++i)
    if (!clock[i]) (out += lines[i]) += '\n';
  return out;
}

std::uint64_t Fnv(const std::string& s) {
  std::uint64_t h = 1469598103934665603ULL;
  for (unsigned char c : s) {
    h ^= c;
    h *= 1099511628211ULL;
  }
  return h;
}

// Keys are kept as hashes: two of them, and the length, make a collision out of reach.
std::string HashText(const std::string& key) {
  return std::to_string(std::hash<std::string>{}(key)) + ":" + std::to_string(Fnv(key)) + ":" +
         std::to_string(key.size());
}

struct Node {
  enum class Kind { Live, Clear, Miss, Blocked } kind = Kind::Live;
  int parent = -1;
  int depth = 0;
  int missNum = 0;
  std::vector<std::string> lines;  // from the parent: the action, then its wait
  double seconds = 0;              // from the parent
  std::vector<Action> actions;     // known once reached
  bool clocked = false;
  std::vector<char> clockLines;
  std::string unclocked;  // the key without them, when clocked (its hash text)
  bool expanded = false;
  std::vector<int> children;
  std::vector<std::string> edgeLabels;
};

// What one action from a node led to, as the search keeps it.
struct Tried {
  bool skip = false;  // led nowhere (nothing happened, or only the clocks moved)
  Node::Kind kind = Node::Kind::Live;
  int missNum = 0;
  bool clocked = false;
  std::vector<char> clockLines;
  std::string unclocked;  // hash text
  std::string key;        // hash text
  std::vector<std::string> lines;
  std::vector<Action> actions;  // of the state it reached
  long long frames = 0;         // of play, from the node
};

// Every action of a node tried, in order.
struct Expansion {
  std::string error;
  long long framesRun = 0;
  std::vector<Tried> tried;
};

// Expansions cross from worker processes to the search as bytes.
class Wire {
 public:
  Wire() = default;
  explicit Wire(std::string bytes) : buf_(std::move(bytes)) {}
  void Int(long long v) { buf_.append(reinterpret_cast<const char*>(&v), sizeof v); }
  void Str(const std::string& v) {
    Int(static_cast<long long>(v.size()));
    buf_ += v;
  }
  long long Int() {
    long long v = 0;
    if (at_ + sizeof v > buf_.size()) {
      bad_ = true;
      return 0;
    }
    std::copy_n(buf_.data() + at_, sizeof v, reinterpret_cast<char*>(&v));
    at_ += sizeof v;
    return v;
  }
  std::string Str() {
    const long long n = Int();
    if (n < 0 || at_ + static_cast<size_t>(n) > buf_.size()) {
      bad_ = true;
      return {};
    }
    std::string v = buf_.substr(at_, static_cast<size_t>(n));
    at_ += static_cast<size_t>(n);
    return v;
  }
  bool Bad() const { return bad_; }
  bool AtEnd() const { return at_ >= buf_.size(); }
  const std::string& Bytes() const { return buf_; }

  void Put(const Tried& t) {
    Int(t.skip);
    Int(static_cast<long long>(t.kind));
    Int(t.missNum);
    Int(t.clocked);
    Str(std::string(t.clockLines.begin(), t.clockLines.end()));
    Str(t.unclocked);
    Str(t.key);
    Int(static_cast<long long>(t.lines.size()));
    for (const std::string& l : t.lines) Str(l);
    Int(static_cast<long long>(t.actions.size()));
    for (const Action& a : t.actions) {
      Int(static_cast<long long>(a.kind));
      Str(a.line);
      Int(a.timed);
    }
    Int(t.frames);
  }
  Tried Take() {
    Tried t;
    t.skip = Int() != 0;
    t.kind = static_cast<Node::Kind>(Int());
    t.missNum = static_cast<int>(Int());
    t.clocked = Int() != 0;
    const std::string clock = Str();
    t.clockLines.assign(clock.begin(), clock.end());
    t.unclocked = Str();
    t.key = Str();
    for (long long n = Int(); n > 0 && !bad_; --n) t.lines.push_back(Str());
    for (long long n = Int(); n > 0 && !bad_; --n) {
      Action a;
      a.kind = static_cast<Action::Kind>(Int());
      a.line = Str();
      a.timed = Int() != 0;
      t.actions.push_back(std::move(a));
    }
    t.frames = Int();
    return t;
  }

 private:
  std::string buf_;
  size_t at_ = 0;
  bool bad_ = false;
};

// Reads what is there; false once the other end is closed.
bool ReadSome(int fd, std::string* into) {
  char buf[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    into->append(buf, static_cast<size_t>(n));
    return true;
  }
}

std::string ReadToEnd(int fd) {
  std::string out;
  while (ReadSome(fd, &out)) {
  }
  return out;
}

// A process may fork safely only while it runs one thread (an advertisement's worker would
// be missing in the copy).
bool SingleThreaded() {
  std::error_code ec;
  int n = 0;
  for (auto it = std::filesystem::directory_iterator("/proc/self/task", ec);
       !ec && it != std::filesystem::directory_iterator(); it.increment(ec))
    ++n;
  return !ec && n == 1;
}

class Search {
 public:
  Search(const Content& content, const ContentFile& main, int stage, const SolveOptions& options)
      : content_(content), main_(main), stage_(stage), options_(options) {}

  StageReport Run(SolveGraph* graph);

 private:
  std::unique_ptr<Game> NewGame() { return std::make_unique<Game>(content_, main_, options_); }
  // A fresh game at the stage's start, its objects numbered; none with the error set.
  std::unique_ptr<Game> StartStage(std::string* error);
  std::string PathText(int node) const;
  Settled Settle(Game& game);
  Settled WaitUntil(Game& game);
  int Add(Node node, const std::string& key);
  void Progress(bool force);

  // One action tried from a node, on a game standing there.
  struct Step {
    bool skip = false;  // led nowhere (nothing happened, or only the clocks moved)
    Settled s;
    std::vector<std::string> lines;
    std::vector<Action> actions;  // of the state it reached
    long long frames = 0;
  };
  Step Act(Game& game, const Action& action, const Node& from);
  Tried Try(Game& game, const Action& action, const Node& from);

  // Expanding a node: every action on a fresh replay of its path (the reference), or, where
  // the process may fork, by the process that holds the node's moment: each action in a copy
  // of it (a fork), and each copy that reached a new state holds that state in turn, waiting
  // until the search comes to it. A state no process holds (too many held) is reached by a
  // worker forked from the stage's start that replays its path. Several side by side.
  Expansion ExpandByReplay(int node);
  // What a process needs to expand a state it holds.
  struct Held {
    int node = -1;
    Node from;
    long long replayed = 0;
  };
  void Start(int node);
  void Launch(int node);
  static Held HeldAfter(int node, const Tried& t);
  [[noreturn]] void Expand(Game& game, Held held);
  // In a copy: tells the search what the action led to, then waits for its word: the state to
  // hold and expand next, or none (the process ends).
  std::optional<int> Report(const Held& held, size_t action, const Tried& tried,
                            const std::string& error);
  // Reads what the processes wrote; waits at most timeoutMs for some of it.
  void Pump(int timeoutMs);
  Expansion Collect(int node);
  // The word for each copy of a merged expansion: hold the new state it reached, or end.
  void Answer(int node, const std::vector<int>& reached);
  void Drain();
  void CloseInherited();
  // The socket the processes answer on, in the data folder; false (error set) if none.
  bool Listen(std::string* error);

  struct Conn {
    int fd = -1;
    std::string bytes;
  };
  struct Partial {
    Expansion e;
    std::vector<int> fds;  // each copy's line, for its word
    size_t got = 0;
  };
  int listen_ = -1;
  std::filesystem::path socket_;
  std::vector<Conn> conns_;          // answers being read
  std::map<int, Partial> partial_;   // expansions under way
  std::map<int, Partial> finished_;  // expansions read, their copies waiting for a word
  std::map<int, int> holders_;       // node -> the line of the process that holds it
  size_t running_ = 0;
  Clock::time_point lastAnswer_;

  const Content& content_;
  const ContentFile& main_;
  int stage_;
  const SolveOptions& options_;
  ObjectIds ids_;
  std::vector<Node> nodes_;
  std::unordered_map<std::string, int> index_;  // by the key's hash text
  long long frames_ = 0;
  std::size_t transitions_ = 0;
  Clock::time_point started_, lastProgress_;
  std::unique_ptr<Game> start_;  // at the stage's start, for workers to fork from
  std::map<int, Expansion> done_;
};

std::unique_ptr<Game> Search::StartStage(std::string* error) {
  auto game = NewGame();
  if (Status s = game->Lines("stage " + std::to_string(stage_)); !s.Ok()) {
    *error = s.Error().Message();
    return nullptr;
  }
  SceneObject* stage = LiveStage();
  if (!stage) {
    *error = "stage " + std::to_string(stage_) + " did not start";
    return nullptr;
  }
  ids_.Number(*stage);
  return game;
}

std::string Search::PathText(int node) const {
  std::vector<int> chain;
  for (int n = node; n >= 0; n = nodes_[static_cast<size_t>(n)].parent) chain.push_back(n);
  std::string text;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it)
    for (const std::string& l : nodes_[static_cast<size_t>(*it)].lines) text += l + "\n";
  return text;
}

StateKeyParts KeyOf(Scene& scene, const ObjectIds& ids) {
  const SceneObject* stage = LiveStage();
  if (!stage) return {"no stage", {}};
  return StateKeyOf(scene, *stage, ids);
}

// The walking player meets what a loop carries across its path: waiting is not idle there.
bool Walker(Scene& scene) {
  const SceneObject* stage = LiveStage();
  bool found = false;
  scene.VisitActive([&](SceneObject& o) {
    if (stage && InStage(o, *stage) && o.GetBehaviour<PlayerMove>()) found = true;
    return !found;
  });
  return found;
}

Settled Search::Settle(Game& game) {
  Settled r;
  Scene& scene = game.GetScene();
  const long long start = game.Frames();
  const long long cap = std::llround(kSettleCap / game.Dt());
  auto settled = [&] {
    while (!game.Result() && !Quiet(scene) && game.Frames() - start < cap) game.Frame();
    return !game.Result() && game.Frames() - start < cap;
  };
  // A probe frame that starts something (a clip asked for in the last frame's events) settles
  // again: the player acts only where nothing is under way.
  auto frame = [&] {
    game.Frame();
    return !game.Result() && Quiet(scene);
  };
  for (;;) {
    if (!settled()) break;
    // One frame more tells a state that changes by itself from one that stands still. Where
    // only endless loops moved, every moment of waiting is the one state: the player may wait
    // for any phase, and nothing else comes of the wait.
    StateKeyParts before = KeyOf(scene, ids_);
    if (!frame()) continue;
    StateKeyParts after = KeyOf(scene, ids_);
    std::optional<std::string> orbit;
    bool again = false;
    if (options_.mergeLoops && !Walker(scene)) {
      // A clip that ended may hand over to the next one a frame later: a few frames more
      // tell such a last step from a state that keeps changing.
      for (int more = 0;; ++more) {
        if (OnlyLoopsMoved(before, after)) {
          orbit = LoopOrbitKey(after);
          break;
        }
        if (more == kSettleFrames) break;
        before = std::move(after);
        if (!frame()) {
          again = true;
          break;
        }
        after = KeyOf(scene, ids_);
      }
    }
    if (again) continue;
    if (orbit) {
      r.key = std::move(*orbit);
    } else {
      r.key = ExactKey(after);
      const std::string was = ExactKey(before);
      r.clocked = r.key != was;
      if (r.clocked) {
        const auto a = KeyLines(was), b = KeyLines(r.key);
        if (a.size() == b.size())
          for (size_t i = 0; i < a.size(); ++i) r.clockLines.push_back(a[i] != b[i]);
      }
    }
    break;
  }
  if (!game.Result() && game.Frames() - start >= cap) {
    const Ref<GM> gm = GM::Instance();
    // Input still blocked: stuck. Free input with something running for ever is a state.
    r.blocked = !gm || gm->notTap;
    r.key = ExactKey(KeyOf(scene, ids_));
  }
  r.outcome = game.Result();
  r.frames = game.Frames() - start;
  return r;
}

Settled Search::WaitUntil(Game& game) {
  Scene& scene = game.GetScene();
  const long long start = game.Frames();
  const long long cap = std::llround(kWaitCap / game.Dt());
  const SceneObject* stage = LiveStage();
  const std::string surface = stage ? Surface(scene, *stage) : "";
  bool happened = false;
  while (!happened && game.Frames() - start < cap) {
    game.Frame();
    const Ref<GM> gm = GM::Instance();
    happened = game.Result() || !gm || gm->notTap || !LiveStage() ||
               Surface(scene, *LiveStage()) != surface;
  }
  Settled r;
  if (!happened) {
    r.frames = -1;  // nothing came of it
    return r;
  }
  const long long waited = game.Frames() - start;
  r = Settle(game);
  r.frames += waited;
  return r;
}

int Search::Add(Node node, const std::string& hash) {
  if (auto it = index_.find(hash); it != index_.end()) return it->second;
  nodes_.push_back(std::move(node));
  const int id = static_cast<int>(nodes_.size()) - 1;
  index_.emplace(hash, id);
  return id;
}

void Search::Progress(bool force) {
  if (!options_.progress) return;
  const auto now = Clock::now();
  if (!force && now - lastProgress_ < std::chrono::seconds(2)) return;
  lastProgress_ = now;
  size_t open = 0;
  for (const Node& n : nodes_)
    if (n.kind == Node::Kind::Live && !n.expanded) ++open;
  const double secs = std::chrono::duration<double>(now - started_).count();
  char buf[160];
  std::snprintf(buf, sizeof buf, "stage %d: %zu states, %zu to explore, %zu actions tried, %.1f s",
                stage_, nodes_.size(), open, transitions_, secs);
  options_.progress(buf);
}

Search::Step Search::Act(Game& game, const Action& action, const Node& from) {
  Step step;
  const long long before = game.Frames();
  if (action.kind == Action::Kind::WaitUntil) {
    step.s = WaitUntil(game);
    if (step.s.frames < 0) {
      step.skip = true;
      step.frames = game.Frames() - before;
      return step;
    }
    step.lines.push_back(WaitLine(step.s.frames, game.Dt()));
  } else {
    if (Status run = game.Lines(action.line); !run.Ok()) {
      // The object went while the line ran: nothing a player could do either.
      step.skip = true;
      return step;
    }
    step.s = Settle(game);
    step.lines.push_back(action.line);
    if (step.s.frames > 0) step.lines.push_back(WaitLine(step.s.frames, game.Dt()));
  }
  step.frames = game.Frames() - before;
  const Settled& s = step.s;
  if (!s.outcome && !s.blocked) {
    // A tap that changed nothing but let the clocks run is a wait, which waiting covers.
    if (from.clocked && !action.timed &&
        HashText(Unclocked(s.key, from.clockLines)) == from.unclocked) {
      step.skip = true;
      return step;
    }
    if (const SceneObject* stage = LiveStage())
      step.actions = Actions(game.GetScene(), *stage, s.clocked);
  }
  return step;
}

Tried Search::Try(Game& game, const Action& action, const Node& from) {
  Step step = Act(game, action, from);
  Tried t;
  t.skip = step.skip;
  if (step.skip) return t;
  const Settled& s = step.s;
  if (s.outcome.kind == Outcome::Kind::Clear) {
    t.kind = Node::Kind::Clear;
    t.key = HashText("clear");
  } else if (s.outcome.kind == Outcome::Kind::Miss) {
    t.kind = Node::Kind::Miss;
    t.missNum = s.outcome.missNum;
    t.key = HashText("miss " + std::to_string(s.outcome.missNum));
  } else if (s.blocked) {
    t.kind = Node::Kind::Blocked;
    t.key = HashText("blocked\n" + s.key);
  } else {
    t.clocked = s.clocked;
    t.clockLines = s.clockLines;
    if (s.clocked) t.unclocked = HashText(Unclocked(s.key, s.clockLines));
    t.key = HashText(s.key);
  }
  t.lines = std::move(step.lines);
  t.actions = std::move(step.actions);
  t.frames = step.frames;
  return t;
}

Expansion Search::ExpandByReplay(int node) {
  Expansion e;
  const std::string path = PathText(node);
  const std::vector<Action> actions = nodes_[static_cast<size_t>(node)].actions;
  for (const Action& action : actions) {
    std::unique_ptr<Game> game = StartStage(&e.error);
    if (!game) return e;
    if (Status replayed = game->Lines(path); !replayed.Ok()) {
      e.error = "a replay did not run: " + replayed.Error().Message();
      return e;
    }
    e.tried.push_back(Try(*game, action, nodes_[static_cast<size_t>(node)]));
    e.framesRun += game->Frames();
  }
  return e;
}

bool Search::Listen(std::string* error) {
  socket_ = options_.dataDir / "solver.sock";
  sockaddr_un addr{};
  if (socket_.string().size() >= sizeof addr.sun_path) {
    *error = "the data folder's path is too long for the workers' socket: " + socket_.string();
    return false;
  }
  std::error_code ec;
  std::filesystem::remove(socket_, ec);
  addr.sun_family = AF_UNIX;
  std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", socket_.c_str());
  listen_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (listen_ < 0 || ::bind(listen_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
      ::listen(listen_, SOMAXCONN) != 0) {
    *error = "cannot open the workers' socket " + socket_.string();
    return false;
  }
  // Copies whose holder ended come here to be waited for.
  ::prctl(PR_SET_CHILD_SUBREAPER, 1);
  lastAnswer_ = Clock::now();
  return true;
}

void Search::CloseInherited() {
  if (listen_ >= 0) ::close(listen_);
  for (const Conn& c : conns_) ::close(c.fd);
  for (const auto& [n, p] : partial_)
    for (int fd : p.fds)
      if (fd >= 0) ::close(fd);
  for (const auto& [n, p] : finished_)
    for (int fd : p.fds)
      if (fd >= 0) ::close(fd);
  for (const auto& [n, fd] : holders_) ::close(fd);
}

void Search::Start(int node) {
  const Node& n = nodes_[static_cast<size_t>(node)];
  auto held = holders_.find(node);
  if (n.actions.empty()) {
    if (held != holders_.end()) {
      ::close(held->second);
      holders_.erase(held);
    }
    done_[node];
    return;
  }
  ++running_;
  partial_[node].e.tried.resize(n.actions.size());
  partial_[node].fds.assign(n.actions.size(), -1);
  if (held == holders_.end()) {
    Launch(node);
    return;
  }
  Wire word;
  word.Int(node);
  const bool sent = WriteAll(held->second, word.Bytes());
  ::close(held->second);
  holders_.erase(held);
  if (!sent) partial_[node].e.error = "a process that held a state is gone";
}

void Search::Launch(int node) {
  std::fflush(nullptr);
  const pid_t pid = ::fork();
  if (pid < 0) {
    partial_[node].e.error = "cannot start a worker process";
    return;
  }
  if (pid > 0) return;
  CloseInherited();
  // Copies end on their own; none waits for them.
  ::signal(SIGCHLD, SIG_IGN);
  Game& game = *start_;
  Held held;
  held.node = node;
  held.from = nodes_[static_cast<size_t>(node)];
  const long long before = game.Frames();
  if (Status replayed = game.Lines(PathText(node)); !replayed.Ok()) {
    Report(held, 0, {}, "a replay did not run: " + replayed.Error().Message());
    ::_exit(0);
  }
  held.replayed = game.Frames() - before;
  Expand(game, std::move(held));
}

std::optional<int> Search::Report(const Held& held, size_t action, const Tried& tried,
                                  const std::string& error) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", socket_.c_str());
  if (fd < 0 || ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) ::_exit(1);
  Wire body;
  body.Int(held.node);
  body.Int(static_cast<long long>(action));
  body.Int(action == 0 ? held.replayed : 0);
  body.Str(error);
  Wire one;
  one.Put(tried);
  body.Str(one.Bytes());
  Wire out;
  out.Str(body.Bytes());
  if (!WriteAll(fd, out.Bytes())) ::_exit(1);
  std::string word;
  while (word.size() < sizeof(long long))
    if (!ReadSome(fd, &word)) break;
  ::close(fd);
  if (word.size() < sizeof(long long)) return std::nullopt;
  return static_cast<int>(Wire(word).Int());
}

// The state an action led to, as the copy that reached it holds it.
Search::Held Search::HeldAfter(int node, const Tried& t) {
  Held held;
  held.node = node;
  held.from.clocked = t.clocked;
  held.from.clockLines = t.clockLines;
  held.from.unclocked = t.unclocked;
  held.from.actions = t.actions;
  return held;
}

// In a process that holds a state: each action in a copy of the moment, one at a time; the
// last one here, as nothing runs here after it.
void Search::Expand(Game& game, Held held) {
  for (;;) {
    const std::vector<Action> actions = held.from.actions;
    std::optional<int> next;
    Tried last;
    for (size_t i = 0; i < actions.size(); ++i) {
      if (i + 1 == actions.size()) {
        last = Try(game, actions[i], held.from);
        next = Report(held, i, last, "");
        break;
      }
      int done[2];
      if (::pipe(done) != 0) {
        Report(held, i, {}, "cannot make a pipe for an action");
        ::_exit(0);
      }
      const pid_t pid = ::fork();
      if (pid == 0) {
        ::close(done[0]);
        const Tried t = Try(game, actions[i], held.from);
        // The holder goes on with the next copy while this one waits for its word.
        ::close(done[1]);
        const std::optional<int> word = Report(held, i, t, "");
        if (!word) ::_exit(0);
        Expand(game, HeldAfter(*word, t));
      }
      ::close(done[1]);
      if (pid < 0) {
        ::close(done[0]);
        Report(held, i, {}, "cannot start an action's process");
        ::_exit(0);
      }
      ReadToEnd(done[0]);
      ::close(done[0]);
      held.replayed = 0;
    }
    if (!next) ::_exit(0);
    held = HeldAfter(*next, last);
  }
}

void Search::Pump(int timeoutMs) {
  while (::waitpid(-1, nullptr, WNOHANG) > 0) {
  }
  std::vector<pollfd> fds;
  fds.push_back({listen_, POLLIN, 0});
  for (const Conn& c : conns_) fds.push_back({c.fd, POLLIN, 0});
  if (::poll(fds.data(), fds.size(), timeoutMs) <= 0) {
    if (running_ > 0 && Clock::now() - lastAnswer_ > std::chrono::seconds(120))
      for (auto& [n, p] : partial_)
        if (p.e.error.empty()) p.e.error = "a worker process failed";
  }
  std::vector<Conn> reading;
  for (size_t i = 0; i < conns_.size(); ++i) {
    Conn& c = conns_[i];
    if (!(fds[i + 1].revents & (POLLIN | POLLHUP | POLLERR))) {
      reading.push_back(std::move(c));
      continue;
    }
    const bool open = ReadSome(c.fd, &c.bytes);
    Wire in(c.bytes);
    const std::string body = in.Str();
    if (in.Bad()) {
      if (open) {
        reading.push_back(std::move(c));
      } else {
        ::close(c.fd);
      }
      continue;
    }
    lastAnswer_ = Clock::now();
    Wire b(body);
    const int node = static_cast<int>(b.Int());
    const long long action = b.Int();
    const long long replayed = b.Int();
    const std::string error = b.Str();
    Wire one(b.Str());
    auto it = partial_.find(node);
    if (b.Bad() || it == partial_.end() || action < 0 ||
        static_cast<size_t>(action) >= it->second.fds.size() ||
        it->second.fds[static_cast<size_t>(action)] >= 0) {
      ::close(c.fd);
      continue;
    }
    Partial& p = it->second;
    p.fds[static_cast<size_t>(action)] = c.fd;
    ++p.got;
    p.e.framesRun += replayed;
    if (!error.empty()) p.e.error = error;
    Tried t = one.Take();
    if (one.Bad() && error.empty()) p.e.error = "a worker's answer was cut short";
    p.e.framesRun += t.frames;
    p.e.tried[static_cast<size_t>(action)] = std::move(t);
  }
  conns_ = std::move(reading);
  if (fds[0].revents & POLLIN)
    for (;;) {
      const int fd = ::accept4(listen_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
      if (fd < 0) break;
      conns_.push_back({fd, {}});
    }
  for (auto it = partial_.begin(); it != partial_.end();) {
    Partial& p = it->second;
    if (p.got < p.fds.size() && p.e.error.empty()) {
      ++it;
      continue;
    }
    --running_;
    done_[it->first] = p.e;
    finished_[it->first] = std::move(p);
    it = partial_.erase(it);
  }
}

Expansion Search::Collect(int node) {
  for (;;) {
    if (auto it = done_.find(node); it != done_.end()) {
      Expansion e = std::move(it->second);
      done_.erase(it);
      return e;
    }
    if (running_ == 0) {
      Expansion e;
      e.error = "no worker expanded a state";
      return e;
    }
    Pump(500);
    Progress(false);
  }
}

void Search::Answer(int node, const std::vector<int>& reached) {
  auto it = finished_.find(node);
  if (it == finished_.end()) return;
  for (size_t i = 0; i < it->second.fds.size(); ++i) {
    const int fd = it->second.fds[i];
    if (fd < 0) continue;
    const int id = i < reached.size() ? reached[i] : -1;
    if (id >= 0 && holders_.size() < options_.heldStates) {
      holders_[id] = fd;
    } else {
      ::close(fd);  // the copy ends
    }
  }
  finished_.erase(it);
}

// Processes still running ahead, or holding states, when the search stops: their answers
// are not wanted.
void Search::Drain() {
  for (auto& [n, fd] : holders_) ::close(fd);
  holders_.clear();
  while (running_ > 0) {
    Pump(500);
    for (auto& [n, p] : finished_)
      for (int fd : p.fds)
        if (fd >= 0) ::close(fd);
    finished_.clear();
  }
  for (auto& [n, p] : finished_)
    for (int fd : p.fds)
      if (fd >= 0) ::close(fd);
  finished_.clear();
  for (const Conn& c : conns_) ::close(c.fd);
  conns_.clear();
  done_.clear();
  if (listen_ >= 0) ::close(listen_);
  listen_ = -1;
  std::error_code ec;
  if (!socket_.empty()) std::filesystem::remove(socket_, ec);
  socket_.clear();
  while (::waitpid(-1, nullptr, 0) > 0 || errno == EINTR) {
  }
  ::prctl(PR_SET_CHILD_SUBREAPER, 0);
}

StageReport Search::Run(SolveGraph* graph) {
  StageReport report;
  report.stage = stage_;
  started_ = lastProgress_ = Clock::now();

  std::string error;
  std::unique_ptr<Game> live = StartStage(&error);
  if (!live) {
    report.error = error;
    return report;
  }
  {
    Settled s = Settle(*live);
    Node root;
    root.lines.push_back(WaitLine(s.frames, live->Dt()));
    root.seconds = static_cast<double>(s.frames) * live->Dt();
    if (s.outcome || s.blocked) {
      report.error = "the stage ends or blocks input before the player can act";
      frames_ += live->Frames();
      report.frames = frames_;
      return report;
    }
    root.clocked = s.clocked;
    root.clockLines = s.clockLines;
    if (s.clocked) root.unclocked = HashText(Unclocked(s.key, s.clockLines));
    if (const SceneObject* stage = LiveStage())
      root.actions = Actions(live->GetScene(), *stage, s.clocked);
    Add(std::move(root), HashText(s.key));
  }
  frames_ += live->Frames();
  live.reset();
  const bool forking = options_.jobs > 0 && SingleThreaded() && Listen(&error);
  if (!error.empty()) {
    report.error = error;
    return report;
  }
  if (forking) {
    start_ = StartStage(&error);
    if (!start_) {
      report.error = error;
      Drain();
      return report;
    }
  }
  const size_t width = static_cast<size_t>(std::max(1, options_.jobs));

  // Breadth first; workers run ahead on the nodes queued next, but their results join the
  // graph in the queue's order, so that the graph is the one a single replayer builds.
  std::vector<int> queue{0};
  size_t head = 0, launched = 0;
  bool cut = false;
  while (head < queue.size()) {
    const int at = queue[head++];
    if (nodes_[static_cast<size_t>(at)].depth >= options_.maxDepth) {
      cut = true;
      continue;
    }
    if (nodes_.size() >= options_.maxStates) {
      cut = true;
      break;
    }
    nodes_[static_cast<size_t>(at)].expanded = true;
    Expansion e;
    if (forking) {
      launched = std::max(launched, head - 1);
      for (; launched < queue.size() && running_ < width; ++launched)
        if (nodes_[static_cast<size_t>(queue[launched])].depth < options_.maxDepth)
          Start(queue[launched]);
      e = Collect(at);
    } else {
      e = ExpandByReplay(at);
    }
    frames_ += e.framesRun;
    if (!e.error.empty()) {
      report.error = e.error;
      Drain();
      return report;
    }
    const std::vector<Action> actions = nodes_[static_cast<size_t>(at)].actions;
    std::vector<int> reached(actions.size(), -1);  // the new states to hold, by action
    for (size_t i = 0; i < actions.size() && i < e.tried.size(); ++i) {
      ++transitions_;
      Tried& t = e.tried[i];
      if (t.skip) continue;
      Node child;
      child.parent = at;
      child.depth = nodes_[static_cast<size_t>(at)].depth + 1;
      child.kind = t.kind;
      child.missNum = t.missNum;
      child.lines = std::move(t.lines);
      child.seconds = static_cast<double>(t.frames) * options_.dt;
      child.clocked = t.clocked;
      child.clockLines = std::move(t.clockLines);
      child.unclocked = std::move(t.unclocked);
      const size_t known = nodes_.size();
      const bool liveChild = child.kind == Node::Kind::Live;
      child.actions = std::move(t.actions);
      const std::string label =
          actions[i].kind == Action::Kind::WaitUntil ? "wait" : actions[i].line;
      const int id = Add(std::move(child), t.key);
      Node& from = nodes_[static_cast<size_t>(at)];
      if (id != at &&
          std::find(from.children.begin(), from.children.end(), id) == from.children.end()) {
        from.children.push_back(id);
        from.edgeLabels.push_back(label);
      }
      if (nodes_.size() > known && liveChild) {
        queue.push_back(id);
        if (nodes_[static_cast<size_t>(id)].depth < options_.maxDepth) reached[i] = id;
      }
    }
    if (forking) Answer(at, reached);
    Progress(false);
  }
  Drain();
  start_.reset();
  for (size_t i = head; i < queue.size(); ++i)
    if (!nodes_[static_cast<size_t>(queue[i])].expanded) cut = true;

  // Which states can still end the stage, and which lead to states left unexplored.
  const size_t n = nodes_.size();
  std::vector<char> ends(n, 0), unknown(n, 0);
  for (size_t i = 0; i < n; ++i) {
    const Node& node = nodes_[i];
    ends[i] = node.kind == Node::Kind::Clear || node.kind == Node::Kind::Miss;
    unknown[i] = node.kind == Node::Kind::Live && !node.expanded;
  }
  for (bool changed = true; changed;) {
    changed = false;
    for (size_t i = 0; i < n; ++i)
      for (int c : nodes_[i].children) {
        if (ends[static_cast<size_t>(c)] && !ends[i]) ends[i] = 1, changed = true;
        if (unknown[static_cast<size_t>(c)] && !unknown[i]) unknown[i] = 1, changed = true;
      }
  }
  auto stuck = [&](size_t i) {
    const Node& node = nodes_[i];
    return (node.kind == Node::Kind::Blocked || (node.kind == Node::Kind::Live && node.expanded)) &&
           !ends[i] && !unknown[i];
  };
  auto pathOf = [&](int id) {
    SolvePath p;
    p.dt = options_.dt;
    std::vector<int> chain;
    for (int k = id; k >= 0; k = nodes_[static_cast<size_t>(k)].parent) chain.push_back(k);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
      const Node& node = nodes_[static_cast<size_t>(*it)];
      p.seconds += node.seconds;
      std::string entry;
      for (const std::string& l : node.lines) entry += (entry.empty() ? "" : "\n") + l;
      p.actions.push_back(entry);
    }
    return p;
  };

  std::map<int, int> missAt;
  int clearAt = -1;
  for (size_t i = 0; i < n; ++i) {
    const Node& node = nodes_[i];
    if (node.kind == Node::Kind::Clear && clearAt < 0) clearAt = static_cast<int>(i);
    if (node.kind == Node::Kind::Miss && !missAt.count(node.missNum))
      missAt[node.missNum] = static_cast<int>(i);
  }
  if (clearAt >= 0) report.solution = pathOf(clearAt);
  report.solvable = clearAt >= 0;
  for (auto [missNum, id] : missAt) report.misses.push_back({missNum, pathOf(id)});
  for (size_t i = 0; i < n; ++i) {
    if (!stuck(i)) continue;
    ++report.softLockStates;
    const int parent = nodes_[i].parent;
    if (parent >= 0 && stuck(static_cast<size_t>(parent))) continue;
    report.softLocks.push_back({nodes_[i].kind == Node::Kind::Blocked
                                    ? "input is blocked for good"
                                    : "no clear nor miss can be reached any more",
                                pathOf(static_cast<int>(i))});
  }
  report.complete = !cut;
  report.cut = cut;
  report.states = n;
  report.transitions = transitions_;
  report.frames = frames_;
  report.wallSeconds = std::chrono::duration<double>(Clock::now() - started_).count();
  Progress(true);

  if (graph) {
    graph->nodes.clear();
    graph->edges.clear();
    std::vector<char> onPath(n, 0);
    for (int k = clearAt; k >= 0; k = nodes_[static_cast<size_t>(k)].parent)
      onPath[static_cast<size_t>(k)] = 1;
    for (size_t i = 0; i < n; ++i) {
      const Node& node = nodes_[i];
      SolveGraph::Node g;
      g.onSolution = onPath[i];
      switch (node.kind) {
        case Node::Kind::Clear:
          g.kind = SolveGraph::Node::Kind::Clear;
          g.label = "clear";
          break;
        case Node::Kind::Miss:
          g.kind = SolveGraph::Node::Kind::Miss;
          g.label = "miss " + std::to_string(node.missNum);
          break;
        case Node::Kind::Blocked:
          g.kind = SolveGraph::Node::Kind::Blocked;
          g.label = "blocked";
          break;
        case Node::Kind::Live:
          g.kind = stuck(i)         ? SolveGraph::Node::Kind::Stuck
                   : !node.expanded ? SolveGraph::Node::Kind::Unexplored
                                    : SolveGraph::Node::Kind::Live;
          g.label = i == 0 ? "start" : "s" + std::to_string(i);
          break;
      }
      graph->nodes.push_back(g);
      for (size_t c = 0; c < node.children.size(); ++c)
        graph->edges.push_back({i, static_cast<size_t>(node.children[c]), node.edgeLabels[c]});
    }
  }
  return report;
}

}  // namespace

StageReport SolveStage(const Content& content, const ContentFile& main, int stage,
                       const SolveOptions& options, SolveGraph* graph) {
  Search search(content, main, stage, options);
  return search.Run(graph);
}

StageReport SolveStage(const Content& content, const ContentFile& main, int stage,
                       const SolveOptions& options) {
  return SolveStage(content, main, stage, options, nullptr);
}

int CatalogueSize(const Content& content, const ContentFile& main, const SolveOptions& options) {
  Game game(content, main, options);
  game.Frame();
  const Ref<GM> gm = GM::Instance();
  if (!gm || !gm->stageSet) return -1;
  return static_cast<int>(gm->stageSet->stages.size());
}

namespace {

std::string Indent(const std::string& text, const std::string& pad) {
  std::string out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out += pad + line + "\n";
  return out;
}

std::string Count(size_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

// The script of a path: `stage N`, then its lines, waits that follow each other made one.
std::string Lines(int stage, const SolvePath& p) {
  std::string s = "stage " + std::to_string(stage) + "\n";
  long long waiting = 0;
  auto flush = [&] {
    if (waiting > 0) s += WaitLine(waiting, p.dt) + "\n";
    waiting = 0;
  };
  for (const std::string& a : p.actions) {
    std::istringstream in(a);
    for (std::string line; std::getline(in, line);) {
      if (line.rfind("wait ", 0) == 0) {
        waiting += std::llround(std::strtod(line.c_str() + 5, nullptr) / p.dt);
        continue;
      }
      flush();
      s += line + "\n";
    }
  }
  flush();
  return s;
}

size_t ActionCount(const SolvePath& p) {
  return p.actions.empty() ? 0 : p.actions.size() - 1;
}

Json PathJson(int stage, const SolvePath& p) {
  Json j;
  j["actions"] = ActionCount(p);
  j["seconds"] = std::round(p.seconds * 1000) / 1000;
  j["script"] = Lines(stage, p);
  return j;
}

}  // namespace

std::string PathScript(int stage, const SolvePath& path, const std::string& expect) {
  return "# expect: " + expect + "\n" + Lines(stage, path);
}

std::string ReportText(const StageReport& r) {
  std::string s =
      "stage " + std::to_string(r.stage) + " (shown as " + std::to_string(r.stage + 1) + "): ";
  if (!r.error.empty()) return s + "cannot be searched: " + r.error + "\n";
  char buf[160];
  if (r.solution) {
    std::snprintf(buf, sizeof buf, "solvable in %zu actions, %.2f s of play\n",
                  ActionCount(*r.solution), r.solution->seconds);
    s += buf;
    s += "  solution:\n" + Indent(Lines(r.stage, *r.solution), "    ");
  } else {
    s += r.complete ? "NOT SOLVABLE: no clear can be reached\n"
                    : "no clear found within the limits (not solvable as far as searched)\n";
  }
  if (r.misses.empty()) s += "  misses: none reachable\n";
  for (const auto& m : r.misses) {
    std::snprintf(buf, sizeof buf, "  miss %d (missNum %d), in %zu actions:\n", m.missNum,
                  m.missNum, ActionCount(m.path));
    s += buf + Indent(Lines(r.stage, m.path), "    ");
  }
  if (r.softLocks.empty()) {
    s += r.complete ? "  soft-locks: none\n" : "  soft-locks: none found (the search was cut)\n";
  } else {
    s += "  SOFT-LOCKS: " + Count(r.softLocks.size(), "way", "ways") + " into " +
         Count(r.softLockStates, "stuck state", "stuck states") + "\n";
    for (const auto& l : r.softLocks)
      s += "  soft-lock (" + l.why + "):\n" + Indent(Lines(r.stage, l.path), "    ");
  }
  std::snprintf(buf, sizeof buf,
                "  %zu states explored, %zu actions tried, %lld frames, %.2f s%s\n", r.states,
                r.transitions, r.frames, r.wallSeconds,
                r.cut ? " (cut by --max-depth or the state limit)" : "");
  s += buf;
  return s;
}

std::string ReportJson(const std::vector<StageReport>& reports) {
  Json all = Json::array();
  for (const StageReport& r : reports) {
    Json j;
    j["stage"] = r.stage;
    if (!r.error.empty()) {
      j["error"] = r.error;
      all.push_back(j);
      continue;
    }
    j["solvable"] = r.solvable;
    j["complete"] = r.complete;
    j["solution"] = r.solution ? PathJson(r.stage, *r.solution) : Json(nullptr);
    j["misses"] = Json::array();
    for (const auto& m : r.misses) {
      Json mj = PathJson(r.stage, m.path);
      mj["missNum"] = m.missNum;
      j["misses"].push_back(mj);
    }
    j["softLocks"] = Json::array();
    for (const auto& l : r.softLocks) {
      Json lj = PathJson(r.stage, l.path);
      lj["why"] = l.why;
      j["softLocks"].push_back(lj);
    }
    j["softLockStates"] = r.softLockStates;
    j["states"] = r.states;
    j["actionsTried"] = r.transitions;
    j["frames"] = r.frames;
    j["seconds"] = std::round(r.wallSeconds * 1000) / 1000;
    all.push_back(j);
  }
  return all.dump(2) + "\n";
}

std::string GraphDot(const SolveGraph& g, const std::string& title) {
  auto esc = [](const std::string& s) {
    std::string o;
    for (char c : s) {
      if (c == '"' || c == '\\') o += '\\';
      o += c;
    }
    return o;
  };
  std::string s = "digraph stage {\n  label=\"" + esc(title) +
                  "\";\n  rankdir=LR;\n  node [shape=circle, fontname=\"sans-serif\", "
                  "fontsize=10];\n  edge [fontname=\"sans-serif\", fontsize=8];\n";
  for (size_t i = 0; i < g.nodes.size(); ++i) {
    const auto& n = g.nodes[i];
    std::string attrs;
    using K = SolveGraph::Node::Kind;
    switch (n.kind) {
      case K::Clear:
        attrs = "shape=doublecircle, style=filled, fillcolor=\"#9be29b\"";
        break;
      case K::Miss:
        attrs = "shape=doublecircle, style=filled, fillcolor=\"#f3b0a0\"";
        break;
      case K::Blocked:
      case K::Stuck:
        attrs = "shape=octagon, style=filled, fillcolor=\"#ff5a4a\", fontcolor=white";
        break;
      case K::Unexplored:
        attrs = "style=dashed";
        break;
      case K::Live:
        attrs = "";
        break;
    }
    if (n.onSolution)
      attrs += std::string(attrs.empty() ? "" : ", ") + "penwidth=3, color=\"#1a7f1a\"";
    s += "  n" + std::to_string(i) + " [label=\"" + esc(n.label) + "\"" +
         (attrs.empty() ? "" : ", " + attrs) + "];\n";
  }
  for (const auto& e : g.edges) {
    const bool sol = g.nodes[e.from].onSolution && g.nodes[e.to].onSolution;
    s += "  n" + std::to_string(e.from) + " -> n" + std::to_string(e.to) + " [label=\"" +
         esc(e.label) + "\"" + (sol ? ", penwidth=3, color=\"#1a7f1a\"" : "") + "];\n";
  }
  return s + "}\n";
}

}  // namespace hk::app
