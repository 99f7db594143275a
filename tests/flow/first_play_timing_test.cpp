// The first play's timing, pinned: when each screen shows and hides, the stages start and
// end, the saves and the music (the stage banner's 2 s, the completion's 6 s, the title music
// 2 s after it), frame by frame, in tests/flow/first-play.golden; and the whole event log of
// tests/flow/first-play.script, effects and clips included, as one hash in
// tests/flow/first-play.hash, so that a refactor that must not change the log can prove it.
//
// After a change that is meant to move the log, refresh both files and review their diff:
//   HK_UPDATE_GOLDEN=1 ./build/hitokoma_tests --gtest_filter='FirstPlayTiming.*'
// (or HK_UPDATE_GOLDEN=1 ctest -R FirstPlayTiming in build/).
#include <gtest/gtest.h>
#include <unistd.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/flow/FlowRun.hpp"

namespace hk::flowtest {
namespace {

class FirstPlayTiming : public DataDirTest {
 protected:
  std::vector<std::string> FirstPlay() {
    return RunBundled(data_, FlowScript("first-play.script"), "first-play.script");
  }
};

// The records the flow is judged by (the first-play story's), left as the runner wrote them.
bool Interesting(const std::string& line) {
  static const char* const kKinds[] = {"active", "stage",    "clear", "miss",
                                       "save",   "complete", "bgm",   "log"};
  const std::string ev = nlohmann::json::parse(line).value("ev", "");
  for (const char* kind : kKinds)
    if (ev == kind) return true;
  return false;
}

TEST_F(FirstPlayTiming, ScreensStagesSavesAndMusicComeAtTheirFrames) {
  std::vector<std::string> story;
  for (const std::string& line : FirstPlay())
    if (Interesting(line)) story.push_back(line);
  ExpectGolden("first-play.golden",
               "The first play's screens, stages, results, saves and music, frame by frame:\n"
               "the interesting records of tests/flow/first-play.script's event log.\n"
               "Written by tests/flow/first_play_timing_test.cpp with HK_UPDATE_GOLDEN=1.",
               story);
}

TEST_F(FirstPlayTiming, TheWholeLogHashesAsPinned) {
  const std::vector<std::string> log = FirstPlay();
  std::string text;
  for (const std::string& line : log) text += line + '\n';
  ExpectGolden("first-play.hash",
               "FNV-1a 64 of the whole event log of tests/flow/first-play.script (each\n"
               "line ending in a newline, as `hitokoma run` prints it) and its line count.\n"
               "Written by tests/flow/first_play_timing_test.cpp with HK_UPDATE_GOLDEN=1.",
               {"fnv1a64 " + Hex64(Fnv1a64(text)), "lines " + std::to_string(log.size())},
               "The log now:\n" + text);
}

}  // namespace
}  // namespace hk::flowtest
