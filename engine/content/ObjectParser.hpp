#pragma once
// The object trees of a scene or template file, in two passes: pass one makes the nodes and
// learns their classes, so that references may point forward; pass two reads each object's
// own keys (name, tag, placement), its components and its children. Private to the content
// library.
#include <memory>

#include "engine/content/ComponentParser.hpp"
#include "engine/content/ContentJson.hpp"
#include "engine/content/RefResolver.hpp"

namespace hk {

class ObjectParser {
 public:
  // Deeper trees than this are refused rather than parsed on an ever deeper stack.
  static constexpr int kMaxDepth = 64;

  // depth: how deep the file's top object sits (inline templates sit inside another file).
  ObjectParser(FieldReader& reader, JsonPath& path, RefResolver& refs, ComponentParser& components,
               int depth)
      : reader_(reader), path_(path), refs_(refs), components_(components), depth_(depth) {}

  // Pass one, at the path being read.
  std::shared_ptr<TemplateNode> Skeleton(const Json& obj, const TemplateNode* parent,
                                         int depth = 0);
  // Pass two, for the node pass one made of obj.
  void Values(const Json& obj, TemplateNode& node);

 private:
  void LearnClasses(const Json& obj, const TemplateNode* node);
  void CheckKeys(const Json& obj);
  void OwnKeys(const Json& obj, TemplateNode& node);
  void Components(const Json& obj, TemplateNode& node);
  void Behaviours(const Json& list, TemplateNode& node);
  void Children(const Json& children, TemplateNode& node);
  template <class T>
  void PlainField(const Json& obj, const char* key, T* out, bool required);

  FieldReader& reader_;
  JsonPath& path_;
  RefResolver& refs_;
  ComponentParser& components_;
  int depth_;
};

}  // namespace hk
