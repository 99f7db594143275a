// The stage pieces' test content: it validates as a whole, and its catalogue is the one the
// game plays from.
#include <gtest/gtest.h>

#include "core/GameClasses.hpp"
#include "engine/content/Content.hpp"
#include "tests/pieces/PiecesContent.hpp"

namespace hk::piecestest {
namespace {

TEST(PiecesContent, ValidatesAndPlaysFromItsOwnCatalogue) {
  RegisterEngineClasses();
  RegisterGameClasses();
  Content content(PiecesContent());
  content.LoadAll();
  for (const auto& p : content.Problems()) ADD_FAILURE() << p.Text();

  const auto log = PlayPiece("key-door.script");
  EXPECT_TRUE(Logged(log, {R"("ev":"stage","n":0)"}));
  EXPECT_TRUE(Logged(log, {R"("ev":"clear","n":0)"}));
  EXPECT_FALSE(Logged(log, {R"("ev":"log")"}));
}

}  // namespace
}  // namespace hk::piecestest
