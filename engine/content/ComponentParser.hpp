#pragma once
// One component of an object, a "behaviours" entry or an engine component under its own key:
// its designer fields, its class's own keys and "enabled", parsed into the ComponentSpec that
// makes it on each instance. Private to the content library.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/content/ContentJson.hpp"
#include "engine/content/SiteChecks.hpp"
#include "engine/reflect/ClassInfo.hpp"
#include "engine/scene/Template.hpp"

namespace hk {

class ComponentParser {
 public:
  ComponentParser(FieldReader& reader, JsonPath& path, SiteChecks& checks)
      : reader_(reader), path_(path), checks_(checks) {}

  // The component's object, at the path being read; typed: a "behaviours" entry, whose
  // "type" names the class. Adds it to node unless refused.
  void Parse(const Json& json, TemplateNode& node, const ClassInfo& cls, bool typed);

 private:
  struct Parsed {
    std::vector<std::pair<const FieldInfo*, Setter>> fields;
    std::vector<const KeyInfo*> keyInfos;  // the class's keys, in their order
    std::vector<KeySetter> keys;           // the same order: applied so, however written
    std::optional<bool> enabled;
  };

  void Member(const std::string& key, const Json& value, const Json& json, const ClassInfo& cls,
              Parsed& out);
  void CheckMissing(const Json& json, const ClassInfo& cls);
  static ComponentSpec Spec(const ClassInfo& cls, Parsed parsed);

  FieldReader& reader_;
  JsonPath& path_;
  SiteChecks& checks_;
};

}  // namespace hk
