#pragma once
// Sound: clips, the mixer that plays them as voices, and the channel component the game uses.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/SceneBehaviour.hpp"

namespace hk {

// An audio asset. duration is what every mixer plays it for, the headless one included; the
// PCM is only for front ends that make it heard and may be empty (timing only).
struct SoundClip {
  std::string name;     // the cue name: the file name without its extension
  double duration = 0;  // seconds
  int sampleRate = 0;   // of pcm; 0 when there is none
  int channels = 0;
  std::vector<int16_t> pcm;  // interleaved frames

  bool HasPcm() const { return sampleRate > 0 && channels > 0 && !pcm.empty(); }
  std::size_t Frames() const { return channels > 0 ? pcm.size() / channels : 0; }
};

// Plays clips as voices. A voice id is never reused, so a stale id is harmless: Stop,
// SetVolume and SetLoop ignore ids of voices that ended (or never were), IsPlaying is false.
class AudioMixer {
 public:
  virtual ~AudioMixer() = default;

  // Starts clip from its beginning; the voice's id (> 0), or 0 when nothing can play.
  // volume is 0..1.
  virtual int Play(std::shared_ptr<const SoundClip> clip, float volume, bool loop) = 0;
  virtual void Stop(int voice) = 0;
  virtual void SetVolume(int voice, float volume) = 0;
  virtual void SetLoop(int voice, bool loop) = 0;
  virtual bool IsPlaying(int voice) const = 0;
  // Game time passes; a real device mixer keeps its own clock and ignores this.
  virtual void Advance(double /*dt*/) {}
};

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
