// The bomb stage of the timer piece, played to its miss when the clock runs out (with a stall
// of 2.5 s in the middle) and to its clear when the fuse is cut.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "stage/Timer.hpp"
#include "tests/pieces/PiecesContent.hpp"

namespace hk::piecestest {
namespace {

std::vector<nlohmann::json> Records(const std::vector<std::string>& log, std::string_view ev) {
  std::vector<nlohmann::json> out;
  for (const auto& line : log) {
    auto j = nlohmann::json::parse(line);
    if (j["ev"] == ev) out.push_back(std::move(j));
  }
  return out;
}

int Ticks(const std::vector<std::string>& log) {
  int n = 0;
  for (const auto& se : Records(log, "se")) n += se["name"] == Timer::kTickCue;
  return n;
}

TEST(TimerPiece, TheClockRunsOutThroughAStallAndTheBombFailsTheStage) {
  const auto log = PlayPiece("timer-time-up.script");
  // The clock's texts; the in-stage display logs its own.
  std::vector<nlohmann::json> texts;
  for (auto& t : Records(log, "text"))
    if (t["obj"] == "Clock") texts.push_back(std::move(t));
  std::vector<std::string> shown;
  for (const auto& t : texts) shown.push_back(t["text"]);
  std::vector<std::string> want;
  for (int n = 19; n >= 0; --n) want.push_back((n < 10 ? "00:0" : "00:") + std::to_string(n));
  EXPECT_EQ(shown, want) << "no second skipped";
  EXPECT_EQ(Ticks(log), 20);
  // The 2.5 s frame comes one frame after 00:15 and lowers the count once.
  ASSERT_EQ(texts.size(), 20u);
  EXPECT_EQ(texts[5]["frame"].get<int>(), texts[4]["frame"].get<int>() + 2);
  EXPECT_NEAR(texts[5]["t"].get<double>() - texts[4]["t"].get<double>(), 2.525, 1e-9);
  EXPECT_NEAR(texts[6]["t"].get<double>() - texts[5]["t"].get<double>(), 1.0, 1e-9);

  EXPECT_TRUE(Logged(log, {R"("ev":"anim","obj":"Countdown","state":"Ring")"}));
  EXPECT_TRUE(Logged(log, {R"("ev":"anim","obj":"Boom","state":"Explode")"}));
  EXPECT_TRUE(Logged(log, {R"("ev":"se","name":"Miss")"}));
  EXPECT_TRUE(Logged(log, {R"("ev":"miss","n":7,"missNum":1})"}));
  EXPECT_FALSE(Logged(log, {R"("ev":"clear")"}));
  EXPECT_FALSE(Logged(log, {R"("ev":"log")"}));
}

TEST(TimerPiece, CuttingTheFuseStopsTheClockAndClears) {
  const auto log = PlayPiece("timer-defuse.script");
  EXPECT_TRUE(Logged(log, {R"("ev":"stage","n":7)"}));
  const auto cut = Records(log, "anim");
  ASSERT_FALSE(cut.empty());
  EXPECT_EQ(cut.back()["obj"], "Fuse");
  int ticksAfterCut = 0;
  for (const auto& se : Records(log, "se"))
    ticksAfterCut += se["name"] == Timer::kTickCue && se["frame"] >= cut.back()["frame"];
  EXPECT_GT(Ticks(log), 0);
  EXPECT_EQ(ticksAfterCut, 0) << "the cut switches the countdown off";
  EXPECT_TRUE(Logged(log, {R"("ev":"se","name":"レベルアップ")"}));
  EXPECT_TRUE(Logged(log, {R"("ev":"clear","n":7})"}));
  EXPECT_FALSE(Logged(log, {R"("ev":"miss")"}));
  EXPECT_FALSE(Logged(log, {R"("ev":"log")"}));
}

}  // namespace
}  // namespace hk::piecestest
