#pragma once
// Standard Base64 (padded, no line breaks), strict on what it takes.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "save/SaveError.hpp"

namespace hk {

class Base64 {
 public:
  static std::string Encode(std::span<const std::uint8_t> bytes);
  // Whitespace is skipped, as the runtime that wrote older files does; anything else outside
  // the alphabet, a length that is not a multiple of 4 or misplaced padding is refused.
  static Result<std::vector<std::uint8_t>> Decode(std::string_view text);
};

}  // namespace hk
