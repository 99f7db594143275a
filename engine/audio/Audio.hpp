#pragma once
// The channel component the game plays sounds through.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/Mixer.hpp"
#include "engine/scene/SceneBehaviour.hpp"

namespace hk {

// Plays one clip at a time on the platform's mixer. Volume and mute changes reach a playing
// voice at once; mute plays on silently, so unmuting resumes where the sound has got to.
// Deactivating or destroying the object stops the sound.
class AudioChannel : public SceneBehaviour {
  HK_BEHAVIOUR(AudioChannel, SceneBehaviour)

 public:
  AudioChannel() = default;
  ~AudioChannel() override;

  const std::shared_ptr<const SoundClip>& Clip() const { return clip_; }
  // A different clip stops what is playing; it plays at the next Play.
  void SetClip(std::shared_ptr<const SoundClip> clip);
  float Volume() const { return volume_; }
  void SetVolume(float volume);  // clamped to 0..1
  bool Loop() const { return loop_; }
  void SetLoop(bool loop);
  bool Mute() const { return mute_; }
  void SetMute(bool mute);

  // Stops what this channel played and starts the clip from its beginning. Nothing plays
  // without a clip or while the object is inactive.
  void Play();
  void Stop();
  bool IsPlaying() const;

  static void Describe(ClassBuilder<AudioChannel>& c) {
    c.Doc("Plays one sound clip at a time (set up by code)")
        .Method("Play", &AudioChannel::Play)
        .Method("Stop", &AudioChannel::Stop);
  }

 protected:
  void OnDeactivated() override;

 private:
  float VoiceVolume() const { return mute_ ? 0.f : volume_; }

  std::shared_ptr<const SoundClip> clip_;
  float volume_ = 1;
  bool loop_ = false;
  bool mute_ = false;
  // Remembered by Play so that the destructor need not reach the scene, which may be half
  // torn down by then. The platform, and so its mixer, outlives every scene on it.
  AudioMixer* mixer_ = nullptr;
  int voice_ = 0;
};

}  // namespace hk
