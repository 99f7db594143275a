// Sprites, sounds, cues and clips named by a scene or template, with "did you mean".
#include "engine/content/AssetLookup.hpp"

#include <algorithm>

#include "engine/content/Suggest.hpp"

namespace hk {

// Turns the names written in a scene or template into assets from the Content, reporting each
// failed lookup at the current path_. For sprites and sounds a JSON null is a valid way to say
// none and gives a filled optional holding an empty reference, while nullopt means an error was
// reported; callers must keep the two apart. Sprites found by name are also gathered through Note.
std::optional<SpriteRef> AssetLookup::Sprite(const Json& v) {
  if (v.is_null()) return SpriteRef();
  if (!v.is_string()) {
    path_.Error("expected a sprite name, got " + DescribeJson(v));
    return std::nullopt;
  }
  const std::string name = v.get<std::string>();
  if (SpriteRef sprite = content_.FindSprite(name)) {
    Note(sprite);
    return sprite;
  }
  path_.Error("no sprite \"" + name + "\" in sprites/" +
              Suggest(name, content_.Assets().SpriteNames()));
  return std::nullopt;
}

// An empty reference is passed over. The linear search keeps the order of first use, which a
// sorted set would lose.
void AssetLookup::Note(const SpriteRef& sprite) {
  if (sprite && std::find(sprites_.begin(), sprites_.end(), sprite) == sprites_.end())
    sprites_.push_back(sprite);
}

std::optional<std::shared_ptr<const SoundClip>> AssetLookup::Sound(const Json& v) {
  if (v.is_null()) return std::shared_ptr<const SoundClip>();
  if (!v.is_string()) {
    path_.Error("expected a sound's cue name, got " + DescribeJson(v));
    return std::nullopt;
  }
  const std::string name = v.get<std::string>();
  if (auto sound = content_.FindSound(name)) return sound;
  path_.Error("no sound \"" + name + "\" in Audio/SE/ or Audio/BGM/" +
              Suggest(name, content_.Assets().SoundNames()));
  return std::nullopt;
}

// Takes a plain name, so there is no null form here: a null result means the error was reported.
std::shared_ptr<const AnimationClip> AssetLookup::Clip(const std::string& name) {
  if (auto clip = content_.FindClip(name)) return clip;
  path_.Error("no clip \"" + name + "\" in clips/" + Suggest(name, content_.Assets().ClipNames()));
  return nullptr;
}

bool AssetLookup::Cue(const std::string& folder, const std::string& cue) {
  if (content_.HasCue(folder, cue)) return true;
  // Trailing slashes go so that the message can add exactly one: "Audio/SE" and "Audio/SE/" both
  // print as "Audio/SE/".
  std::string where = folder;
  while (!where.empty() && where.back() == '/') where.pop_back();
  // A cue in another folder is named there: the field plays from this one only.
  std::string also;
  // One other folder gives " (it is in Audio/BGM/"; each further one follows after a comma, and
  // the closing words are added once below.
  for (const std::string& other : content_.FoldersWithCue(cue))
    also.append(also.empty() ? " (it is in " : ", ").append(other).append("/");
  if (!also.empty()) also += ", which this field does not play from)";
  std::string text = "no sound \"";
  text.append(cue).append("\" in ").append(where).append("/");
  // Similar names from this folder are offered only when no other folder has the exact cue.
  text.append(also.empty() ? Suggest(cue, content_.Assets().CuesIn(where)) : also);
  path_.Error(std::move(text));
  return false;
}

}  // namespace hk
