// The camera's and the walking player's test stages, played by their scripts: the wide room
// cleared across both halves, the crossing cleared at the flag and failed at the dog.
#include <gtest/gtest.h>

#include "tests/pieces/PiecesContent.hpp"

namespace hk::piecestest {
namespace {

TEST(CameraPiece, TheWideRoomIsClearedAcrossBothHalves) {
  const auto log = PlayPiece("camera.script");
  EXPECT_TRUE(Logged(log, {R"("ev":"stage","n":5)"}));
  // The stage start pans home; the arrows pan right and back; the room's clip pans right.
  std::vector<std::string> pans;
  for (const auto& line : log)
    if (line.find(R"("ev":"camera")") != std::string::npos)
      pans.push_back(line.substr(line.find(R"("x")")));
  const std::vector<std::string> expected = {
      R"("x":0,"size":5})", R"("x":0,"size":5})", R"("x":6,"size":5})",
      R"("x":0,"size":5})", R"("x":6,"size":5})",
  };
  EXPECT_EQ(pans, expected) << "the fit, then each pan's end";
  EXPECT_TRUE(Logged(log, {R"("ev":"se","name":"Enter")"}));
  EXPECT_TRUE(Logged(log, {R"("ev":"se","name":"レベルアップ")"}));
  EXPECT_TRUE(Logged(log, {R"("ev":"clear","n":5)"}));
  EXPECT_FALSE(Logged(log, {R"("ev":"log")"}));

  // A tall phone sees the same width, and more height.
  app::RunOptions tall;
  tall.screen = {1080, 2340};
  const auto tallLog = PlayPiece("camera.script", tall);
  EXPECT_TRUE(Logged(tallLog, {R"("frame":1,)", R"("ev":"camera","x":0,"size":6.09375})"}));
  EXPECT_TRUE(Logged(tallLog, {R"("ev":"clear","n":5)"}));
}

TEST(PlayerPiece, TheCrossingIsClearedAtTheFlagAndFailedAtTheDog) {
  const auto goal = PlayPiece("player-goal.script");
  EXPECT_TRUE(Logged(goal, {R"("ev":"anim","obj":"Player","state":"Clear")"}));
  EXPECT_TRUE(Logged(goal, {R"("ev":"se","name":"ドンドンパフパフ")"}));
  EXPECT_TRUE(Logged(goal, {R"("ev":"se","name":"レベルアップ")"}));
  EXPECT_TRUE(Logged(goal, {R"("ev":"clear","n":6)"}));
  EXPECT_FALSE(Logged(goal, {R"("ev":"miss")"}));
  EXPECT_FALSE(Logged(goal, {R"("ev":"log")"}));

  const auto dog = PlayPiece("player-enemy.script");
  EXPECT_TRUE(Logged(dog, {R"("ev":"anim","obj":"Player","state":"Miss")"}));
  EXPECT_TRUE(Logged(dog, {R"("ev":"se","name":"Miss")"}));
  EXPECT_TRUE(Logged(dog, {R"("ev":"miss","n":6,"missNum":1)"}));
  EXPECT_FALSE(Logged(dog, {R"("ev":"se","name":"ドンドンパフパフ")"}));
  EXPECT_FALSE(Logged(dog, {R"("ev":"clear")"}));
  EXPECT_FALSE(Logged(dog, {R"("ev":"log")"}));
}

}  // namespace
}  // namespace hk::piecestest
