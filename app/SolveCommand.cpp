// `hitokoma solve`: the stage solver and soft-lock finder.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "app/Commands.hpp"
#include "app/GameOptions.hpp"
#include "app/Options.hpp"
#include "app/Runner.hpp"
#include "app/Solver.hpp"
#include "engine/content/Content.hpp"

namespace hk::app {

namespace {

// Runs the solver from the command line: it reads the options, loads the main scene, makes a
// temporary data folder, searches the chosen stages one after another and prints what was found.
// Bad options end the run before any content is loaded. The catalogue's size is asked of the game
// itself, so a stage number can be checked against it only after the load. One flag gathers the
// outcome over the stages and becomes the exit code, so a failing stage does not keep the later
// ones from being searched.
constexpr const char* kSolveHelp =
    "usage: hitokoma solve [--content DIR] [--stage N | --all] [--max-depth D] [--max-states N]\n"
    "                      [--json] [--graph FILE.svg] [--jobs N] [--loop-phases] [--quiet]\n"
    "  Searches the player's actions on the real game, headless, from the stage's start:\n"
    "  taps on what answers them, drags of each held item onto each gimmick, the item\n"
    "  buttons, holds on \"playerMove\", the pan arrows, and waiting for what happens by itself.\n"
    "  For each stage: solvable or not, a shortest solution as a script `hitokoma run`\n"
    "  replays, every reachable miss with the shortest way to it, the soft-locks (the stage\n"
    "  still live but no clear nor miss reachable any more, or input blocked for good) with\n"
    "  the script that reaches each, and the states explored and time taken.\n"
    "  --stage N        the stage (from 0, as the scripts' `stage N`); default --all\n"
    "  --all            every stage of the catalogue\n"
    "  --max-depth D    actions from the stage's start (default 60)\n"
    "  --max-states N   states per stage before the search stops (default 20000)\n"
    "  --json           the report as JSON on standard output\n"
    "  --graph FILE     the state graph (Graphviz's dot; .svg or .png runs dot), the solution\n"
    "                   and the soft-locks marked; with --all, one file per stage (FILE-N.svg)\n"
    "  --jobs N         worker processes side by side (default: one per core; 0 replays each\n"
    "                   action from the start in this process, the slow reference)\n"
    "  --screen WxH     screen size in pixels (default 1080x1920); --dt S the frame time\n"
    "  --loop-phases    tell apart the moments of a wait in which only endless loops play on\n"
    "                   (slower; the same answers)\n"
    "  --quiet          no progress on standard error\n"
    "  Exit code: 0 every stage solvable without a soft-lock, 1 otherwise, 2 bad usage.\n";

// Removes the folder on every return from SolveCommand after it is made. The path stays empty
// until then, so a failed mkdtemp deletes nothing. The error_code overload keeps a failed removal
// from throwing out of the destructor.
struct TempDir {
  std::filesystem::path path;
  ~TempDir() {
    std::error_code ec;
    if (!path.empty()) std::filesystem::remove_all(path, ec);
  }
};

// Writes the dot text, or the picture dot makes of it.
bool WriteGraph(const std::string& dot, const std::filesystem::path& file, std::string* error) {
  // The extension decides the output: .dot and .gv get the text as it is, without running
  // Graphviz.
  const std::string ext = file.extension().string();
  if (ext == ".dot" || ext == ".gv") {
    std::ofstream out(file, std::ios::binary);
    out << dot;
    if (!out) *error = "cannot write " + file.string();
    return static_cast<bool>(out);
  }
  // The suffix is added to the whole name, so g.svg is drawn from g.svg.dot beside it.
  const std::filesystem::path src = file.string() + ".dot";
  {
    // The inner scope closes the stream, and so writes out its buffer, before dot reads the file.
    std::ofstream out(src, std::ios::binary);
    out << dot;
    if (!out) {
      *error = "cannot write " + src.string();
      return false;
    }
  }
  // dot wants the format without its point: ".png" gives -Tpng, and a name without an extension
  // gives svg.
  const std::string format = ext.empty() ? "svg" : ext.substr(1);
  const std::string cmd = "dot -T" + format + " -o '" + file.string() + "' '" + src.string() + "'";
  const int rc = std::system(cmd.c_str());
  std::error_code ec;
  // Removed before rc is looked at, so the intermediate file goes when dot fails too; failing to
  // remove it does not fail the graph.
  std::filesystem::remove(src, ec);
  if (rc != 0) {
    *error = "dot could not draw " + file.string() + " (is graphviz installed?)";
    return false;
  }
  return true;
}

// With many stages each needs its own file, or the next would overwrite the last: out/g.svg for
// stage 3 becomes out/g-3.svg, in the same folder.
std::filesystem::path GraphFile(const std::filesystem::path& base, int stage, bool many) {
  if (!many) return base;
  std::filesystem::path p = base;
  p.replace_filename(base.stem().string() + "-" + std::to_string(stage) +
                     base.extension().string());
  return p;
}

}  // namespace

int SolveCommand(int argc, char** argv, int first) {
  Options opts(argc, argv, first);
  if (opts.TakeFlag("--help")) {
    std::fputs(kSolveHelp, stdout);
    return 0;
  }
  SolveOptions solve;
  solve.content = opts.Take("--content").value_or(DefaultContentDir().string());
  const auto stageText = opts.Take("--stage");
  const bool all = opts.TakeFlag("--all");
  solve.maxDepth = static_cast<int>(opts.TakeNumber("--max-depth", 60, 1, 1000));
  solve.maxStates = static_cast<std::size_t>(opts.TakeNumber("--max-states", 20000, 1, 1e7));
  // hardware_concurrency may return 0 when it cannot tell, and 0 jobs would choose the slow replay
  // in this process.
  const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  solve.jobs = static_cast<int>(opts.TakeNumber("--jobs", cores, 0, 256));
  const bool json = opts.TakeFlag("--json");
  const bool quiet = opts.TakeFlag("--quiet");
  // The option is the inverse of the field: loops are merged unless it is given.
  solve.mergeLoops = !opts.TakeFlag("--loop-phases");
  const auto graph = opts.Take("--graph");
  if (auto screen = opts.Take("--screen")) {
    if (auto s = ParseScreen(*screen))
      solve.screen = *s;
    else
      opts.Error("--screen: \"" + *screen + "\" is not WxH");
  }
  solve.dt = opts.TakeNumber("--dt", 0.025, 0.001, 10);
  // -1 stands for every stage, so --all is needed only to catch its clash with --stage.
  int stage = -1;
  if (stageText) {
    char* end = nullptr;
    const long n = std::strtol(stageText->c_str(), &end, 10);
    // Refuses text without digits, and anything after the number ("3x"). The upper bound also
    // catches strtol's value on overflow and keeps the cast to int in range.
    if (end == stageText->c_str() || *end || n < 0 || n > 100000)
      opts.Error("--stage: \"" + *stageText + "\" is not a stage number (from 0)");
    else
      stage = static_cast<int>(n);
  }
  if (stageText && all) opts.Error("--stage and --all: give one of them");
  opts.Finish();
  if (!opts.Errors().empty()) {
    for (const auto& e : opts.Errors()) std::fprintf(stderr, "hitokoma solve: %s\n", e.c_str());
    return 2;
  }
  if (!quiet)
    solve.progress = [](const std::string& line) {
      std::fprintf(stderr, "hitokoma solve: %s\n", line.c_str());
    };

  Content content(solve.content);
  content.SkipPixels();
  std::shared_ptr<const ContentFile> main;
  if (RunResult r = LoadMainScene(content, &main); r.exitCode != 0) {
    std::istringstream lines(r.error);
    // The error may hold several lines; each gets the command's prefix.
    for (std::string line; std::getline(lines, line);)
      std::fprintf(stderr, "hitokoma solve: %s\n", line.c_str());
    return r.exitCode;
  }
  TempDir temp;
  std::error_code ec;
  std::string pattern =
      (std::filesystem::temp_directory_path(ec) / "hitokoma-solve-XXXXXX").string();
  if (!mkdtemp(pattern.data())) {
    std::fprintf(stderr, "hitokoma solve: cannot make a temporary data folder\n");
    return 1;
  }
  // mkdtemp has replaced the X's in pattern itself, so it now holds the real name. The folder must
  // exist before CatalogueSize and SolveStage, whose games are given it as their data folder; the
  // workers' socket lies there too.
  temp.path = solve.dataDir = pattern;

  const int count = CatalogueSize(content, *main, solve);
  if (count < 0) {
    std::fprintf(stderr, "hitokoma solve: the main scene has no stage catalogue (GM.stageSet)\n");
    return 1;
  }
  std::vector<int> stages;
  if (stage >= 0) {
    if (stage >= count) {
      std::fprintf(stderr, "hitokoma solve: no stage %d in a catalogue of %d (the first is 0)\n",
                   stage, count);
      return 2;
    }
    stages.push_back(stage);
  } else {
    for (int i = 0; i < count; ++i) stages.push_back(i);
  }

  std::vector<StageReport> reports;
  bool bad = false;
  for (int s : stages) {
    SolveGraph g;
    StageReport r = SolveStage(content, *main, s, solve, graph ? &g : nullptr);
    if (!json) std::fputs(ReportText(r).c_str(), stdout);
    // Shows each stage's report as soon as it is done, even when standard output is a pipe.
    std::fflush(stdout);
    // A search cut by its limits does not count as bad by itself, only through what it found.
    if (!r.error.empty() || !r.solvable || !r.softLocks.empty()) bad = true;
    if (graph && r.error.empty()) {
      std::string error;
      // The count of stages decides, not --all: a catalogue of one keeps the name as given.
      const auto file = GraphFile(*graph, s, stages.size() > 1);
      if (!WriteGraph(GraphDot(g, "stage " + std::to_string(s)), file, &error)) {
        std::fprintf(stderr, "hitokoma solve: %s\n", error.c_str());
        bad = true;
      }
    }
    reports.push_back(std::move(r));
  }
  // Printed once after the loop, as the reports form one JSON array.
  if (json) std::fputs(ReportJson(reports).c_str(), stdout);
  return bad ? 1 : 0;
}

}  // namespace hk::app
