#pragma once
// SEManager and SoundSet: effect cues named per object, played from animation clip events.
#include <string>
#include <vector>

#include "engine/reflect/ClassInfo.hpp"
#include "engine/scene/SceneBehaviour.hpp"

namespace hk {

// Up to five cues; SoundShotK plays soundName[K].
class SEManager : public SceneBehaviour {
  HK_BEHAVIOUR(SEManager, SceneBehaviour)

 public:
  static void Describe(ClassBuilder<SEManager>& c) {
    c.Doc("Plays its authored effect cues from clip events (SoundShot0 to SoundShot4)")
        .Heading("----- サウンド -----")
        .Field("soundName", &SEManager::soundName)
        .Cue("Audio/SE")
        .Method("SoundShot0", &SEManager::SoundShot0)
        .Method("SoundShot1", &SEManager::SoundShot1)
        .Method("SoundShot2", &SEManager::SoundShot2)
        .Method("SoundShot3", &SEManager::SoundShot3)
        .Method("SoundShot4", &SEManager::SoundShot4);
  }

  std::vector<std::string> soundName;

  void SoundShot0() { Shot(0); }
  void SoundShot1() { Shot(1); }
  void SoundShot2() { Shot(2); }
  void SoundShot3() { Shot(3); }
  void SoundShot4() { Shot(4); }

 private:
  void Shot(std::size_t k);
};

// One of its cues, chosen by soundNumber, played by SoundShot.
class SoundSet : public SceneBehaviour {
  HK_BEHAVIOUR(SoundSet, SceneBehaviour)

 public:
  static void Describe(ClassBuilder<SoundSet>& c) {
    c.Doc("Plays soundName[soundNumber] from a clip event (SoundShot)")
        .Heading("----- サウンド -----")
        .Field("soundNumber", &SoundSet::soundNumber)
        .Field("soundName", &SoundSet::soundName)
        .Cue("Audio/SE")
        .Method("SoundShot", &SoundSet::SoundShot);
  }

  int soundNumber = 0;
  std::vector<std::string> soundName;

  void SoundShot();
};

}  // namespace hk
