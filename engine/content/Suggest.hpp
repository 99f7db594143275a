#pragma once
// "Did you mean": the nearest of the names a file could have written, for messages.
#include <string>
#include <string_view>
#include <vector>

namespace hk {

// ` (did you mean "Gimmick"?)` when one candidate is close enough, else "".
std::string Suggest(std::string_view name, const std::vector<std::string>& candidates);

}  // namespace hk
