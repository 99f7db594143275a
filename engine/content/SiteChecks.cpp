// The checks a class's description asks for around each of its components.
#include "engine/content/SiteChecks.hpp"

#include <algorithm>

namespace hk {

namespace {

// Whether a fresh behaviour of the class has that bool field set.
bool DefaultIsSet(const ClassInfo& cls, const std::string& field) {
  const FieldInfo* f = cls.FindField(field);
  if (!f || !cls.create) return false;
  auto fresh = cls.create();
  Json value;
  f->codec->write(f->address(fresh.get()), value);
  return value.is_boolean() && value.get<bool>();
}

}  // namespace

void SiteChecks::Check(const Json& json, const TemplateNode& node, const ClassInfo& cls) {
  sites_.push_back({&node, &cls, path_.Pointer()});
  if (!scene_ && cls.SingletonRoot())
    path_.Error(cls.name +
                " is a scene singleton and belongs in the main scene: an object made from this "
                "template would be a second one, which destroys its own object as it starts");
  for (const CueUse* use : cls.AllCues()) {
    const auto where = SwitchedOn(json, cls, use->when);
    if (where && !content_.HasCue(use->folder, use->cue))
      path_.ErrorAt(*where, cls.name + " plays the cue \"" + use->cue + "\", which is not in " +
                                use->folder + "/");
  }
  for (const ParentNeed* need : cls.AllParentNeeds()) CheckParent(node, cls, *need);
  for (const NamedObjectNeed* need : cls.AllNeeds())
    if (const auto where = SwitchedOn(json, cls, need->when))
      needs_.push_back({&node, &cls, need, *where});
}

// Where a use that the bool field `when` switches on is reported (at that field when it is
// written), or none when it is off.
std::optional<std::string> SiteChecks::SwitchedOn(const Json& json, const ClassInfo& cls,
                                                  const std::string& when) {
  if (when.empty()) return path_.Pointer();
  if (!json.contains(when)) {
    if (DefaultIsSet(cls, when)) return path_.Pointer();
    return std::nullopt;
  }
  const Json& flag = json.at(when);
  JsonKey k(path_, when);
  if (flag.is_boolean() && flag.get<bool>()) return path_.Pointer();
  return std::nullopt;
}

// Every object's classes are known before any component is read, so the parent's are here.
void SiteChecks::CheckParent(const TemplateNode& node, const ClassInfo& cls,
                             const ParentNeed& need) {
  const TemplateNode* parent = refs_.ParentOf(&node);
  if (parent && refs_.HasClass(parent, *need.cls)) return;
  std::string text =
      cls.name + " takes the " + need.cls->name + " of its parent object " + need.purpose;
  if (!parent || refs_.IsHolder(parent))
    text += "; this object has no parent in its file";
  else
    text.append("; its parent \"").append(parent->name).append("\" has none");
  path_.Error(text);
}

void SiteChecks::CheckNeeds() {
  for (const Need& n : needs_) CheckNeed(n);
}

// The objects a class looks up by name must be active objects of the same file: a stage's
// pieces find the stage's own message objects, not another stage's.
void SiteChecks::CheckNeed(const Need& n) {
  std::vector<const TemplateNode*> named;
  std::vector<const TemplateNode*> stack{refs_.TopOf(n.node)};
  while (!stack.empty()) {
    const TemplateNode* at = stack.back();
    stack.pop_back();
    if (!refs_.IsHolder(at) && at->name == n.need->object) named.push_back(at);
    for (const auto& child : at->children) stack.push_back(child.get());
  }
  if (std::any_of(named.begin(), named.end(),
                  [&](const TemplateNode* o) { return refs_.ActiveAsAuthored(o); }))
    return;
  std::string text = n.cls->name + " looks up an active object named \"" + n.need->object + "\" " +
                     n.need->purpose;
  if (!n.need->when.empty()) text.append(", as \"").append(n.need->when).append("\" is set");
  text += named.empty()       ? "; this file holds none"
          : named.size() == 1 ? "; the one in this file is not active"
                              : "; none of those in this file is active";
  path_.ErrorAt(n.where, text);
}

std::vector<ContentFile::Component> SiteChecks::Components() const {
  std::vector<ContentFile::Component> out;
  for (const Site& site : sites_)
    out.push_back({site.cls, site.where, refs_.ActiveAsAuthored(site.node)});
  return out;
}

}  // namespace hk
