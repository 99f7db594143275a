#pragma once
// The deterministic mixer: nothing is heard, and a voice lasts exactly its clip's duration
// in game time, which passes only through Advance.
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/Audio.hpp"

namespace hk {

class HeadlessMixer : public AudioMixer {
 public:
  int Play(std::shared_ptr<const SoundClip> clip, float volume, bool loop) override;
  void Stop(int voice) override;
  void SetVolume(int voice, float volume) override;
  void SetLoop(int voice, bool loop) override;
  bool IsPlaying(int voice) const override;
  // A voice started in a frame has played nothing in that frame; it ends in the Advance that
  // takes its elapsed time to the clip's duration (a zero-length clip: the next Advance).
  void Advance(double dt) override;

  struct Voice {
    int id = 0;
    std::shared_ptr<const SoundClip> clip;
    float volume = 1;
    bool loop = false;
    double elapsed = 0;  // seconds into the clip; wraps when looping
  };
  // A live voice, or nullptr.
  const Voice* Find(int voice) const;
  int LiveVoices() const { return static_cast<int>(voices_.size()); }

  // Every voice started, in order, as it was at its start.
  struct Started {
    int id = 0;
    std::string clip;
    float volume = 1;
    bool loop = false;
  };
  const std::vector<Started>& StartedVoices() const { return started_; }

 private:
  Voice* FindMutable(int voice);

  std::vector<Voice> voices_;  // live ones, oldest first
  std::vector<Started> started_;
  int nextId_ = 1;
};

}  // namespace hk
