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

std::optional<nlohmann::ordered_json> ParseJson(std::string_view text, bool comments,
                                                JsonTextError* error) {
  JsonTextError local;
  JsonTextError& e = error ? *error : local;
  if (auto at = FindTooDeep(text, comments, kMaxJsonDepth)) {
    e = {JsonTextError::Kind::TooDeep, *at,
         "arrays and objects are nested deeper than " + std::to_string(kMaxJsonDepth) + " levels"};
    return std::nullopt;
  }
  try {
    return nlohmann::ordered_json::parse(text.begin(), text.end(), nullptr, true, comments);
  } catch (const nlohmann::ordered_json::parse_error& pe) {
    // pe.byte counts from 1 and points just past the offending character.
    std::string what = pe.what();
    // Keep the reason, drop the library's prefix and its own position.
    if (auto p = what.find("syntax error"); p != std::string::npos) what = what.substr(p);
    e = {JsonTextError::Kind::Syntax, pe.byte > 0 ? pe.byte - 1 : 0, std::move(what)};
  } catch (const std::exception& ex) {
    e = {JsonTextError::Kind::Syntax, 0, ex.what()};
  }
  return std::nullopt;
}

}  // namespace hk
