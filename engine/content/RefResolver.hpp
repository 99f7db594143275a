#pragma once
// The objects of one file being parsed as its references see them: each node's parent and
// authored classes, and the paths of names ("../Key", "/GM") that lead from one to another.
// Private to the content library.
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/content/ContentJson.hpp"
#include "engine/reflect/ClassInfo.hpp"
#include "engine/scene/Template.hpp"

namespace hk {

class RefResolver {
 public:
  explicit RefResolver(JsonPath& path) : path_(path) {}

  // Pass one: every node under its parent (none for the top of the file), with its classes.
  void AddNode(const TemplateNode* node, const TemplateNode* parent);
  // A scene's top: a nameless holder of its root objects, which no reference names.
  void MarkHolder(const TemplateNode* node);
  void AddClass(const TemplateNode* node, const ClassInfo* cls);

  // The object whose values are being read: references start from it.
  void SetHere(const TemplateNode* node) { here_ = node; }
  const TemplateNode* Here() const { return here_; }

  // {"ref": path} or null (a null node); none when it is bad (reported). With required set,
  // the object must carry a behaviour of that class.
  std::optional<const TemplateNode*> Resolve(const Json& value, const ClassInfo* required);

  const std::vector<const ClassInfo*>& ClassesOn(const TemplateNode* node) const;
  // A class of node's is cls or derives from it.
  bool HasClass(const TemplateNode* node, const ClassInfo& cls) const;
  // None for the top of the file.
  const TemplateNode* ParentOf(const TemplateNode* node) const { return InfoOf(node).parent; }
  bool IsHolder(const TemplateNode* node) const { return InfoOf(node).holder; }
  const TemplateNode* TopOf(const TemplateNode* node) const;
  // It and every object above it are authored active.
  bool ActiveAsAuthored(const TemplateNode* node) const;

 private:
  struct Info {
    const TemplateNode* parent = nullptr;
    bool holder = false;
    std::vector<const ClassInfo*> classes;
  };

  const Info& InfoOf(const TemplateNode* node) const;
  const TemplateNode* Walk(const std::string& ref);
  const TemplateNode* Step(const TemplateNode* at, const std::string& part, const std::string& ref);

  JsonPath& path_;
  std::unordered_map<const TemplateNode*, Info> infos_;
  const TemplateNode* here_ = nullptr;
};

}  // namespace hk
