#pragma once
#include <memory>
#include <string>

namespace hk {

// An audio asset. duration is what the headless mixer plays it for.
struct SoundClip {
  std::string name;
  double duration = 0;
};

class AudioMixer {
 public:
  virtual ~AudioMixer() = default;
  // Game time passes; a real device mixer keeps its own clock and ignores this.
  virtual void Advance(double /*dt*/) {}
};

}  // namespace hk
