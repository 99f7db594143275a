#pragma once
// Sound as the device plays it: clips and the mixer that plays them as voices.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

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

}  // namespace hk
