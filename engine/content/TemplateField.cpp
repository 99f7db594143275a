// ObjectTemplate fields: a template file, {"template": file}, or an inline object that is a
// template of its own, whose references stay inside it.
#include <algorithm>

#include "engine/content/FileParser.hpp"

namespace hk {

std::optional<ObjectTemplate> FileParser::Template(const Json& v) {
  if (v.is_null()) return ObjectTemplate();
  if (v.is_string()) return FileTemplate(v.get<std::string>());
  if (v.is_object() && v.contains("template")) {
    if (!v["template"].is_string() || v.size() != 1) {
      Error("expected {\"template\": \"path/to/file.json\"}");
      return std::nullopt;
    }
    return FileTemplate(v["template"].get<std::string>());
  }
  if (v.is_object()) return InlineTemplate(v);
  Error("expected a template file name, {\"template\": file} or an inline object, got " +
        DescribeJson(v));
  return std::nullopt;
}

std::optional<ObjectTemplate> FileParser::InlineTemplate(const Json& object) {
  if (depth_ + 1 >= ObjectParser::kMaxDepth) {
    Error("objects are nested deeper than " + std::to_string(ObjectParser::kMaxDepth) + " levels");
    return std::nullopt;
  }
  FileParser inner(content_, path_.File(), path_.Keys(), depth_ + 1);
  auto parsed = inner.ParseFile(object, false);
  if (!parsed) {
    errorsFromInner_ = true;
    return std::nullopt;
  }
  for (const SpriteRef& sprite : parsed->sprites) assets_.Note(sprite);
  return parsed->AsTemplate();
}

std::optional<ObjectTemplate> FileParser::FileTemplate(const std::string& file) {
  if (std::string why = content_.CheckPath(file); !why.empty()) {
    Error("template \"" + file + "\": " + why);
    return std::nullopt;
  }
  if (content_.LoadsOnFirstUse()) return ObjectTemplate(content_.TemplateOnFirstUse(file));
  const size_t before = content_.Problems().size();
  auto parsed = content_.File(file);
  if (!parsed) {
    Error("template \"" + file + "\" cannot be used" + ProblemOf(file, before));
    return std::nullopt;
  }
  if (parsed->scene) {
    Error("\"" + file + "\" is a scene, not a template");
    return std::nullopt;
  }
  return parsed->AsTemplate();
}

// The template's own problem, with its file and place, as " (...)": its bare message would
// read as if it were about this field. Problems reported since `before` come first: a circle.
std::string FileParser::ProblemOf(const std::string& file, size_t before) const {
  const std::string name = Content::NormalPath(file);
  const auto& all = content_.Problems();
  auto ofFile = [&](auto from, auto to) {
    auto it = std::find_if(from, to, [&](const ContentProblem& p) { return p.file == name; });
    return it == to ? all.end() : it;
  };
  auto own = ofFile(all.begin() + before, all.end());
  if (own == all.end()) own = ofFile(all.begin(), all.begin() + before);
  if (own == all.end() && all.size() > before) own = all.end() - 1;
  if (own == all.end()) return "";
  return std::string(" (").append(own->Text()).append(")");
}

}  // namespace hk
