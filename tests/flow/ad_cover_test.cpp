// A full-screen advertisement takes the player's touches: the game under it sees none.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/flow/FlowRun.hpp"

namespace hk::flowtest {
namespace {

using AdCover = DataDirTest;

// Two misses bring the interstitial over the second miss screen, for 3 s. The miss screen's
// retry button is tapped under it, then once it has closed.
TEST_F(AdCover, TheMissScreenUnderTheInterstitialTakesNoTap) {
  const std::string script =
      std::string("wait 1\ntapobj SkipButton\nwait 0.5\nstage 1\nwait 0.5\n") + kSockTwice +
      "tapobj RetryButton\nwait 1.5\ntapobj RetryButton\nwait 1\n";
  double shown = -1, closed = -1;
  std::vector<double> starts;  // of stage 2 after the card opened
  for (const std::string& line : RunBundled(data_, script, "cover.script")) {
    const auto j = nlohmann::json::parse(line);
    const std::string ev = j["ev"];
    const double t = j["t"];
    if (ev == "ad" && j["kind"] == "interstitial" && j["action"] == "show") shown = t;
    if (ev == "ad" && j["kind"] == "interstitial" && j["action"] == "closed") closed = t;
    if (ev == "stage" && shown >= 0) starts.push_back(t);
  }
  ASSERT_GE(shown, 0);
  ASSERT_GT(closed, shown);
  // The first tap (2 s after the card opened) went to the card; the second reached the button.
  ASSERT_EQ(starts.size(), 1u);
  EXPECT_GT(starts[0], closed);
}

}  // namespace
}  // namespace hk::flowtest
