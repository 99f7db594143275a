// The asset folders of the content (sprites, clips and sounds, read once), the lookups by
// name, and the engine's own component classes.
#include "engine/audio/SoundFile.hpp"
#include "engine/content/Content.hpp"
#include "engine/content/ContentJson.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/view/Camera.hpp"
#include "engine/view/Ui.hpp"

namespace hk {

namespace fs = std::filesystem;

Content::Content(fs::path root) : root_(std::move(root)) {}

void Content::LoadAssets() {
  if (assetsLoaded_) return;
  assetsLoaded_ = true;
  LoadSprites();
  LoadClips();
  LoadSounds();
}

void Content::LoadSounds() {
  for (const char* folder : {"Audio/SE", "Audio/BGM"}) {
    std::error_code ec;
    if (!fs::is_directory(root_ / folder, ec)) continue;  // content without sounds is fine
    SoundFolder found = LoadSoundFolder(root_ / folder, SoundData::DurationOnly);
    for (const Error& p : found.problems) Report({folder, "", p.Message()});
    for (auto& clip : found.clips) {
      const std::string name = clip->name;
      if (!assets_.AddSound(folder, std::move(clip)))
        Report({std::string(folder).append("/").append(name), "",
                "a sound with this cue name exists already in another folder"});
    }
  }
}

bool Content::HasCue(std::string_view folder, std::string_view cue) const {
  return assets_.HasCue(folder, cue);
}

std::vector<std::string> Content::FoldersWithCue(std::string_view cue) const {
  return assets_.FoldersWithCue(cue);
}

SpriteRef Content::FindSprite(std::string_view name) const {
  return assets_.FindSprite(name);
}

std::shared_ptr<const AnimationClip> Content::FindClip(std::string_view name) const {
  return assets_.FindClip(name);
}

std::shared_ptr<const SoundClip> Content::FindSound(std::string_view name) const {
  return assets_.FindSound(name);
}

void RegisterEngineClasses() {
  auto& db = ClassDB::Instance();
  // Those with a key of their own in the order an object's components are added in.
  db.Register<Camera>();
  db.Register<SpriteView>();
  db.Register<HitBox>();
  db.Register<UiCanvas>();
  db.Register<UiRect>();
  db.Register<UiImage>();
  db.Register<UiText>();
  db.Register<WorldText>();
  db.Register<ScreenButton>();
  db.Register<AnimationPlayer>();
  db.Register<UiGridLayout>();
  db.Register<AudioChannel>();
}

}  // namespace hk
