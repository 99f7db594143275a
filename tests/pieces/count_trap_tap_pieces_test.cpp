// The count gimmick, the trap and the tap gimmick, each played to its end on its test stage.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/pieces/PiecesContent.hpp"

namespace hk::piecestest {
namespace {

// The first record holding every fragment, or -1.
int IndexOf(const std::vector<std::string>& log,
            std::initializer_list<std::string_view> fragments) {
  for (size_t i = 0; i < log.size(); ++i) {
    bool all = true;
    for (auto f : fragments) all = all && log[i].find(f) != std::string::npos;
    if (all) return static_cast<int>(i);
  }
  return -1;
}

int Count(const std::vector<std::string>& log, std::string_view fragment) {
  int n = 0;
  for (const auto& line : log) n += line.find(fragment) != std::string::npos;
  return n;
}

TEST(CountTrapTapPieces, EachStageEndsWithItsClipItsCueAndItsResult) {
  struct Case {
    const char* script;
    const char* stage;  // the stage record
    const char* fires;  // the clip that ends it
    const char* cue;
    const char* end;    // the result record
    const char* other;  // the result that must not come
  };
  const Case cases[] = {
      {"count-gimmick.script", R"("ev":"stage","n":2)", R"("obj":"Cake","state":"Clear")",
       R"("ev":"se","name":"レベルアップ")", R"("ev":"clear","n":2)", R"("ev":"miss")"},
      {"miss-gimmick.script", R"("ev":"stage","n":3)", R"("obj":"Bowl","state":"Gimmick")",
       R"("ev":"se","name":"Miss")", R"("ev":"miss","n":3,"missNum":1)", R"("ev":"clear")"},
      {"tap-gimmick.script", R"("ev":"stage","n":4)", R"("obj":"Pump","state":"Gimmick")",
       R"("ev":"se","name":"レベルアップ")", R"("ev":"clear","n":4)", R"("ev":"miss")"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    const auto log = PlayPiece(c.script);
    const int stage = IndexOf(log, {c.stage});
    const int fires = IndexOf(log, {c.fires});
    const int cue = IndexOf(log, {c.cue});
    const int end = IndexOf(log, {c.end});
    ASSERT_GE(stage, 0);
    EXPECT_LT(stage, fires);
    EXPECT_LT(fires, cue);
    EXPECT_LT(cue, end);
    // The refused drops and the idle tap before it play nothing (the main scene's logo and
    // pan arrows animate on their own).
    EXPECT_EQ(Count(log, R"("ev":"anim")") - Count(log, R"("ev":"anim","obj":"Logo")") -
                  Count(log, R"("ev":"anim","obj":"RightArrow")") -
                  Count(log, R"("ev":"anim","obj":"LeftArrow")"),
              1);
    EXPECT_EQ(Count(log, c.end), 1);
    EXPECT_FALSE(Logged(log, {c.other}));
    EXPECT_FALSE(Logged(log, {R"("ev":"log")"}));
  }
}

}  // namespace
}  // namespace hk::piecestest
