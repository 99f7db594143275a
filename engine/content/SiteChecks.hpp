#pragma once
// What a class's description asks of the file around each of its components: a scene
// singleton only in a scene, the cues it plays by name in their folders, the behaviours it
// takes from its parent on that parent, and the objects it looks up by name active in the same
// file (known once the whole file is read). Private to the content library.
#include <optional>
#include <string>
#include <vector>

#include "engine/content/ContentJson.hpp"
#include "engine/content/RefResolver.hpp"

namespace hk {

class SiteChecks {
 public:
  SiteChecks(const Content& content, JsonPath& path, const RefResolver& refs)
      : content_(content), path_(path), refs_(refs) {}

  // Whether the file is a scene, where singletons belong.
  void SetScene(bool scene) { scene_ = scene; }
  // A component as authored (json), at the path being read.
  void Check(const Json& json, const TemplateNode& node, const ClassInfo& cls);
  // Once every object of the file is known.
  void CheckNeeds();
  // Every component checked, in file order.
  std::vector<ContentFile::Component> Components() const;

 private:
  struct Site {
    const TemplateNode* node;
    const ClassInfo* cls;
    std::string where;
    std::vector<ContentFile::Component::IndexFact> indexes;
  };
  struct Need {
    const TemplateNode* node;
    const ClassInfo* cls;
    const NamedObjectNeed* need;
    std::string where;  // the switching field, or the behaviour
    std::string why;    // "\"clear\" is set", or empty
  };
  struct Switch {
    std::string where;
    std::string why;
  };

  std::optional<Switch> SwitchedOn(const Json& json, const ClassInfo& cls, const std::string& when);
  std::optional<Switch> OneSwitch(const Json& json, const ClassInfo& cls, const std::string& field);
  void CheckNeed(const Need& need);
  void IndexFacts(const Json& json, const std::vector<const FieldInfo*>& fields,
                  const std::string& prefix, const ClassInfo* cls, Site& site);
  void CheckParent(const TemplateNode& node, const ClassInfo& cls, const ParentNeed& need);

  const Content& content_;
  JsonPath& path_;
  const RefResolver& refs_;
  bool scene_ = false;
  std::vector<Site> sites_;
  std::vector<Need> needs_;
};

}  // namespace hk
