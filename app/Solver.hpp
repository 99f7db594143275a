#pragma once
// The stage solver: a breadth-first search over the player's actions on the real game,
// headless, from a stage's start. Every state is what its script from the start gives on the
// deterministic runner (a copy of the game that played it, or a replay), so a state is
// exactly what `hitokoma run` shows for the same lines. States are told apart by StateKey
// (app/StateKey.hpp).
#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/platform/Platform.hpp"

namespace hk {
class Content;
struct ContentFile;
}  // namespace hk

namespace hk::app {

struct SolveOptions {
  std::filesystem::path content;
  std::filesystem::path dataDir;  // must exist; the save file of every replay goes there
  ScreenSize screen{1080, 1920};
  double dt = 0.025;
  int maxDepth = 60;  // actions from the stage's start
  std::size_t maxStates = 20000;
  // Worker processes that expand states side by side, each forked from the stage's start
  // (the same graph whatever their number); 0 replays every action in this process from the
  // start instead, the slow reference.
  int jobs = 1;
  // States held by waiting processes at most (each a copy of the game at that moment); the
  // others are reached by replaying their paths from the stage's start.
  std::size_t heldStates = 384;
  // States that differ only in the phases of endless loops that move things (and never call
  // a method or switch an object), which waiting turns into one another, are one state.
  bool mergeLoops = true;
  // Progress, now and then, for long searches (the command writes it to standard error).
  std::function<void(const std::string& line)> progress;
};

// A way through a stage: script lines after `stage N`, one action (with the wait that lets
// it play out) per entry.
struct SolvePath {
  std::vector<std::string> actions;
  double seconds = 0;  // game time from the stage's start
  double dt = 0.025;   // the frame time it was found on
};

struct StageReport {
  int stage = 0;
  std::string error;  // the search could not run (bad content, a stage not in the catalogue)
  bool solvable = false;
  bool complete = false;  // every reachable state was explored (within the limits)
  std::optional<SolvePath> solution;
  struct Miss {
    int missNum = 0;
    SolvePath path;
  };
  std::vector<Miss> misses;  // by missNum, each the shortest way to it
  struct SoftLock {
    std::string why;
    SolvePath path;
  };
  std::vector<SoftLock> softLocks;  // where the stage first gets stuck, each the shortest way
  std::size_t softLockStates = 0;   // states stuck in all
  std::size_t states = 0;           // explored: decision points, clears, misses, blocks
  std::size_t transitions = 0;      // actions tried
  long long frames = 0;             // game frames run
  double wallSeconds = 0;
  bool cut = false;  // the depth or state limit left states unexplored
};

// One stage of the content's catalogue (from 0).
StageReport SolveStage(const Content& content, const ContentFile& main, int stage,
                       const SolveOptions& options);

// How many stages the main scene's catalogue holds; -1 without one.
int CatalogueSize(const Content& content, const ContentFile& main, const SolveOptions& options);

// The script that plays the path from the title: `stage N`, then the path's lines. expect is
// the comment's outcome ("clear", "miss 2", "soft-lock: ...").
std::string PathScript(int stage, const SolvePath& path, const std::string& expect);

// The report as text (one stage) or as JSON.
std::string ReportText(const StageReport& report);
std::string ReportJson(const std::vector<StageReport>& reports);

// The state graph of the last search, for --graph: Graphviz's dot text.
struct SolveGraph {
  struct Node {
    std::string label;
    enum class Kind { Live, Clear, Miss, Blocked, Stuck, Unexplored } kind = Kind::Live;
    bool onSolution = false;
  };
  struct Edge {
    std::size_t from = 0, to = 0;
    std::string label;
  };
  std::vector<Node> nodes;
  std::vector<Edge> edges;
};
StageReport SolveStage(const Content& content, const ContentFile& main, int stage,
                       const SolveOptions& options, SolveGraph* graph);
std::string GraphDot(const SolveGraph& graph, const std::string& title);

}  // namespace hk::app
