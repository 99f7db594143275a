#pragma once
// Sound as the device plays it: clips and the mixer that plays them as voices.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Time.hpp"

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

// Game time for a mixer's voices (each with clip, loop and elapsed seconds), one rule for every
// mixer so all agree on the frame a voice ends in: a voice started in a frame has played
// nothing in it, and ends in the Advance that takes it to its duration.
template <class Voice>
void AdvanceVoices(std::vector<Voice>& voices, double dt) {
  if (!(dt > 0)) dt = 0;
  for (Voice& v : voices) {
    v.elapsed += dt;
    const double length = v.clip->duration;
    if (v.loop && length > 0) {
      v.elapsed = std::fmod(v.elapsed, length);
      if (length - v.elapsed <= kTimeSlack) v.elapsed = 0;
    }
  }
  std::erase_if(
      voices, [](const Voice& v) { return !v.loop && v.elapsed + kTimeSlack >= v.clip->duration; });
}

}  // namespace hk
