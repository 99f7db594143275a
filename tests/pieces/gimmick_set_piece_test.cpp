// The safe of the test catalogue, played to its clear and to its miss: each row's state, the
// stage's end with its cue, and the miss picture.
#include <gtest/gtest.h>

#include "tests/pieces/PiecesContent.hpp"

namespace hk::piecestest {
namespace {

TEST(GimmickSetPiece, TheTapRowRevealsTheKeyAndTheKeyRowClears) {
  const auto log = PlayPiece("gimmick-set.script");
  EXPECT_TRUE(Logged(log, {R"("ev":"anim","obj":"Safe","state":"Rattle")"}));
  EXPECT_TRUE(Logged(log, {R"("ev":"se","name":"Item")"})) << "the key it dropped was picked up";
  EXPECT_TRUE(Logged(log, {R"("ev":"anim","obj":"Safe","state":"Clear")"}));
  EXPECT_TRUE(Logged(log, {R"("ev":"se","name":"レベルアップ")"}));
  EXPECT_TRUE(Logged(log, {R"("ev":"clear","n":1)"}));
  EXPECT_FALSE(Logged(log, {R"("ev":"miss")"}));
  EXPECT_FALSE(Logged(log, {R"("ev":"log")"}));
}

TEST(GimmickSetPiece, TheHammerRowMissesWithItsPicture) {
  const auto log = PlayPiece("gimmick-set-miss.script");
  EXPECT_TRUE(Logged(log, {R"("ev":"anim","obj":"Safe","state":"Smash")"}));
  EXPECT_TRUE(Logged(log, {R"("ev":"se","name":"Miss")"}));
  EXPECT_TRUE(Logged(log, {R"("ev":"miss","n":1,"missNum":1)"}));
  EXPECT_FALSE(Logged(log, {R"("ev":"clear")"}));
  EXPECT_FALSE(Logged(log, {R"("ev":"log")"}));
}

}  // namespace
}  // namespace hk::piecestest
