#pragma once
// The loader's lookups of assets by the names a scene or template writes: each refusal is
// reported at the field with the names it might have meant. Private to the content library.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/content/ContentJson.hpp"

namespace hk {

class AssetLookup {
 public:
  AssetLookup(const Content& content, JsonPath& path) : content_(content), path_(path) {}

  // These answer as FieldReader's lookups do.
  std::optional<SpriteRef> Sprite(const Json& value);
  std::optional<std::shared_ptr<const SoundClip>> Sound(const Json& value);
  std::shared_ptr<const AnimationClip> Clip(const std::string& name);
  bool Cue(const std::string& folder, const std::string& cue);
  // The sprites found so far, once each, in the order first named.
  void Note(const SpriteRef& sprite);
  const std::vector<SpriteRef>& Sprites() const { return sprites_; }

 private:
  std::vector<SpriteRef> sprites_;
  const Content& content_;
  JsonPath& path_;
};

}  // namespace hk
