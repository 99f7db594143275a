// Reading JSON files with comments, and the shape of a problem: file, JSON path, what.
#include "engine/content/ContentJson.hpp"

#include "engine/base/JsonText.hpp"
#include "engine/base/RegularFile.hpp"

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
    // One pass over the key, so the "~" that an escape puts in is not escaped again. The key "a/b"
    // becomes "/a~1b" and cannot be mistaken for the two steps "a" and "b".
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
  auto json = ParseJson(text, /*comments=*/true);
  if (json.Ok()) return std::move(json).Value();
  const Error& e = json.Error();
  auto [line, col] = LineColumn(text, e.at);
  std::string where = "line ";
  where.append(std::to_string(line)).append(", column ").append(std::to_string(col));
  // Only a syntax error gets this prefix; an error of another kind is reported by its own message,
  // at the same line and column.
  std::string what = e.Code<JsonErrorKind>() == JsonErrorKind::Syntax ? "malformed JSON: " : "";
  what.append(e.what);
  content.Report({file, std::move(where), std::move(what)});
  return std::nullopt;
}

std::optional<Json> ReadJsonFile(Content& content, const std::string& relPath) {
  auto text = ReadRegularFile(content.Root() / relPath, kMaxContentFileBytes);
  if (!text.Ok()) {
    // Nothing is parsed yet, so there is no place inside the file to name and where stays empty.
    content.Report({relPath, "", "cannot read the file: " + text.Error().what});
    return std::nullopt;
  }
  return ParseJsonText(content, relPath, text.Value());
}

}  // namespace hk
