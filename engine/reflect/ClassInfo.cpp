// Lookups in a class description and the registry of classes the loader may create.
#include "engine/reflect/ClassInfo.hpp"

#include <algorithm>

namespace hk {

// Climbs from this class through the base links and returns the first match, so a method described
// again in a subclass hides the base's one. Only names are compared, not argument kinds: of two
// same-named methods in one class, the one added first wins. The pointer leads into the class's
// own vector and holds only while that vector is unchanged.
const MethodInfo* ClassInfo::FindMethod(std::string_view method) const {
  for (const ClassInfo* c = this; c; c = c->base) {
    for (const MethodInfo& m : c->methods)
      if (m.name == method) return &m;
  }
  return nullptr;
}

const FieldInfo* ClassInfo::FindField(std::string_view field) const {
  for (const ClassInfo* c = this; c; c = c->base) {
    for (const FieldInfo& f : c->fields)
      if (f.name == field) return &f;
  }
  return nullptr;
}

const KeyInfo* ClassInfo::FindKey(std::string_view key) const {
  for (const ClassInfo* c = this; c; c = c->base) {
    for (const KeyInfo& k : c->keys)
      if (k.name == key) return &k;
  }
  return nullptr;
}

// The recursion reaches the root before anything is appended: for C over B over A the result is
// A's keys, B's, then C's. A name that a subclass repeats is listed twice here, while FindKey
// gives only the subclass's.
std::vector<const KeyInfo*> ClassInfo::AllKeys() const {
  std::vector<const KeyInfo*> out;
  if (base) out = base->AllKeys();
  for (const KeyInfo& k : keys) out.push_back(&k);
  return out;
}

std::vector<const FieldInfo*> ClassInfo::AllState() const {
  std::vector<const FieldInfo*> out;
  if (base) out = base->AllState();
  for (const FieldInfo& f : state) out.push_back(&f);
  return out;
}

// Inherited methods count, since FindMethod climbs the bases. An empty list gives false; the
// pointers must not be null.
bool AnyOffers(const std::vector<const ClassInfo*>& classes, std::string_view method) {
  return std::any_of(classes.begin(), classes.end(),
                     [&](const ClassInfo* c) { return c->FindMethod(method) != nullptr; });
}

// Classes of one object often share bases, so a name already met is skipped; the rest keep the
// order in which they were first met.
std::string MethodNames(const std::vector<const ClassInfo*>& classes) {
  std::vector<std::string> names;
  for (const ClassInfo* c : classes)
    for (const ClassInfo* k = c; k; k = k->base)
      for (const auto& m : k->methods)
        if (std::find(names.begin(), names.end(), m.name) == names.end()) names.push_back(m.name);
  std::string out;
  for (const auto& n : names) out.append(out.empty() ? "" : ", ").append(n);
  return out.empty() ? "none" : out;
}

std::vector<const FieldInfo*> ClassInfo::AllFields() const {
  std::vector<const FieldInfo*> out;
  if (base) out = base->AllFields();
  for (const FieldInfo& f : fields) out.push_back(&f);
  return out;
}

// Compares addresses, not names, which relies on ClassInfoOf keeping a single description per
// class; a copied ClassInfo would not match. A class is also itself.
bool ClassInfo::IsA(const ClassInfo& other) const {
  for (const ClassInfo* c = this; c; c = c->base)
    if (c == &other) return true;
  return false;
}

// The nearest flagged class wins, starting with this one.
const ClassInfo* ClassInfo::SingletonRoot() const {
  for (const ClassInfo* c = this; c; c = c->base)
    if (c->singleton) return c;
  return nullptr;
}

// Own needs come before the bases', the reverse of AllFields, and repeats are kept.
std::vector<const NamedObjectNeed*> ClassInfo::AllNeeds() const {
  std::vector<const NamedObjectNeed*> out;
  for (const ClassInfo* c = this; c; c = c->base)
    for (const NamedObjectNeed& n : c->needs) out.push_back(&n);
  return out;
}

std::vector<const ParentNeed*> ClassInfo::AllParentNeeds() const {
  std::vector<const ParentNeed*> out;
  for (const ClassInfo* c = this; c; c = c->base)
    for (const ParentNeed& n : c->parentNeeds) out.push_back(&n);
  return out;
}

std::vector<const CueUse*> ClassInfo::AllCues() const {
  std::vector<const CueUse*> out;
  for (const ClassInfo* c = this; c; c = c->base)
    for (const CueUse& u : c->cues) out.push_back(&u);
  return out;
}

std::vector<const Trigger*> ClassInfo::AllTriggers() const {
  std::vector<const Trigger*> out;
  for (const ClassInfo* c = this; c; c = c->base)
    for (const Trigger& t : c->triggers) out.push_back(&t);
  return out;
}

std::vector<const Effect*> ClassInfo::AllEffects() const {
  std::vector<const Effect*> out;
  for (const ClassInfo* c = this; c; c = c->base)
    for (const Effect& e : c->effects) out.push_back(&e);
  return out;
}

ClassDB& ClassDB::Instance() {
  static ClassDB db;
  return db;
}

// Only the address is kept, so info must outlive the registry, as ClassInfoOf's statics do. A
// later class of the same name replaces the earlier one in byName_.
void ClassDB::Add(const ClassInfo& info) {
  byName_[info.name] = &info;
  // Registering a class again must neither list it twice nor move it, as this order decides how
  // components are added.
  if (!info.authoredKey.empty() &&
      std::find(authored_.begin(), authored_.end(), &info) == authored_.end())
    authored_.push_back(&info);
}

const ClassInfo* ClassDB::Find(std::string_view name) const {
  auto it = byName_.find(name);
  return it == byName_.end() ? nullptr : it->second;
}

std::vector<const ClassInfo*> ClassDB::All() const {
  std::vector<const ClassInfo*> out;
  for (const auto& [name, info] : byName_) out.push_back(info);
  return out;
}

}  // namespace hk
