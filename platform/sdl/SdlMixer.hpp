#pragma once
// Sound through SDL2_mixer. What the game asks of a voice (is it still playing?) follows game
// time, exactly as the headless mixer's does, so a scripted window logs what the runner logs
// even when its frames run faster or slower than the clock; what is heard follows the sound
// card. Clips come decoded (WAV and Ogg Vorbis, by the engine) and are converted once to the
// device's format.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/Mixer.hpp"

struct Mix_Chunk;

namespace hk {

class SdlMixer : public AudioMixer {
 public:
  // Opens the audio device; without one (no sound card, a failed driver) voices still keep
  // time and nothing is heard, and Error() says why.
  SdlMixer();
  ~SdlMixer() override;
  SdlMixer(const SdlMixer&) = delete;
  SdlMixer& operator=(const SdlMixer&) = delete;

  bool Open() const { return open_; }
  const std::string& Error() const { return error_; }

  int Play(std::shared_ptr<const SoundClip> clip, float volume, bool loop) override;
  void Stop(int voice) override;
  void SetVolume(int voice, float volume) override;
  // A loop switched off ends where the current pass ends; a voice switched to looping keeps
  // time as a loop, but the sound card plays the clip out once.
  void SetLoop(int voice, bool loop) override;
  bool IsPlaying(int voice) const override;
  void Advance(double dt) override;

  // The device channel a live voice sounds on, or -1 (none free, no PCM, no device).
  int ChannelOf(int voice) const;

 private:
  struct Voice {
    int id = 0;
    std::shared_ptr<const SoundClip> clip;
    bool loop = false;
    double elapsed = 0;  // seconds of game time into the clip; wraps when looping
    int channel = -1;
  };
  struct Chunk {
    std::shared_ptr<const SoundClip> clip;  // keeps the key alive
    std::vector<unsigned char> pcm;         // in the device's format; the chunk points into it
    Mix_Chunk* chunk = nullptr;
  };

  Voice* Find(int voice);
  const Voice* Find(int voice) const;
  Mix_Chunk* ChunkFor(const std::shared_ptr<const SoundClip>& clip);
  bool Owns(const Voice& v) const;
  void Halt(const Voice& v);

  bool open_ = false;
  std::string error_;
  int rate_ = 0, channels_ = 0;
  unsigned short format_ = 0;
  std::vector<Voice> voices_;
  std::vector<int> channelVoice_;  // the voice each device channel last started
  std::map<const SoundClip*, Chunk> chunks_;
  int nextId_ = 1;
};

}  // namespace hk
