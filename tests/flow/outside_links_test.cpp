// The bundled game's ways out: sharing from the clear screen, the option panel's links and the
// review prompt's store button, as a player taps them.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/flow/FlowRun.hpp"

namespace hk {
namespace {

using Json = nlohmann::json;

// Parses each line and keeps the records whose "ev" matches, in log order, so callers can check
// sequence as well as number. A line without "ev" compares as null and is skipped.
std::vector<Json> Records(const std::vector<std::string>& lines, const std::string& ev) {
  std::vector<Json> out;
  for (const auto& line : lines) {
    Json j = Json::parse(line);
    if (j["ev"] == ev) out.push_back(std::move(j));
  }
  return out;
}

// Built on Records, so the addresses come in the order they were opened and a repeated one stays
// in the list.
std::vector<std::string> Urls(const std::vector<std::string>& lines) {
  std::vector<std::string> out;
  for (const Json& r : Records(lines, "open_url")) out.push_back(r["url"]);
  return out;
}

// Stage 1 cleared from the title; the clear screen's buttons are up.
const char* const kCleared =
    "wait 1\ntapobj SkipButton\nwait 0.5\ntapobj StartButton\nwait 0.5\ntapobj StageButton1\n"
    "wait 0.5\ntapobj Key\nwait 1.5\ndragobj Key Door 0.5\nwait 3.5\n";

class OutsideLinks : public flowtest::DataDirTest {};

TEST_F(OutsideLinks, TheClearScreenSharesItsPictureAndTheOptionLinksOpenTheirPages) {
  const std::string script = std::string(kCleared) +
                             "tapobj ShareButton\nwait 0.5\n"
                             "tapobj NextButton\nwait 2.5\ntapobj OptionButton\nwait 0.5\n"
                             "tapobj StoreLinkButton\ntapobj SocialLinkButton\n"
                             "tapobj BlogLinkButton\ntapobj PrivacyLinkButton\nwait 0.2\n";
  const auto lines = flowtest::RunBundled(data_, script, "links.script");

  const auto shares = Records(lines, "share");
  // Fatal on purpose: the checks below index shares[0].
  ASSERT_EQ(shares.size(), 1u);
  EXPECT_EQ(shares[0]["text"], "#カゲロウ工房 ");
  EXPECT_EQ(shares[0]["url"], "https://example.com/hk-games/social");
  // The record names the picture relative to the run's data directory, so it is joined to data_
  // first.
  EXPECT_TRUE(std::filesystem::exists(data_ / shares[0]["image"].get<std::string>()));
  // Whole-list equality also proves that sharing opened no link itself, though its address equals
  // the social one.
  EXPECT_EQ(Urls(lines), (std::vector<std::string>{
                             "https://example.com/hk-games/store/developer",
                             "https://example.com/hk-games/social",
                             "https://example.com/hk-games/blog/",
                             "https://example.com/hk-games/blog/privacy",
                         }));
  // The message is evaluated only on failure, when the list has at least one record to index.
  EXPECT_TRUE(Records(lines, "log").empty()) << Records(lines, "log")[0].dump();
}

TEST_F(OutsideLinks, TheReviewPromptsStoreButtonOpensThisGamesPage) {
  std::string script = "wait 1\n";
  // The prompt comes with the fifth clear.
  for (int i = 0; i < 5; ++i) {
    // The third brings the interstitial, which takes the touches for 3 s.
    if (i == 3) script += "wait 2\n";
    // The `stage 0` line leaves the clear screen and replays the same stage, so five rounds give
    // five clears without the Next button.
    script += "stage 0\nwait 0.5\ntapobj Key\nwait 1.5\ndragobj Key Door 0.5\nwait 4.5\n";
  }
  script += "tapobj ReviewStoreButton\nwait 0.2\n";
  const auto lines = flowtest::RunBundled(data_, script, "review.script");

  ASSERT_EQ(Records(lines, "review").size(), 1u);
  EXPECT_EQ(Urls(lines), std::vector<std::string>{"https://example.com/hk-games/store/hitokoma"});
  const auto shown = Records(lines, "active");
  ASSERT_FALSE(shown.empty());
  // Searches from the end for the panel's final state. The explicit reference return avoids a
  // copy, and the fallback needs the non-empty list asserted above.
  const Json& last = [&]() -> const Json& {
    for (auto it = shown.rbegin(); it != shown.rend(); ++it)
      if ((*it)["obj"] == "ReviewPanel") return *it;
    return shown.back();
  }();
  // Fails if the fallback was taken, so the state check below cannot pass on another object's
  // record.
  EXPECT_EQ(last["obj"], "ReviewPanel");
  EXPECT_EQ(last["on"], false);
}

}  // namespace
}  // namespace hk
