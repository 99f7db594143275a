#pragma once
// Headless runs of the bundled game for the flow tests, and golden files that pin what a run
// logs. A golden is refreshed, after a change that is meant to alter the log, by running the
// tests that read it with HK_UPDATE_GOLDEN=1 in the environment:
//   HK_UPDATE_GOLDEN=1 ./build/hitokoma_tests --gtest_filter='FirstPlayTiming.*'
// Those tests then rewrite their files under tests/flow/ and report themselves skipped; look
// at the diff before committing it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "app/Runner.hpp"
#include "tests/ContentCopy.hpp"

namespace hk::flowtest {

namespace fs = std::filesystem;

// A fresh data folder of its own for each test: ctest runs each test in its own process, at
// the same time as the others.
class DataDirTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = "hk_";
    name.append(info->test_suite_name()).append("_").append(info->name()).append("_");
    name.append(std::to_string(getpid()));
    data_ = fs::temp_directory_path() / name;
    fs::remove_all(data_);
    fs::create_directories(data_);
  }
  void TearDown() override { fs::remove_all(data_); }

  fs::path data_;
};

inline std::string ReadText(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  EXPECT_TRUE(in.good()) << p;
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline std::string BundledScript(const std::string& file) {
  return ReadText(fs::path(HK_SOURCE_DIR "/content/scripts") / file);
}

// The flow's own script, on FlowContent().
inline std::string FlowScript(const std::string& file) {
  return ReadText(fs::path(HK_SOURCE_DIR "/tests/flow") / file);
}

// The bundled content with a catalogue of its first two stages: the whole game, title to
// completion, in a few seconds of play, whatever the catalogue grows to. Made at the first
// call and removed when the process ends.
inline const fs::path& FlowContent() {
  static const testcontent::ContentCopy copy("flow", std::nullopt, [](const auto& stages) {
    EXPECT_GT(stages.size(), 2u) << "the catalogue of content/main.json has two stages or fewer";
    return testcontent::Catalogue(stages.begin(),
                                  stages.begin() + std::min<size_t>(2, stages.size()));
  });
  return copy.Path();
}

// Stage 2 from its start, missed twice with the sock: the second miss brings the
// interstitial over the miss screen, which takes the touches for its 3 s.
inline constexpr const char* kSockTwice = R"(tapobj Sock
wait 1.5
dragobj Sock Head 0.5
wait 4.5
tapobj RetryButton
wait 0.5
tapobj Sock
wait 1.5
dragobj Sock Head 0.5
wait 4.5
)";

// Every line of the event log of one run on FlowContent(), in the order written.
inline std::vector<std::string> RunBundled(const fs::path& dataDir, const std::string& script,
                                           const std::string& name,
                                           std::optional<double> seconds = {}) {
  app::RunOptions o;
  o.content = FlowContent();
  o.dataDir = dataDir;
  o.script = script;
  o.scriptName = name;
  o.seconds = seconds;
  std::vector<std::string> lines;
  const app::RunResult r =
      app::RunGame(o, [&lines](std::string_view line) { lines.emplace_back(line); });
  EXPECT_EQ(r.exitCode, 0) << r.error;
  return lines;
}

// FNV-1a, 64 bits: the same value from every compiler and library, unlike std::hash.
inline std::uint64_t Fnv1a64(std::string_view bytes) {
  std::uint64_t h = 14695981039346656037ull;
  for (unsigned char c : bytes) {
    h ^= c;
    h *= 1099511628211ull;
  }
  return h;
}

inline std::string Hex64(std::uint64_t v) {
  char buf[17];
  std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(v));
  return buf;
}

inline bool UpdatingGoldens() {
  const char* v = std::getenv("HK_UPDATE_GOLDEN");
  return v && std::string_view(v) == "1";
}

// Compares lines with the golden file under tests/flow/ (its '#' lines are comments), or
// rewrites it, headed by `about`, when goldens are being refreshed. `onMismatch` is added to
// a failure, for what the lines alone do not show.
inline void ExpectGolden(const std::string& file, const std::string& about,
                         const std::vector<std::string>& lines,
                         const std::string& onMismatch = {}) {
  const fs::path path = fs::path(HK_SOURCE_DIR "/tests/flow") / file;
  if (UpdatingGoldens()) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    std::istringstream comment(about);
    for (std::string line; std::getline(comment, line);) out << "# " << line << '\n';
    for (const std::string& line : lines) out << line << '\n';
    ASSERT_TRUE(out.good()) << path;
    GTEST_SKIP() << "rewrote " << path;
  }
  std::vector<std::string> want;
  {
    std::ifstream in(path, std::ios::binary);
    ASSERT_TRUE(in.good()) << "no golden file " << path
                           << "; make it with HK_UPDATE_GOLDEN=1 in the environment";
    for (std::string line; std::getline(in, line);)
      if (!line.empty() && line[0] != '#') want.push_back(line);
  }
  if (want == lines) return;
  size_t i = 0;
  while (i < want.size() && i < lines.size() && want[i] == lines[i]) ++i;
  ADD_FAILURE() << path.filename().string() << ": line " << i + 1 << " of " << want.size()
                << " (not counting comments) differs\n  golden: "
                << (i < want.size() ? want[i] : "(end)")
                << "\n  now:    " << (i < lines.size() ? lines[i] : "(end)") << " (" << lines.size()
                << " lines now)\nIf the change is meant, refresh the golden: run this test "
                   "with HK_UPDATE_GOLDEN=1 in the environment and review its diff.\n"
                << onMismatch;
}

}  // namespace hk::flowtest
