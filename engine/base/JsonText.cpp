// JSON text to a tree, after the nesting check.
#include "engine/base/JsonText.hpp"

namespace hk {

std::optional<std::size_t> FindTooDeep(std::string_view text, bool comments, int maxDepth) {
  int depth = 0;
  const std::size_t n = text.size();
  for (std::size_t i = 0; i < n; ++i) {
    const char c = text[i];
    if (c == '"') {
      for (++i; i < n && text[i] != '"'; ++i)
        if (text[i] == '\\') ++i;
    } else if (comments && c == '/' && i + 1 < n && text[i + 1] == '/') {
      // The parser ends a line comment at either line break.
      while (i < n && text[i] != '\n' && text[i] != '\r') ++i;
    } else if (comments && c == '/' && i + 1 < n && text[i + 1] == '*') {
      for (i += 2; i < n && !(text[i] == '*' && i + 1 < n && text[i + 1] == '/'); ++i) {
      }
      ++i;  // onto the '/'
    } else if (c == '[' || c == '{') {
      if (++depth > maxDepth) return i;
    } else if ((c == ']' || c == '}') && depth > 0) {
      --depth;
    }
  }
  return std::nullopt;
}

Result<nlohmann::ordered_json> ParseJson(std::string_view text, bool comments) {
  auto fail = [](JsonErrorKind kind, std::size_t byte, std::string what) {
    std::string where = "byte ";
    where += std::to_string(byte);
    Error e = Error::Of(kind, std::move(where), std::move(what));
    e.at = byte;
    return e;
  };
  if (auto at = FindTooDeep(text, comments, kMaxJsonDepth)) {
    std::string what = "arrays and objects are nested deeper than ";
    what += std::to_string(kMaxJsonDepth);
    what += " levels";
    return fail(JsonErrorKind::TooDeep, *at, std::move(what));
  }
  try {
    return nlohmann::ordered_json::parse(text.begin(), text.end(), nullptr, true, comments);
  } catch (const nlohmann::ordered_json::parse_error& pe) {
    // pe.byte counts from 1 and points just past the offending character.
    std::string what = pe.what();
    // Keep the reason, drop the library's prefix and its own position.
    if (auto p = what.find("syntax error"); p != std::string::npos) what = what.substr(p);
    return fail(JsonErrorKind::Syntax, pe.byte > 0 ? pe.byte - 1 : 0, std::move(what));
  } catch (const std::exception& ex) {
    return fail(JsonErrorKind::Syntax, 0, ex.what());
  }
}

}  // namespace hk
