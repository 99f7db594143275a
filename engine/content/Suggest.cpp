// "Did you mean": edit distance to the names a file could have written.
#include "engine/content/Suggest.hpp"

#include <algorithm>
#include <cctype>

namespace hk {

namespace {

// Letter case does not count: "gimmick" is as near to "Gimmick" as it gets.
size_t EditDistance(std::string_view a, std::string_view b) {
  std::vector<size_t> row(b.size() + 1);
  for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    size_t diag = row[0];
    row[0] = i;
    for (size_t j = 1; j <= b.size(); ++j) {
      const size_t up = row[j];
      const bool same = std::tolower(static_cast<unsigned char>(a[i - 1])) ==
                        std::tolower(static_cast<unsigned char>(b[j - 1]));
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diag + (same ? 0 : 1)});
      diag = up;
    }
  }
  return row[b.size()];
}

}  // namespace

std::string Suggest(std::string_view name, const std::vector<std::string>& candidates) {
  const std::string* best = nullptr;
  size_t bestD = 0;
  for (const auto& c : candidates) {
    const size_t d = EditDistance(name, c);
    if (!best || d < bestD) best = &c, bestD = d;
  }
  if (best && bestD > 0 && bestD <= std::max<size_t>(2, name.size() / 3))
    return std::string(" (did you mean \"").append(*best).append("\"?)");
  return "";
}

}  // namespace hk
