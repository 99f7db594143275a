// The assets of a content folder by name.
#include "engine/content/AssetIndex.hpp"

namespace hk {

namespace {

// Keeps sprites, clips and sounds in maps by name and answers lookups from them; an unknown name
// gives an empty SpriteRef, a null pointer, false or an empty list, and reporting it is left to
// the caller. Sounds are held twice, by name with one sound per name and as cue names under their
// folder, so a cue can be known in a folder whose sound is not the one found by name. Folder
// arguments go through FolderKey both when stored and when looked up, so "Audio/SE/" and
// "Audio/SE" reach the same set.
std::string_view FolderKey(std::string_view folder) {
  while (!folder.empty() && folder.back() == '/') folder.remove_suffix(1);
  return folder;
}

template <class Map>
std::vector<std::string> NamesOf(const Map& map) {
  std::vector<std::string> out;
  for (const auto& [name, value] : map) out.push_back(name);
  return out;
}

}  // namespace

SpriteRef AssetIndex::FindSprite(std::string_view name) const {
  auto it = sprites_.find(name);
  return it == sprites_.end() ? SpriteRef() : it->second;
}

std::shared_ptr<const AnimationClip> AssetIndex::FindClip(std::string_view name) const {
  auto it = clips_.find(name);
  return it == clips_.end() ? nullptr : it->second;
}

std::shared_ptr<const SoundClip> AssetIndex::FindSound(std::string_view name) const {
  auto it = sounds_.find(name);
  return it == sounds_.end() ? nullptr : it->second;
}

bool AssetIndex::HasCue(std::string_view folder, std::string_view cue) const {
  auto it = cues_.find(FolderKey(folder));
  return it != cues_.end() && it->second.count(cue) > 0;
}

std::vector<std::string> AssetIndex::FoldersWithCue(std::string_view cue) const {
  std::vector<std::string> out;
  for (const auto& [folder, names] : cues_)
    if (names.count(cue)) out.push_back(folder);
  return out;
}

std::vector<std::string> AssetIndex::SpriteNames() const {
  return NamesOf(sprites_);
}
std::vector<std::string> AssetIndex::ClipNames() const {
  return NamesOf(clips_);
}
std::vector<std::string> AssetIndex::SoundNames() const {
  return NamesOf(sounds_);
}

std::vector<std::string> AssetIndex::CuesIn(std::string_view folder) const {
  auto it = cues_.find(FolderKey(folder));
  if (it == cues_.end()) return {};
  // No string can be made from a set iterator, so the braces pick vector's range constructor and
  // the names come out in the set's order.
  return {it->second.begin(), it->second.end()};
}

void AssetIndex::AddSprite(SpriteRef sprite) {
  const std::string name = sprite.Name();
  sprites_[name] = std::move(sprite);
}

// The clip must not be null: its name is read here to make the key.
void AssetIndex::AddClip(std::shared_ptr<const AnimationClip> clip) {
  const std::string name = clip->name;
  clips_[name] = std::move(clip);
}

bool AssetIndex::AddSound(std::string_view folder, std::shared_ptr<const SoundClip> sound) {
  // Recorded before the duplicate test. If "hit" is added from Audio/SE and then from Audio/BGM,
  // both folders list the cue, but the second call returns false and FindSound keeps giving the
  // first sound.
  cues_[std::string(FolderKey(folder))].insert(sound->name);
  if (sounds_.count(sound->name)) return false;
  const std::string name = sound->name;
  sounds_[name] = std::move(sound);
  return true;
}

}  // namespace hk
