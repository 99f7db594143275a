// Reading JSON files with comments, and the shape of a problem: file, JSON path, what.
#include "engine/content/ContentJson.hpp"

#include <fstream>
#include <sstream>

namespace hk {

std::string ContentProblem::Text() const {
  std::string out = file;
  if (!where.empty()) out.append(": ").append(where);
  return out.append(": ").append(message);
}

std::pair<int, int> LineColumn(std::string_view text, size_t offset) {
  int line = 1, col = 1;
  for (size_t i = 0; i < offset && i < text.size(); ++i) {
    if (text[i] == '\n') {
      ++line;
      col = 1;
    } else if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
      ++col;  // count characters, not the bytes of a UTF-8 sequence
    }
  }
  return {line, col};
}

std::string JsonPath::Pointer() const {
  if (keys_.empty()) return "/";
  std::string out;
  for (const auto& k : keys_) {
    out += '/';
    for (char c : k) {
      if (c == '~')
        out += "~0";
      else if (c == '/')
        out += "~1";
      else
        out += c;
    }
  }
  return out;
}

std::optional<Json> ParseJsonText(Content& content, const std::string& file,
                                  std::string_view text) {
  try {
    return Json::parse(text.begin(), text.end(), nullptr, true, /*ignore_comments=*/true);
  } catch (const Json::parse_error& e) {
    // e.byte counts from 1 and points just past the offending character.
    const size_t at = e.byte > 0 ? e.byte - 1 : 0;
    auto [line, col] = LineColumn(text, at);
    std::string what = e.what();
    // Keep the reason, drop the library's prefix and its own position.
    if (auto p = what.find("syntax error"); p != std::string::npos) what = what.substr(p);
    content.Report({file, "line " + std::to_string(line) + ", column " + std::to_string(col),
                    "malformed JSON: " + what});
  } catch (const std::exception& e) {
    content.Report({file, "", std::string("malformed JSON: ") + e.what()});
  }
  return std::nullopt;
}

std::optional<Json> ReadJsonFile(Content& content, const std::string& relPath) {
  std::ifstream in(content.Root() / relPath, std::ios::binary);
  if (!in) {
    content.Report({relPath, "", "cannot read the file"});
    return std::nullopt;
  }
  std::stringstream ss;
  ss << in.rdbuf();
  return ParseJsonText(content, relPath, ss.str());
}

}  // namespace hk
