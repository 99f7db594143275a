/*
 * Checks how ParseJson refuses bad text: nesting past kMaxJsonDepth, and syntax errors, with the
 * kind and byte position of the failure. The depth cases also show which brackets count as levels,
 * since those in strings and in permitted comments do not. Tens of thousands of levels could
 * exhaust the stack of a recursive parser or tree destructor, so the limit has to act first.
 */
#include "engine/base/JsonText.hpp"

#include <gtest/gtest.h>

#include <string>

namespace hk {
namespace {

std::string Nested(int levels, const std::string& inner = "") {
  return std::string(levels, '[') + inner + std::string(levels, ']');
}

TEST(JsonText, RefusesTextNestedDeeperThanTheLimitBeforeBuildingATree) {
  struct Case {
    const char* name;
    std::string text;
    bool comments;
    bool ok;
    std::size_t byte;  // of the bracket that goes too deep
  };
  // Each level adds 5 bytes, so the 257th brace, the first too deep, sits at byte 5 * 256 = 1280,
  // counting from 0.
  const std::string deepObjects = [] {
    std::string s;
    for (int i = 0; i < 40000; ++i) s += "{\"a\":";
    s += "0";
    s += std::string(40000, '}');
    return s;
  }();
  // Behind a key the object is already level one, so the 256th bracket of the array is the one too
  // deep: 9 bytes of prefix plus 255 brackets gives byte 264, written as 8 + kMaxJsonDepth.
  const Case cases[] = {
      {"at the limit", Nested(kMaxJsonDepth), false, true, 0},
      {"one level more", Nested(kMaxJsonDepth + 1), false, false, kMaxJsonDepth},
      {"tens of thousands of arrays", Nested(50000), false, false, kMaxJsonDepth},
      {"tens of thousands of objects", deepObjects, false, false, 5 * kMaxJsonDepth},
      {"behind a key", "{\"keys\": " + Nested(50000) + "}", true, false, 8 + kMaxJsonDepth},
      // Brackets that are text are not levels.
      {"inside a string", "[\"" + std::string(1000, '[') + "\"]", false, true, 0},
      {"after an escaped quote", "[\"\\\"" + std::string(1000, '{') + "\"]", false, true, 0},
      {"in a line comment", "// " + std::string(1000, '[') + "\n[]", true, true, 0},
      {"in a block comment", "/* " + std::string(1000, '[') + " */ []", true, true, 0},
      // The parser ends a line comment at a carriage return too.
      {"after a line comment ended by CR", "// c\r" + Nested(1000), true, false, 5 + kMaxJsonDepth},
      {"comments not allowed", "// " + Nested(1000), false, false, 3 + kMaxJsonDepth},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto json = ParseJson(c.text, c.comments);
    ASSERT_EQ(json.Ok(), c.ok) << (json.Ok() ? "" : json.Error().Message());
    if (c.ok) continue;
    const Error& error = json.Error();
    EXPECT_EQ(error.Code<JsonErrorKind>(), JsonErrorKind::TooDeep) << error.what;
    EXPECT_EQ(error.at, c.byte);
    EXPECT_EQ(error.where, "byte " + std::to_string(c.byte));
    EXPECT_EQ(error.what, "arrays and objects are nested deeper than 256 levels");
  }
}

TEST(JsonText, ASyntaxErrorSaysWhereAndWhy) {
  auto bad = ParseJson("{\"a\": tru}", false);
  ASSERT_FALSE(bad.Ok());
  const Error& error = bad.Error();
  EXPECT_EQ(error.Code<JsonErrorKind>(), JsonErrorKind::Syntax);
  // Counted from 0, byte 9 is the closing brace, where the word true breaks off.
  EXPECT_EQ(error.at, 9u);
  EXPECT_EQ(error.where, "byte 9");
  // rfind with position 0 is a prefix test, which leaves the wording after it free.
  EXPECT_EQ(error.what.rfind("syntax error", 0), 0u) << error.what;
  EXPECT_FALSE(ParseJson("{} // no comments here", false).Ok());
  auto json = ParseJson("{\"a\": [1, 2] /* two */}", true);
  ASSERT_TRUE(json.Ok());
  EXPECT_EQ(json.Value()["a"].size(), 2u);
}

}  // namespace
}  // namespace hk
