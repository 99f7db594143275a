// An object of a scene or template: its own keys, its components by class, its children.
#include "engine/content/ObjectParser.hpp"

#include <algorithm>
#include <iterator>

#include "engine/content/FileKeys.hpp"
#include "engine/content/Suggest.hpp"

namespace hk {

namespace {

// The engine components an object authors under a key of their own, in the order they are
// added to it.
const std::vector<const ClassInfo*>& Authored() {
  return ClassDB::Instance().Authored();
}

// The class a "behaviours" entry names, if it names one.
const ClassInfo* TypeOf(const Json& b) {
  // Null stands for both a malformed entry and an unknown class; Behaviours tells them apart when
  // it reports.
  if (!b.is_object() || !b.contains("type") || !b["type"].is_string()) return nullptr;
  return ClassDB::Instance().Find(b["type"].get<std::string>());
}

}  // namespace

// Returns a node for every entry, even one it reports as wrong, so that children[i] in the JSON
// and node.children[i] stay paired for pass two.
std::shared_ptr<TemplateNode> ObjectParser::Skeleton(const Json& obj, const TemplateNode* parent,
                                                     int depth) {
  auto node = std::make_shared<TemplateNode>();
  // Registered before any check and before its children, so a parent is known to the resolver
  // ahead of what it holds.
  refs_.AddNode(node.get(), parent);
  // Counts from the outermost file: for an inline template whose depth_ is 60, objects 4 levels
  // below its top are refused, as 60 + 4 reaches 64. The refused node stays without children,
  // which also stops pass two there.
  if (depth_ + depth >= kMaxDepth) {
    path_.Error("objects are nested deeper than " + std::to_string(kMaxDepth) + " levels");
    return node;
  }
  if (!obj.is_object()) {
    path_.Error("expected an object, got " + DescribeJson(obj));
    return node;
  }
  // Taken early, without checks, so that names are in place before pass two reads any reference;
  // OwnKeys reads it again and reports what is wrong with it.
  if (obj.contains("name") && obj["name"].is_string()) node->name = obj["name"];
  LearnClasses(obj, node.get());
  if (obj.contains("children") && obj["children"].is_array()) {
    JsonKey k(path_, "children");
    const Json& children = obj["children"];
    for (size_t i = 0; i < children.size(); ++i) {
      JsonKey ki(path_, std::to_string(i));
      node->children.push_back(Skeleton(children[i], node.get(), depth + 1));
    }
  }
  return node;
}

// The classes on an object, for references that need one and bindings that call its methods.
void ObjectParser::LearnClasses(const Json& obj, const TemplateNode* node) {
  // Entries with no usable type are passed over silently here, because Behaviours reports them in
  // pass two.
  for (const ClassInfo* c : Authored())
    if (obj.contains(c->authoredKey)) refs_.AddClass(node, c);
  if (obj.contains("behaviours") && obj["behaviours"].is_array())
    for (const Json& b : obj["behaviours"])
      if (const ClassInfo* c = TypeOf(b)) refs_.AddClass(node, c);
}

void ObjectParser::Values(const Json& obj, TemplateNode& node) {
  if (!obj.is_object()) return;  // reported in pass one
  // Marks the object whose values are being read. Values calls itself for the children, which move
  // the mark, so it is set back at the end.
  refs_.SetHere(&node);
  CheckKeys(obj);
  OwnKeys(obj, node);
  Components(obj, node);
  if (obj.contains("behaviours")) {
    JsonKey k(path_, "behaviours");
    Behaviours(obj["behaviours"], node);
  }
  if (obj.contains("children")) {
    JsonKey k(path_, "children");
    Children(obj["children"], node);
  }
  refs_.SetHere(&node);
}

void ObjectParser::CheckKeys(const Json& obj) {
  for (const auto& item : obj.items()) {
    const std::string& key = item.key();
    // A key is known if it is one of the fixed object keys or belongs to a registered component
    // class. An unknown one is reported and the rest of the object is still read.
    const bool known = std::any_of(std::begin(kObjectKeys), std::end(kObjectKeys),
                                   [&](std::string_view k) { return key == k; }) ||
                       std::any_of(Authored().begin(), Authored().end(),
                                   [&](const ClassInfo* c) { return key == c->authoredKey; });
    if (known) continue;
    JsonKey k(path_, key);
    // The candidates for the suggestion, gathered only once a key has turned out to be unknown.
    std::vector<std::string> keys(std::begin(kObjectKeys), std::end(kObjectKeys));
    for (const ClassInfo* c : Authored()) keys.push_back(c->authoredKey);
    path_.Error("unknown key of an object" + Suggest(key, keys));
  }
}

void ObjectParser::OwnKeys(const Json& obj, TemplateNode& node) {
  PlainField(obj, "name", &node.name, true);
  // Only for a name written as "". A missing one was already reported by PlainField, and this test
  // keeps it from being reported twice.
  if (obj.contains("name") && obj["name"].is_string() && node.name.empty()) {
    JsonKey k(path_, "name");
    path_.Error("an object needs a name");
  }
  if (node.name.find('/') != std::string::npos) {
    JsonKey k(path_, "name");
    path_.Error("a name cannot hold \"/\" (it separates the names in a reference)");
  }
  // These are optional: an absent key leaves the value the node was created with.
  PlainField(obj, "tag", &node.tag, false);
  PlainField(obj, "active", &node.active, false);
  PlainField(obj, "log", &node.logActive, false);
  PlainField(obj, "position", &node.position, false);
  PlainField(obj, "scale", &node.scale, false);
  // A scale written as [x, y] keeps z at 1, as a position written so keeps z at 0.
  if (obj.contains("scale") && obj["scale"].is_array() && obj["scale"].size() == 2)
    node.scale.z = 1;
  PlainField(obj, "rotation", &node.rotation, false);
}

void ObjectParser::Components(const Json& obj, TemplateNode& node) {
  // Goes by the registry's order, not the order of the keys in the file, so two files that differ
  // only in key order give the same components in the same order.
  for (const ClassInfo* cls : Authored()) {
    if (!obj.contains(cls->authoredKey)) continue;
    JsonKey k(path_, cls->authoredKey);
    components_.Parse(obj[cls->authoredKey], node, *cls, false);
  }
}

void ObjectParser::Behaviours(const Json& list, TemplateNode& node) {
  if (!list.is_array()) {
    path_.Error("expected an array of behaviours");
    return;
  }
  // A bad entry is reported and skipped, so one pass shows the problems of the whole list.
  for (size_t i = 0; i < list.size(); ++i) {
    JsonKey ki(path_, std::to_string(i));
    const Json& b = list[i];
    if (!b.is_object() || !b.contains("type") || !b["type"].is_string()) {
      path_.Error("expected a behaviour {\"type\": \"ClassName\", fields...}");
      continue;
    }
    const ClassInfo* cls = TypeOf(b);
    // A known class without a create function is abstract and gets its own message; either way
    // only classes that can be created are suggested.
    if (!cls || !cls->create) {
      const std::string type = b["type"].get<std::string>();
      std::vector<std::string> names;
      for (const ClassInfo* c : ClassDB::Instance().All())
        if (c->create) names.push_back(c->name);
      JsonKey kt(path_, "type");
      path_.Error((cls ? "cannot create a \"" + type + "\" (abstract)"
                       : "unknown behaviour type \"" + type + "\"") +
                  Suggest(type, names));
      continue;
    }
    components_.Parse(b, node, *cls, true);
  }
}

void ObjectParser::Children(const Json& children, TemplateNode& node) {
  if (!children.is_array()) {
    path_.Error("expected an array of objects");
    return;
  }
  // The second bound matters where pass one stopped at the depth limit: the JSON then has children
  // but the node has none.
  for (size_t i = 0; i < children.size() && i < node.children.size(); ++i) {
    JsonKey ki(path_, std::to_string(i));
    Values(children[i], *node.children[i]);
  }
}

template <class T>
void ObjectParser::PlainField(const Json& obj, const char* key, T* out, bool required) {
  if (!obj.contains(key)) {
    if (required) path_.Error(std::string("missing \"") + key + "\"");
    return;
  }
  JsonKey k(path_, key);
  // A value that does not parse gives an empty setter and leaves *out as it was. A good one is
  // applied at once, with an empty InstanceMap, since these keys go into the template node and not
  // into a live object.
  if (Setter s = Codec<T>::Get().parse(obj[key], reader_)) s(out, InstanceMap{});
}

}  // namespace hk
