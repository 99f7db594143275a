#pragma once
// A weighted draw over a dictionary from keys to integer weights.
#include <cstdint>
#include <iterator>
#include <limits>
#include <type_traits>

#include "engine/base/Random.hpp"

namespace hk {

struct DictExtensions {
  // Draws an integer uniformly from 0 up to, not including, the sum of the weights (through
  // drawBelow(sum)) and returns the first key, in enumeration order, at which the running sum
  // exceeds the draw; the last key when none does, an empty key for an empty dictionary. With
  // a sum of 0 or less there is nothing to draw from and the last key is returned.
  template <class Dict, class DrawBelow>
  static auto GetByRouletteSelection(const Dict& dict, DrawBelow&& drawBelow)
      -> std::remove_cvref_t<decltype(std::begin(dict)->first)> {
    using Key = std::remove_cvref_t<decltype(std::begin(dict)->first)>;
    if (std::begin(dict) == std::end(dict)) return Key{};
    std::int64_t total = 0;
    for (const auto& entry : dict) total += static_cast<std::int64_t>(entry.second);
    const Key* last = nullptr;
    if (total > 0) {
      const std::int64_t draw = static_cast<std::int64_t>(drawBelow(total));
      std::int64_t running = 0;
      for (const auto& entry : dict) {
        running += static_cast<std::int64_t>(entry.second);
        if (running > draw) return entry.first;
      }
    }
    for (const auto& entry : dict) last = &entry.first;
    return *last;
  }

  // The same with the scene's random source.
  template <class Dict>
  static auto GetByRouletteSelection(const Dict& dict, Random& random) {
    return GetByRouletteSelection(dict, [&random](std::int64_t total) {
      // Rejection keeps every value below total equally likely.
      const auto n = static_cast<std::uint64_t>(total);
      const std::uint64_t limit =
          std::numeric_limits<std::uint64_t>::max() - std::numeric_limits<std::uint64_t>::max() % n;
      std::uint64_t r = random.Next();
      while (r >= limit) r = random.Next();
      return static_cast<std::int64_t>(r % n);
    });
  }
};

}  // namespace hk
