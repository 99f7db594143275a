// References between the objects of one file: {"ref": "../Key"} resolved to the node it names.
#include "engine/content/RefResolver.hpp"

#include <string_view>

#include "engine/content/Suggest.hpp"

namespace hk {

namespace {

// Cuts at every slash and keeps empty parts, so "../Key" gives ".." and "Key", "a/" gives "a" and
// "", and an empty path gives one empty part. Walk is the one that skips the empty parts.
std::vector<std::string> Split(std::string_view path) {
  std::vector<std::string> out;
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    // The last part runs to the end of the path; start then lands one past the size, which ends
    // the loop.
    if (end == std::string_view::npos) end = path.size();
    out.emplace_back(path.substr(start, end - start));
    start = end + 1;
  }
  return out;
}

}  // namespace

// Nodes are told apart by address, so one must stay where it is in memory for as long as it is
// looked up here. AddNode, MarkHolder and AddClass each set their own part of the entry and create
// it if needed, so they may come in any order.
void RefResolver::AddNode(const TemplateNode* node, const TemplateNode* parent) {
  infos_[node].parent = parent;
}

void RefResolver::MarkHolder(const TemplateNode* node) {
  infos_[node].holder = true;
}

void RefResolver::AddClass(const TemplateNode* node, const ClassInfo* cls) {
  infos_[node].classes.push_back(cls);
}

// A node that was never added reads as one with no parent, no classes and no holder mark. The
// shared empty entry lets this stay const and return a reference without inserting anything.
const RefResolver::Info& RefResolver::InfoOf(const TemplateNode* node) const {
  static const Info none;
  auto it = infos_.find(node);
  return it == infos_.end() ? none : it->second;
}

const std::vector<const ClassInfo*>& RefResolver::ClassesOn(const TemplateNode* node) const {
  return InfoOf(node).classes;
}

bool RefResolver::HasClass(const TemplateNode* node, const ClassInfo& cls) const {
  for (const ClassInfo* c : ClassesOn(node))
    if (c->IsA(cls)) return true;
  return false;
}

const TemplateNode* RefResolver::TopOf(const TemplateNode* node) const {
  while (const TemplateNode* up = InfoOf(node).parent) node = up;
  return node;
}

// The active flag of a holder is passed over, as it is not an authored object. The walk ends above
// the top, so a null node counts as active.
bool RefResolver::ActiveAsAuthored(const TemplateNode* node) const {
  for (; node; node = InfoOf(node).parent)
    if (!InfoOf(node).holder && !node->active) return false;
  return true;
}

std::optional<const TemplateNode*> RefResolver::Resolve(const Json& v, const ClassInfo* required) {
  // This is an optional that holds a null pointer, not an empty one: callers must test the
  // optional itself to tell an authored null from a reported error.
  if (v.is_null()) return nullptr;
  // Tested before the general shape check so that this mix-up gets its own message. An object with
  // both keys falls through and fails below on its size.
  if (v.is_object() && v.contains("template") && !v.contains("ref")) {
    path_.Error(
        "an object reference is {\"ref\": \"path\"}; a template file is only for "
        "ObjectTemplate fields");
    return std::nullopt;
  }
  // The order matters: "ref" may be read from a const Json only once v is known to be an object
  // that contains it.
  if (!v.is_object() || !v.contains("ref") || !v["ref"].is_string() || v.size() != 1) {
    path_.Error("expected a reference {\"ref\": \"path/to/object\"} or null, got " +
                DescribeJson(v));
    return std::nullopt;
  }
  const std::string ref = v["ref"].get<std::string>();
  const TemplateNode* node = Walk(ref);
  // Walk has already reported why, so nothing is added here.
  if (!node) return std::nullopt;
  if (required && !HasClass(node, *required)) {
    path_.Error("object \"" + ref + "\" has no " + required->name);
    return std::nullopt;
  }
  return node;
}

// A path of names from the object being read: "Lock", "../Key", "." (itself), "/GM" (from the
// top of the file: a scene's root objects, or a template's own object).
const TemplateNode* RefResolver::Walk(const std::string& ref) {
  if (ref.empty()) {
    path_.Error("an empty reference (use \".\" for the object itself, or null for none)");
    return nullptr;
  }
  const TemplateNode* at = here_;
  std::string_view rest = ref;
  // Reading the front character relies on the empty reference having been turned away above. For
  // "/" alone nothing is left to step through, and the walk stays at the top.
  if (rest.front() == '/') {
    at = TopOf(here_);
    rest.remove_prefix(1);
  }
  const bool holderTop = IsHolder(at);
  for (const std::string& part : Split(rest)) {
    // Skipping empty parts makes "a//b" and "a/b/" mean the same as "a/b".
    if (part.empty() || part == ".") continue;
    at = Step(at, part, ref);
    if (!at) return nullptr;
  }
  // In a scene "/" ends on the holder, which is refused; in a template the top is a real object,
  // so there "/" resolves to it.
  if (IsHolder(at) || (holderTop && at == TopOf(here_))) {
    path_.Error("reference \"" + ref + "\" names no object");
    return nullptr;
  }
  return at;
}

// One name of a path from at: its parent for "..", else its one child of that name.
const TemplateNode* RefResolver::Step(const TemplateNode* at, const std::string& part,
                                      const std::string& ref) {
  if (part == "..") {
    const TemplateNode* up = InfoOf(at).parent;
    // A scene's root objects do have a parent, the holder, but to a reference they are already the
    // top, so ".." from one fails as it does from a template's own object.
    if (!up || IsHolder(up)) {
      path_.Error("reference \"" + ref + "\" goes above the top of the file");
      return nullptr;
    }
    return up;
  }
  const TemplateNode* found = nullptr;
  int count = 0;
  std::vector<std::string> names;
  // The loop does not stop at the first match: the count shows whether the name is ambiguous, and
  // the full list of names feeds the suggestion when nothing matches.
  for (const auto& child : at->children) {
    names.push_back(child->name);
    if (child->name == part) {
      if (!found) found = child.get();
      ++count;
    }
  }
  if (!found) {
    std::string text = "no object \"";
    text.append(ref).append("\" (nothing named \"").append(part).append("\" under ");
    if (at == here_)
      text.append("this object");
    else
      text.append("\"").append(at->name.empty() ? "the top" : at->name).append("\"");
    text.append(")").append(Suggest(part, names));
    path_.Error(std::move(text));
    return nullptr;
  }
  if (count > 1) {
    path_.Error("reference \"" + ref + "\" is ambiguous: " + std::to_string(count) +
                " objects are named \"" + part + "\" there");
    return nullptr;
  }
  return found;
}

}  // namespace hk
