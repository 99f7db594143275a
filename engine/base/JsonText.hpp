#pragma once
// The one way JSON text becomes a tree, for content files and the save record alike. Text
// nested deeper than kMaxJsonDepth is refused before any tree is built: copying, printing and
// walking a tree take a stack frame per level, so a few kilobytes of brackets would otherwise
// crash whoever touches it.
#include <nlohmann/json.hpp>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "engine/base/Result.hpp"

namespace hk {

// Far beyond any authored object tree (the loader stops at 64 objects, two levels each) or
// any save record (two levels).
inline constexpr int kMaxJsonDepth = 256;

// Error::code of a text that does not parse.
enum class JsonErrorKind { Syntax = 1, TooDeep = 2 };

// comments: whether // and /* */ comments are allowed (content files) or not (save records).
// The error is at "byte N" (at = N, from 0: where it went wrong), its what the reason ("syntax
// error while parsing value - invalid literal; last read: 'tru'", or "arrays and objects are
// nested deeper than 256 levels") and its code a JsonErrorKind.
Result<nlohmann::ordered_json> ParseJson(std::string_view text, bool comments);

// The byte offset of the first '[' or '{' that opens level maxDepth + 1, counting only
// brackets outside strings (and outside comments, when they are allowed); none when the text
// stays within maxDepth. It reads the text as the parser does up to the parser's first error,
// so a text that passes can never make the parser go deeper.
std::optional<std::size_t> FindTooDeep(std::string_view text, bool comments, int maxDepth);

}  // namespace hk
