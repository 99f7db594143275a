#pragma once
// The sound manager's master settings: music and effect volume, mute.
#include "engine/reflect/Fields.hpp"

namespace hk {

// The master settings of the sound manager: music and effects volume, and mute.
struct SoundVolume {
  float bgm = 0.5f;
  float se = 0.5f;
  bool mute = false;

  void Reset();

  static void Describe(RecordBuilder<SoundVolume>& r) {
    r.Name("SoundVolume")
        .Field("bgm", &SoundVolume::bgm)
        .Field("se", &SoundVolume::se)
        .Field("mute", &SoundVolume::mute);
  }
};

}  // namespace hk
