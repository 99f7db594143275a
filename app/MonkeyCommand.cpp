// `hitokoma monkey`: worker processes, each a seeded monkey, and the parent that adds them up
// and tells which seed died and how.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "app/Commands.hpp"
#include "app/Monkey.hpp"
#include "app/Options.hpp"
#include "app/Runner.hpp"
#include "engine/base/RegularFile.hpp"
#include "engine/content/Content.hpp"

#if defined(__SANITIZE_ADDRESS__)
#define HK_MONKEY_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define HK_MONKEY_SANITIZER 1
#endif
#endif
#ifdef HK_MONKEY_SANITIZER
#include <sanitizer/common_interface_defs.h>
#endif

namespace hk::app {

namespace fs = std::filesystem;

namespace {

// Splits an amount of game time over forked worker processes, each playing random input from its
// own seed, and turns what they send back into one summary and an exit code. The parent loads the
// content, forks the workers and keeps the read end of one pipe for each. Worker plays and writes
// JSON reports, one to a line; Collect drains the pipes and hands full lines to TakeReport, which
// updates that worker's Job. The children are reaped and judged after the last pipe has closed. A
// crash sends no final report: it leaves a script written by a handler, and a wait status.
constexpr const char* kMonkeyHelp =
    "usage: hitokoma monkey [options]\n"
    "  --content DIR    the content folder (default: ./content, else the source tree's)\n"
    "  --seed N         the first worker's seed (default 1); worker i plays seed N+i\n"
    "  --seconds S      game seconds to play in all, split over the workers (default 60)\n"
    "  --jobs N         worker processes (default 1)\n"
    "  --out DIR        where a fault's runner script goes (default: a folder in the\n"
    "                   temporary directory, printed)\n"
    "Random taps, drags, holds, button presses and waits over every stage, headless. A fault\n"
    "(an error-log line, input blocked too long, a save file that does not load back as the\n"
    "game's record, a worker that dies) stops its worker and leaves a script that\n"
    "`hitokoma run --script` replays to it. Exit 0 when clean, 1 on a fault.\n";

using Clock = std::chrono::steady_clock;

nlohmann::json StagesJson(const std::set<int>& stages) {
  nlohmann::json a = nlohmann::json::array();
  for (int n : stages) a.push_back(n);
  return a;
}

// ----- a worker's crash: the script so far, written from the signal handler or the
// sanitizer's death callback.

char g_crashFile[4096];
// Both buffers are filled before play starts, so a crashing worker finds its path and header
// without building strings. An empty g_crashFile means that nothing was installed.
char g_crashHeader[512];

// Keeps to plain open, write and close, since the crash may have come from a broken heap. O_TRUNC
// lets a second call in the same death start the file over instead of appending to it.
void WriteCrashScript() {
  const std::string* script = MonkeyScriptInProgress();
  if (!script || !g_crashFile[0]) return;
  const int fd = ::open(g_crashFile, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return;
  (void)!::write(fd, g_crashHeader, std::strlen(g_crashHeader));
  (void)!::write(fd, script->data(), script->size());
  ::close(fd);
}

// The default action is put back before the signal is raised again, so the process really dies of
// it and the parent reads that signal from the wait status. Without the reset the raised signal
// would come back here.
void OnCrashSignal(int sig) {
  WriteCrashScript();
  ::signal(sig, SIG_DFL);
  ::raise(sig);
}

// Runs in the child, so the parent keeps its own signal handling. A path or header longer than its
// buffer is cut but still terminated.
void InstallCrashScript(const fs::path& file, const std::string& header) {
  std::snprintf(g_crashFile, sizeof g_crashFile, "%s", file.c_str());
  std::snprintf(g_crashHeader, sizeof g_crashHeader, "%s", header.c_str());
  for (int sig : {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL}) ::signal(sig, OnCrashSignal);
#ifdef HK_MONKEY_SANITIZER
  // A sanitizer can end the process without one of the signals above, so it gets the writer
  // directly.
  __sanitizer_set_death_callback(WriteCrashScript);
#endif
}

// One worker as the parent knows it. The child works on the copy that fork gave it, so its changes
// reach the parent only as reports through the pipe. An fd of -1 means that there is no pipe left
// to read.
struct Job {
  std::uint64_t seed = 0;
  double seconds = 0;
  pid_t pid = -1;
  int fd = -1;
  // Bytes after the last newline read so far: a report may arrive in several pieces.
  std::string buffer;
  // From its reports.
  double simulated = 0;
  // Frames come with the progress reports too; actions and saves come only with the final one, so
  // they stay 0 for a worker that died earlier.
  long long frames = 0, actions = 0, saves = 0;
  std::set<int> stages;
  int total = 0;
  // Set by the final report alone. A worker that reported neither this nor an error counts as dead
  // even if it exited with 0.
  bool done = false;
  bool fault = false;
  std::string faultText, script, error;
  int status = 0;
};

// Worker and parent both get the name here, which is how the parent finds the script of a worker
// that died before it could report one. Seed 7 gives monkey-seed-7.script.
fs::path ScriptPath(const fs::path& out, std::uint64_t seed) {
  return out / ("monkey-seed-" + std::to_string(seed) + ".script");
}

// The worker: plays, reports on fd, writes a fault's script; its exit code is 0 clean, 1 a
// fault.
int Worker(const Content& content, const ContentFile& main, const fs::path& contentDir,
           const Job& job, const fs::path& out, int fd) {
  std::error_code ec;
  // Each worker has a data folder of its own, so parallel games do not write over each other's
  // saves. mkdtemp fills in the X's in place and therefore needs a writable string.
  std::string pattern = (fs::temp_directory_path(ec) / "hitokoma-monkey-XXXXXX").string();
  if (!::mkdtemp(pattern.data())) {
    WriteAll(fd, nlohmann::json{{"error", "cannot make a temporary data folder"}}.dump() + "\n");
    return 1;
  }
  const fs::path dataDir = pattern;
  MonkeyPlayOptions play;
  play.seed = job.seed;
  play.seconds = job.seconds;
  play.content = contentDir;
  play.dataDir = dataDir;
  if (const char* a = std::getenv("HK_MONKEY_ABORT")) {
    // "SEED:FRAME": that worker aborts at that frame.
    unsigned long long seed = 0;
    long long frame = 0;
    // Both numbers must be there. With --seed 1 --jobs 4, the value 3:200 stops the third worker
    // at frame 200 and leaves the others alone; a bare 3 is ignored.
    if (std::sscanf(a, "%llu:%lld", &seed, &frame) == 2 && seed == job.seed)
      play.abortAtFrame = frame;
  }
  play.progress = [fd](double t, long long frames, const std::set<int>& stages, int total) {
    const nlohmann::json j{
        {"t", t}, {"frames", frames}, {"stages", StagesJson(stages)}, {"total", total}};
    // The newline ends the report for the parent. dump() without an indent puts none inside the
    // object, so one line is one whole report.
    WriteAll(fd, j.dump() + "\n");
  };
  const fs::path scriptFile = ScriptPath(out, job.seed);
  // The folder must exist before play starts, because the crash writer creates the file but no
  // folders.
  fs::create_directories(out, ec);
  // One from an earlier run would pass for this one's.
  fs::remove(scriptFile, ec);
  MonkeyResult crashHeader;
  // The header is made now, from a result that is still empty, because a crash handler is no place
  // to build it. It also has to come after the old script's removal, or a crash in between could
  // lose its own script.
  InstallCrashScript(scriptFile, FaultScript(play, crashHeader));
  const MonkeyResult r = PlayMonkey(content, main, play);
  int code = 0;
  nlohmann::json done{{"done", true},         {"t", r.simulated}, {"frames", r.frames},
                      {"actions", r.actions}, {"saves", r.saves}, {"stages", StagesJson(r.stages)},
                      {"total", r.total}};
  if (!r.error.empty()) {
    done["error"] = r.error;
    code = 1;
  }
  if (r.fault) {
    code = 1;
    std::ofstream f(scriptFile, std::ios::binary | std::ios::trunc);
    f << FaultScript(play, r);
    char at[64];
    std::snprintf(at, sizeof at, "frame %lld, t %.3f s: ", r.fault->frame, r.fault->time);
    done["fault"] = at + r.fault->what;
    // An empty path tells the parent that the script could not be written, and it then prints no
    // replay line.
    done["script"] = f ? scriptFile.string() : std::string();
  }
  WriteAll(fd, done.dump() + "\n");
  fs::remove_all(dataDir, ec);
  return code;
}

void TakeReport(Job& job, const std::string& line) {
  const nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
  // With exceptions off, a line that does not parse gives a discarded value, which is no object,
  // so the line is dropped and the job keeps its last good numbers.
  if (!j.is_object()) return;
  if (j.contains("error")) job.error = j["error"].get<std::string>();
  // Reports carry running totals, so a new value replaces the old one: 10 and then 20 means 20
  // seconds played, not 30.
  if (j.contains("t")) job.simulated = j["t"].get<double>();
  if (j.contains("frames")) job.frames = j["frames"].get<long long>();
  if (j.contains("stages")) job.stages = j["stages"].get<std::set<int>>();
  if (j.contains("total")) job.total = j["total"].get<int>();
  if (j.contains("done")) {
    job.done = true;
    job.actions = j.value("actions", 0LL);
    job.saves = j.value("saves", 0LL);
    if (j.contains("fault")) {
      job.fault = true;
      job.faultText = j["fault"].get<std::string>();
      job.script = j.value("script", std::string());
    }
  }
}

// Reads what the workers wrote until every pipe closes, with a progress line now and then.
void Collect(std::vector<Job>& jobs, double seconds, Clock::time_point start) {
  auto next = start + std::chrono::seconds(2);
  for (;;) {
    // Rebuilt on each turn so that closed pipes drop out. Entry i of both lists belongs to the
    // same job, and the pointers hold because the jobs vector is not resized here.
    std::vector<pollfd> fds;
    std::vector<Job*> of;
    for (Job& j : jobs)
      if (j.fd >= 0) {
        fds.push_back({j.fd, POLLIN, 0});
        of.push_back(&j);
      }
    if (fds.empty()) return;
    // Sleeps at most until the next progress line is due; an overdue line makes the wait 0, where
    // a negative one would make poll block without limit.
    const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(next - Clock::now());
    ::poll(fds.data(), fds.size(), static_cast<int>(std::max<long long>(0, wait.count())));
    for (size_t i = 0; i < fds.size(); ++i) {
      // A closed pipe may show POLLHUP without POLLIN, and it still has to be read to reach its
      // end.
      if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      Job& job = *of[i];
      char buf[65536];
      const ssize_t n = ::read(job.fd, buf, sizeof buf);
      if (n < 0 && errno == EINTR) continue;
      // A read of 0 means that the worker's end is closed, whether it finished or died. Setting fd
      // to -1 is what lets the outer loop come to an end.
      if (n <= 0) {
        ::close(job.fd);
        job.fd = -1;
        continue;
      }
      job.buffer.append(buf, static_cast<size_t>(n));
      // One read can hold several reports and the start of another: two full lines and a half give
      // two calls, and the half waits in the buffer.
      for (size_t nl; (nl = job.buffer.find('\n')) != std::string::npos;) {
        TakeReport(job, job.buffer.substr(0, nl));
        job.buffer.erase(0, nl + 1);
      }
    }
    if (Clock::now() >= next) {
      // Counted from the time the line was due, not from now, so small delays do not add up.
      next += std::chrono::seconds(2);
      double t = 0;
      std::set<int> stages;
      for (const Job& j : jobs) {
        t += j.simulated;
        // A union, so a stage that two workers started counts once.
        stages.insert(j.stages.begin(), j.stages.end());
      }
      const double real = std::chrono::duration<double>(Clock::now() - start).count();
      std::fprintf(stderr, "monkey: %.0f of %.0f s simulated, %zu stages started, %.0f s real\n", t,
                   seconds, stages.size(), real);
    }
  }
}

// Signals are looked at first, since a signalled process has no exit status. A plain exit with 1
// reads "exited with status 1".
std::string HowItEnded(int status) {
  if (WIFSIGNALED(status)) {
    const int sig = WTERMSIG(status);
    return "killed by signal " + std::to_string(sig) + " (" + strsignal(sig) + ")";
  }
  if (WIFEXITED(status)) return "exited with status " + std::to_string(WEXITSTATUS(status));
  return "ended with wait status " + std::to_string(status);
}

}  // namespace

// Returns 2 for bad options, the loader's own code if the main scene does not load, 1 for a fault
// or a failed pipe or fork, and otherwise 0. Loading comes before the forks, so the workers start
// with the content already there.
int MonkeyCommand(int argc, char** argv, int first) {
  Options opts(argc, argv, first);
  if (opts.TakeFlag("--help")) {
    std::fputs(kMonkeyHelp, stdout);
    return 0;
  }
  const fs::path contentDir = opts.Take("--content").value_or(DefaultContentDir().string());
  std::uint64_t seed = 1;
  if (auto s = opts.Take("--seed")) {
    char* end = nullptr;
    // strtoull reports an overflow through errno and never clears it, so an old value would look
    // like a bad seed.
    errno = 0;
    const unsigned long long v = std::strtoull(s->c_str(), &end, 10);
    // The end pointer catches trailing text such as 12x. The minus sign needs its own test because
    // strtoull accepts -1 and wraps it to the largest value.
    if (s->empty() || *end || errno || s->front() == '-')
      opts.Error("--seed: \"" + *s + "\" is not a whole number from 0");
    seed = v;
  }
  const double seconds = opts.TakeNumber("--seconds", 60, 0.025, 1e7);
  const double jobsValue = opts.TakeNumber("--jobs", 1, 1, 1024);
  // TakeNumber lets 2.5 through as a number in range; this test is what keeps the cast below
  // exact.
  if (jobsValue != std::floor(jobsValue)) opts.Error("--jobs: not a whole number");
  const int jobCount = static_cast<int>(jobsValue);
  std::error_code ec;
  const fs::path out =
      opts.Take("--out").value_or((fs::temp_directory_path(ec) / "hitokoma-monkey").string());
  opts.Finish();
  if (!opts.Errors().empty()) {
    for (const auto& e : opts.Errors()) std::fprintf(stderr, "hitokoma monkey: %s\n", e.c_str());
    return 2;
  }

  Content content(contentDir);
  std::shared_ptr<const ContentFile> main;
  if (RunResult r = LoadMainScene(content, &main); r.exitCode != 0) {
    std::fprintf(stderr, "%s\n", r.error.c_str());
    return r.exitCode;
  }
  std::fprintf(stderr, "monkey: seed %llu, %d worker%s, %g s of game time; faults go to %s\n",
               static_cast<unsigned long long>(seed), jobCount, jobCount == 1 ? "" : "s", seconds,
               out.c_str());
  // Text still buffered at the fork would be copied into the child and printed a second time when
  // it exits.
  std::fflush(stderr);
  std::fflush(stdout);

  const auto start = Clock::now();
  std::vector<Job> jobs(static_cast<size_t>(jobCount));
  for (int i = 0; i < jobCount; ++i) {
    Job& job = jobs[static_cast<size_t>(i)];
    job.seed = seed + static_cast<std::uint64_t>(i);
    // With the defaults and --jobs 4, seeds 1 to 4 play 15 seconds each.
    job.seconds = seconds / jobCount;
    int p[2];
    if (::pipe2(p, O_CLOEXEC) != 0) {
      std::fprintf(stderr, "hitokoma monkey: cannot make a pipe: %s\n", std::strerror(errno));
      return 1;
    }
    const pid_t pid = ::fork();
    if (pid < 0) {
      std::fprintf(stderr, "hitokoma monkey: cannot start a worker: %s\n", std::strerror(errno));
      return 1;
    }
    if (pid == 0) {
      ::close(p[0]);
      // The child has inherited the read ends of the earlier workers' pipes. Their write ends are
      // not here, because the parent closes each one before the next fork; a copy left open would
      // keep Collect from seeing the end.
      for (int k = 0; k < i; ++k) ::close(jobs[static_cast<size_t>(k)].fd);
      const int code = Worker(content, *main, contentDir, job, out, p[1]);
      ::close(p[1]);
      std::fflush(stderr);
      // Without the parent's destructors: the content and the streams are its own.
      std::exit(code);
    }
    ::close(p[1]);
    job.pid = pid;
    job.fd = p[0];
  }
  Collect(jobs, seconds, start);
  // Comes after Collect on purpose: a worker blocked on a full pipe would never exit if nobody
  // were reading it.
  for (Job& job : jobs)
    while (::waitpid(job.pid, &job.status, 0) < 0 && errno == EINTR) {
    }
  const double real = std::chrono::duration<double>(Clock::now() - start).count();

  double simulated = 0;
  long long saves = 0, frames = 0, actions = 0;
  int total = 0, faults = 0;
  std::set<int> stages;
  for (const Job& job : jobs) {
    simulated += job.simulated;
    saves += job.saves;
    frames += job.frames;
    actions += job.actions;
    // Not a share to be added up but the size of the whole, so the largest is taken; a worker that
    // never reported has 0.
    total = std::max(total, job.total);
    stages.insert(job.stages.begin(), job.stages.end());
    char secs[32];
    std::snprintf(secs, sizeof secs, "%.6g", job.seconds);
    const std::string rerun = "hitokoma monkey --content " + contentDir.string() + " --seed " +
                              std::to_string(job.seed) + " --seconds " + secs + " --jobs 1";
    // The worker's own account goes first. A worker with a fault or an error also exits with 1, so
    // testing the status earlier would list it as dead and hide the reason. Each job adds at most
    // one to the count.
    if (job.fault) {
      ++faults;
      std::fprintf(stderr, "monkey: seed %llu: fault at %s\n",
                   static_cast<unsigned long long>(job.seed), job.faultText.c_str());
      if (!job.script.empty())
        std::fprintf(stderr, "monkey: seed %llu: replay: hitokoma run --content %s --script %s\n",
                     static_cast<unsigned long long>(job.seed), contentDir.c_str(),
                     job.script.c_str());
    } else if (!job.error.empty()) {
      ++faults;
      std::fprintf(stderr, "monkey: seed %llu: %s\n", static_cast<unsigned long long>(job.seed),
                   job.error.c_str());
    } else if (!job.done || !WIFEXITED(job.status) || WEXITSTATUS(job.status) != 0) {
      ++faults;
      std::fprintf(stderr,
                   "monkey: seed %llu died: %s, after about %.1f s of game time (frame %lld at "
                   "its last report); a sanitizer's report, if any, is above\n",
                   static_cast<unsigned long long>(job.seed), HowItEnded(job.status).c_str(),
                   job.simulated, job.frames);
      const fs::path script = ScriptPath(out, job.seed);
      // There may be no script: SIGKILL, for one, cannot be caught, so no handler ran to write it.
      if (fs::exists(script, ec))
        std::fprintf(stderr,
                     "monkey: seed %llu: its actions up to then: hitokoma run --content %s "
                     "--script %s\n",
                     static_cast<unsigned long long>(job.seed), contentDir.c_str(), script.c_str());
      std::fprintf(stderr, "monkey: seed %llu: again alone: %s\n",
                   static_cast<unsigned long long>(job.seed), rerun.c_str());
    }
  }
  // The summary goes to standard output and the rest to standard error, so a calling script can
  // read it by itself.
  std::printf(
      "monkey: seed=%llu jobs=%d simulated=%.1fs real=%.1fs stages=%zu/%d saves=%lld "
      "frames=%lld actions=%lld faults=%d\n",
      static_cast<unsigned long long>(seed), jobCount, simulated, real, stages.size(), total, saves,
      frames, actions, faults);
  return faults ? 1 : 0;
}

}  // namespace hk::app
