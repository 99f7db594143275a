#pragma once
// The assets of a content folder by name: sprites, clips and sounds, and which sound folders
// hold each cue name. The asset readers fill it once; the loader and the game look things up.
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/Animation.hpp"
#include "engine/audio/Audio.hpp"
#include "engine/view/Sprite.hpp"

namespace hk {

class AssetIndex {
 public:
  SpriteRef FindSprite(std::string_view name) const;
  std::shared_ptr<const AnimationClip> FindClip(std::string_view name) const;
  std::shared_ptr<const SoundClip> FindSound(std::string_view name) const;
  // Whether the sound folder ("Audio/SE", a trailing "/" allowed) holds a sound of that cue.
  bool HasCue(std::string_view folder, std::string_view cue) const;
  std::vector<std::string> FoldersWithCue(std::string_view cue) const;

  // Sorted, for "did you mean" in messages.
  std::vector<std::string> SpriteNames() const;
  std::vector<std::string> ClipNames() const;
  std::vector<std::string> SoundNames() const;
  std::vector<std::string> CuesIn(std::string_view folder) const;

  // A later sprite or clip of the same name takes the place of the earlier one.
  void AddSprite(SpriteRef sprite);
  void AddClip(std::shared_ptr<const AnimationClip> clip);
  // The cue counts as in its folder either way; the sound is found by name only when no other
  // folder had one of that name first (false then).
  bool AddSound(std::string_view folder, std::shared_ptr<const SoundClip> sound);

 private:
  std::map<std::string, SpriteRef, std::less<>> sprites_;
  std::map<std::string, std::shared_ptr<const AnimationClip>, std::less<>> clips_;
  std::map<std::string, std::shared_ptr<const SoundClip>, std::less<>> sounds_;
  // Folder ("Audio/SE") to the cue names in it; a name in two folders is in both.
  std::map<std::string, std::set<std::string, std::less<>>, std::less<>> cues_;
};

}  // namespace hk
