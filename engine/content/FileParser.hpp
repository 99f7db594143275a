#pragma once
// One scene or template file (or one inline template) parsed into a node tree: the loader's
// FieldReader, which hands each concern to its own piece (references, objects, components,
// asset lookups, templates). Private to the content library.
#include <memory>
#include <string>
#include <vector>

#include "engine/content/AssetLookup.hpp"
#include "engine/content/ComponentParser.hpp"
#include "engine/content/ContentJson.hpp"
#include "engine/content/ObjectParser.hpp"
#include "engine/content/RefResolver.hpp"
#include "engine/content/SiteChecks.hpp"

namespace hk {

class FileParser : public FieldReader {
 public:
  // prefix and depth place an inline template inside the file that holds it.
  FileParser(Content& content, std::string file, std::vector<std::string> prefix = {},
             int depth = 0);

  // A scene ({"objects": [...]}) when allowed, or one object. None when anything is wrong.
  std::shared_ptr<ContentFile> ParseFile(const Json& json, bool allowScene);

  // FieldReader
  void Error(std::string message) override { path_.Error(std::move(message)); }
  void Enter(std::string key) override { path_.Enter(std::move(key)); }
  void Leave() override { path_.Leave(); }
  std::optional<const TemplateNode*> ResolveObject(const Json& value,
                                                   const ClassInfo* required) override {
    return refs_.Resolve(value, required);
  }
  const TemplateNode* Here() override { return refs_.Here(); }
  std::vector<const ClassInfo*> ClassesOn(const TemplateNode* node) override {
    return refs_.ClassesOn(node);
  }
  std::optional<SpriteRef> Sprite(const Json& value) override { return assets_.Sprite(value); }
  std::optional<std::shared_ptr<const SoundClip>> Sound(const Json& value) override {
    return assets_.Sound(value);
  }
  std::shared_ptr<const AnimationClip> Clip(const std::string& name) override {
    return assets_.Clip(name);
  }
  bool Cue(const std::string& folder, const std::string& cue) override {
    return assets_.Cue(folder, cue);
  }
  // TemplateField.cpp
  std::optional<ObjectTemplate> Template(const Json& value) override;

 private:
  std::shared_ptr<TemplateNode> SceneObjects(const Json& json);
  std::optional<ObjectTemplate> InlineTemplate(const Json& object);
  std::optional<ObjectTemplate> FileTemplate(const std::string& file);
  std::string ProblemOf(const std::string& file, size_t before) const;

  Content& content_;
  JsonPath path_;
  int depth_;
  RefResolver refs_;
  AssetLookup assets_;
  SiteChecks checks_;
  ComponentParser components_;
  ObjectParser objects_;
  bool errorsFromInner_ = false;
};

}  // namespace hk
