/*
 * Checks weighted picking from a dictionary of integer weights. With a supplied draw function the
 * picked key and the total handed to it are exact; with a seeded generator only the share is
 * bounded. Running sums follow the dictionary's enumeration order, so the expected keys depend on
 * it.
 */
#include "save/DictExtensions.hpp"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "save/StringIntDictionary.hpp"

namespace hk {
namespace {

TEST(DictExtensions, ReturnsTheFirstKeyWhoseRunningSumExceedsTheDraw) {
  const StringIntDictionary d{{"Key1", 50}, {"Key2", 150}, {"Key3", 550}};
  // The running sums are 50, 200 and 750, so a draw of 199 still falls to Key2 and 200 is the
  // first for Key3.
  struct Case {
    std::int64_t draw;
    const char* key;
  } cases[] = {{0, "Key1"},   {49, "Key1"},  {50, "Key2"},
               {199, "Key2"}, {200, "Key3"}, {749, "Key3"}};
  for (const auto& c : cases) {
    std::int64_t asked = -1;
    auto key = DictExtensions::GetByRouletteSelection(d, [&](std::int64_t total) {
      asked = total;
      return c.draw;
    });
    EXPECT_EQ(key, c.key) << c.draw;
    EXPECT_EQ(asked, 750);
  }
}

TEST(DictExtensions, EdgeCases) {
  auto never = [](std::int64_t) -> std::int64_t {
    ADD_FAILURE() << "nothing to draw from";
    return 0;
  };
  // A total of zero must return before drawing: no entries give an empty key, all-zero weights the
  // last one.
  EXPECT_EQ(DictExtensions::GetByRouletteSelection(StringIntDictionary{}, never), "");
  EXPECT_EQ(DictExtensions::GetByRouletteSelection(StringIntDictionary{{"a", 0}, {"b", 0}}, never),
            "b");
  // Other dictionaries enumerate in their own order.
  const std::map<int, int> byKey{{3, 1}, {1, 1}};
  EXPECT_EQ(DictExtensions::GetByRouletteSelection(byKey, [](std::int64_t) { return 0; }), 1);
}

TEST(DictExtensions, DrawsFromTheSceneRandomWithinTheWeights) {
  const StringIntDictionary d{{"rare", 1}, {"common", 99}};
  Random random(7);
  int rare = 0;
  for (int i = 0; i < 2000; ++i)
    if (DictExtensions::GetByRouletteSelection(d, random) == "rare") ++rare;
  // About 20 of 2000 draws are expected at a weight of 1 in 100.
  EXPECT_GT(rare, 0);
  EXPECT_LT(rare, 100);
}

}  // namespace
}  // namespace hk
