#pragma once
// Shared by the content readers: reading a JSON file with comments, and reporting problems at
// the JSON path being read.
#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <vector>

#include "engine/content/Content.hpp"
#include "engine/reflect/Fields.hpp"

namespace hk {

class JsonPath {
 public:
  JsonPath(Content& content, std::string file) : content_(content), file_(std::move(file)) {}

  void Error(std::string message) {
    content_.Report({file_, Pointer(), std::move(message)});
    ++errors_;
  }
  // At a JSON path kept from earlier in the walk.
  void ErrorAt(std::string where, std::string message) {
    content_.Report({file_, std::move(where), std::move(message)});
    ++errors_;
  }
  void Enter(std::string key) { keys_.push_back(std::move(key)); }
  void Leave() { keys_.pop_back(); }
  // "/children/2/sprite", or "/" at the top.
  std::string Pointer() const;
  const std::vector<std::string>& Keys() const { return keys_; }
  const std::string& File() const { return file_; }
  int Errors() const { return errors_; }
  Content& GetContent() { return content_; }

 private:
  Content& content_;
  std::string file_;
  std::vector<std::string> keys_;
  int errors_ = 0;
};

// Enter/Leave as a scope.
class JsonKey {
 public:
  JsonKey(JsonPath& p, std::string key) : p_(p) { p_.Enter(std::move(key)); }
  ~JsonKey() { p_.Leave(); }
  JsonKey(const JsonKey&) = delete;
  JsonKey& operator=(const JsonKey&) = delete;

 private:
  JsonPath& p_;
};

// Parses text that may hold // and /* */ comments; a syntax error is reported with its line
// and column.
// No scene, clip or image of a phone game comes near this; a file that does is not content.
inline constexpr std::size_t kMaxContentFileBytes = 64u << 20;

std::optional<Json> ParseJsonText(Content& content, const std::string& file, std::string_view text);
// Reads and parses a file under the content root.
std::optional<Json> ReadJsonFile(Content& content, const std::string& relPath);

}  // namespace hk
