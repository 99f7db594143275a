// The sound manager's master settings and their defaults.
#include "audio/SoundVolume.hpp"

namespace hk {

void SoundVolume::Reset() {
  bgm = 1;
  se = 1;
  mute = false;
}

}  // namespace hk
