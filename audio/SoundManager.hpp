#pragma once
// The game's only way to make sound: music on one looping channel, effects on five, both
// named by cue (the clip's name) rather than handled as clips.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "audio/SoundVolume.hpp"
#include "core/SceneSingleton.hpp"
#include "engine/audio/Audio.hpp"
#include "engine/scene/Routine.hpp"
#include "engine/view/Sprite.hpp"
#include "engine/view/Ui.hpp"

namespace hk {

class SoundManager : public SceneSingleton<SoundManager> {
  HK_BEHAVIOUR(SoundManager, SceneSingleton<SoundManager>)

 public:
  // One playback's own volume factor and fade speed.
  class Handle {
   public:
    // Callers and fades hold on to the manager's own handles; a copy would be a handle of
    // nothing.
    Handle() = default;
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;

    float volume = 1;
    float fadeSpeed = 1;     // volume per second of a fade
    std::int64_t frame = 0;  // the manager's frameCounter when the playback started

    void ResetParams();
    // Fades run as routines of the live manager; they never stop the channel.
    void FadeIn();
    void FadeOut();
  };

  static constexpr int cNumChannel = 5;

  static void Describe(ClassBuilder<SoundManager>& c) {
    c.Doc("Plays music and sound effects by cue name; the sound button mutes it")
        .Field("volume", &SoundManager::volume)
        .Field("soundObj", &SoundManager::soundObj)
        .Field("soundImage", &SoundManager::soundImage)
        .Method("SoundMuteSet", &SoundManager::SoundMuteSet)
        .Method("StopBgm", &SoundManager::StopBgm)
        .Method("StopSe", &SoundManager::StopSe);
  }

  std::vector<std::shared_ptr<const SoundClip>> seClips;
  std::vector<std::shared_ptr<const SoundClip>> bgmClips;
  std::unordered_map<std::string, int> seIndexes;
  std::unordered_map<std::string, int> bgmIndexes;
  Ref<AudioChannel> bgmSource;
  Handle bgmHandle;
  std::array<Ref<AudioChannel>, cNumChannel> seSources;
  // One handle per effect channel, channel 0 first.
  std::vector<std::pair<std::unique_ptr<Handle>, Ref<AudioChannel>>> seHandles;
  // The frame of the latest request: the scene's frame count, one number from a frame's input
  // step to its end.
  std::int64_t frameCounter = 0;

  // Sets the channels and cue tables up on the first call; later calls change nothing.
  void Init();

  // Index of the cue, or -1 (with one error line) when no clip has that name.
  int GetSeIndex(const std::string& name);
  int GetBgmIndex(const std::string& name);

  // No handle when nothing was asked to play. The music cue already playing is left alone.
  Handle* PlayBgm(const std::string& name);
  Handle* PlayBgm(int index);
  void StopBgm();
  bool IsBgmPlaying() const;

  // No handle when the cue is unknown or all five channels are busy. The same effect asked
  // for twice in one frame plays once.
  Handle* PlaySe(const std::string& name);
  Handle* PlaySe(int index);
  void StopSe();

  // The sound on/off button.
  void SoundMuteSet();

  const SoundVolume& Volume() const { return volume; }
  void Volume(const SoundVolume& v) { volume = v; }

 protected:
  void OnUpdate() override;

 private:
  Routine FadeCol(Handle& handle, float direction);
  std::int64_t ThisFrame();
  int CueIndex(const std::unordered_map<std::string, int>& table, const std::string& name,
               const char* folder);

  SoundVolume volume;
  Ref<UiImage> soundObj;
  std::vector<SpriteRef> soundImage;  // 0: sound off, 1: sound on
  bool sound = false;                 // the button has muted the game
  bool initialized_ = false;
};

}  // namespace hk
