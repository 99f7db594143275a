// The in-stage display and the outside services on the bundled content, as a player meets
// them: two misses bring the objective, the hint picture and the interstitial, the rewarded video
// gives the hints and restarts the pacing, the clear screen shares a screenshot that exists, the
// options open a link, quick taps grow the tap-effect pool once.
// content/scripts/services-tour.script plays it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/flow/FlowRun.hpp"

namespace hk::flowtest {
namespace {

class ServicesTour : public DataDirTest {};

// The index of the first record holding every fragment, from `from` on; -1 when none.
int Find(const std::vector<std::string>& log, std::initializer_list<const char*> fragments,
         int from = 0) {
  for (int i = std::max(from, 0); i < static_cast<int>(log.size()); ++i) {
    bool all = true;
    for (const char* f : fragments) all = all && log[i].find(f) != std::string::npos;
    if (all) return i;
  }
  return -1;
}

int Count(const std::vector<std::string>& log, const char* fragment) {
  return static_cast<int>(std::count_if(log.begin(), log.end(), [&](const std::string& l) {
    return l.find(fragment) != std::string::npos;
  }));
}

TEST_F(ServicesTour, AdsRewardShareLinkAndTapEffectsComeInTheirOrder) {
  const auto log = RunBundled(data_, BundledScript("services-tour.script"), "services-tour.script");
  EXPECT_EQ(Count(log, R"("ev":"log")"), 0);

  const int miss1 = Find(log, {R"("ev":"miss","n":1)"});
  const int miss2 = Find(log, {R"("ev":"miss","n":1)"}, miss1 + 1);
  ASSERT_GE(miss2, 0);
  // The first miss brings the objective, the second the hint picture.
  const int objective = Find(log, {R"("ev":"text","obj":"ObjectiveLabel")"}, miss1);
  EXPECT_GT(objective, miss1);
  EXPECT_LT(objective, miss2);
  EXPECT_GT(Find(log, {R"("obj":"HintPicture","on":true)"}, miss2), miss2);
  // The second miss paces the interstitial; the first does not.
  EXPECT_EQ(Find(log, {R"("kind":"interstitial","action":"show")"}),
            Find(log, {R"("kind":"interstitial","action":"show")"}, miss2));

  const int reward = Find(log, {R"("ev":"reward")"}, miss2);
  ASSERT_GE(reward, 0);
  // The hints are earned: the button that offers them goes.
  EXPECT_EQ(Find(log, {R"("obj":"HintButton","on":false)"}, reward), reward + 1);
  // The reward restarts the pacing: one clear later, no interstitial.
  EXPECT_EQ(Find(log, {R"("kind":"interstitial","action":"show")"}, reward), -1);

  const int link = Find(log, {R"("ev":"open_url")"}, reward);
  EXPECT_GE(link, 0);
  const int clear = Find(log, {R"("ev":"clear","n":1)"}, reward);
  const int share = Find(log, {R"("ev":"share")", R"("image":"image.png")"}, clear);
  ASSERT_GE(share, 0);
  EXPECT_TRUE(fs::is_regular_file(data_ / "image.png")) << "the shared screenshot exists";

  EXPECT_EQ(Count(log, R"("ev":"pool","obj":"TapEffectUI")"), 1);
  EXPECT_GE(Find(log, {R"("ev":"pool","obj":"TapEffectUI","count":11)"}, share), 0);
}

}  // namespace
}  // namespace hk::flowtest
