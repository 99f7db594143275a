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
  sites_.push_back({&node, &cls, path_.Pointer(), {}});
  IndexFacts(json, cls.AllFields(), {}, &cls, sites_.back());
  if (!scene_ && cls.SingletonRoot())
    path_.Error(cls.name +
                " is a scene singleton and belongs in the main scene: an object made from this "
                "template would be a second one, which destroys its own object as it starts");
  for (const CueUse* use : cls.AllCues()) {
    const auto on = SwitchedOn(json, cls, use->when);
    if (on && !content_.HasCue(use->folder, use->cue))
      path_.ErrorAt(on->where, cls.name + " plays the cue \"" + use->cue + "\", which is not in " +
                                   use->folder + "/");
  }
  for (const ParentNeed* need : cls.AllParentNeeds()) CheckParent(node, cls, *need);
  for (const NamedObjectNeed* need : cls.AllNeeds())
    if (const auto on = SwitchedOn(json, cls, need->when))
      needs_.push_back({&node, &cls, need, on->where, on->why});
}

// Where a use that its switches turn on is reported (at the switching field when it is
// written), and why, or none when every switch is off.
std::optional<SiteChecks::Switch> SiteChecks::SwitchedOn(const Json& json, const ClassInfo& cls,
                                                         const std::string& when) {
  if (when.empty()) return Switch{path_.Pointer(), {}};
  for (size_t from = 0; from <= when.size();) {
    const size_t bar = std::min(when.find('|', from), when.size());
    if (auto on = OneSwitch(json, cls, when.substr(from, bar - from))) return on;
    from = bar + 1;
  }
  return std::nullopt;
}

// One bool field, or "list[].field": that field of any written row of a list of records
// (rows count only where they write it).
std::optional<SiteChecks::Switch> SiteChecks::OneSwitch(const Json& json, const ClassInfo& cls,
                                                        const std::string& field) {
  const auto isSet = [](const Json& flag) { return flag.is_boolean() && flag.get<bool>(); };
  const size_t rows = field.find("[].");
  if (rows == std::string::npos) {
    const std::string why = "\"" + field + "\" is set";
    if (!json.contains(field)) {
      if (DefaultIsSet(cls, field)) return Switch{path_.Pointer(), why};
      return std::nullopt;
    }
    JsonKey k(path_, field);
    if (isSet(json.at(field))) return Switch{path_.Pointer(), why};
    return std::nullopt;
  }
  const std::string list = field.substr(0, rows), flag = field.substr(rows + 3);
  if (!json.contains(list) || !json.at(list).is_array()) return std::nullopt;
  const Json& table = json.at(list);
  for (size_t i = 0; i < table.size(); ++i) {
    if (!table[i].is_object() || !table[i].contains(flag) || !isSet(table[i].at(flag))) continue;
    JsonKey k(path_, list), row(path_, std::to_string(i)), at(path_, flag);
    return Switch{path_.Pointer(),
                  "\"" + flag + "\" is set in row " + std::to_string(i) + " of \"" + list + "\""};
  }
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
  if (!n.why.empty()) text.append(", as ").append(n.why);
  text += named.empty()       ? "; this file holds none"
          : named.size() == 1 ? "; the one in this file is not active"
                              : "; none of those in this file is active";
  path_.ErrorAt(n.where, text);
}

// The lists and ints that speak of numbered sets, as written; a list of records is read
// row by row. An unwritten list counts at its default length (cls is none inside records).
void SiteChecks::IndexFacts(const Json& json, const std::vector<const FieldInfo*>& fields,
                            const std::string& prefix, const ClassInfo* cls, Site& site) {
  using Kind = ContentFile::Component::IndexFact::Kind;
  const std::string base = site.where + prefix;
  for (const FieldInfo* f : fields) {
    const bool written = json.is_object() && json.contains(f->name);
    const Json* value = written ? &json.at(f->name) : nullptr;
    const std::string where = base + "/" + f->name;
    if (!f->indexes.empty() || !f->perIndex.empty()) {
      int size = -1;
      if (value && value->is_array()) size = static_cast<int>(value->size());
      if (!value && cls && cls->create) {
        auto fresh = cls->create();
        Json v;
        f->codec->write(f->address(fresh.get()), v);
        if (v.is_array()) size = static_cast<int>(v.size());
      }
      if (size >= 0 && !f->indexes.empty())
        site.indexes.push_back({Kind::Numbers, f->indexes, f->name, size, where});
      if (size >= 0 && !f->perIndex.empty())
        site.indexes.push_back({Kind::Covers, f->perIndex, f->name, size, where});
    }
    if (!f->indexOf.empty() && value && value->is_number_integer())
      site.indexes.push_back({Kind::Uses, f->indexOf, f->name, value->get<int>(), where});
    const FieldType& type = f->Type();
    if (value && value->is_array() && type.kind == FieldType::Kind::List && type.element &&
        type.element->kind == FieldType::Kind::Record && type.element->record) {
      std::vector<const FieldInfo*> rowFields;
      for (const FieldInfo& rf : type.element->record->fields) rowFields.push_back(&rf);
      for (size_t i = 0; i < value->size(); ++i)
        IndexFacts((*value)[i], rowFields, prefix + "/" + f->name + "/" + std::to_string(i),
                   nullptr, site);
    }
  }
}

std::vector<ContentFile::Component> SiteChecks::Components() const {
  std::vector<ContentFile::Component> out;
  for (const Site& site : sites_)
    out.push_back({site.cls, site.where, refs_.ActiveAsAuthored(site.node), site.indexes});
  return out;
}

}  // namespace hk
