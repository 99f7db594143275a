// The clip-driven cue players. An entry past the end of the list is as silent as an empty one:
// the designer left that event nothing to play.
#include "audio/SoundCues.hpp"

#include "audio/SoundManager.hpp"

namespace hk {
namespace {

void PlayEntry(const std::vector<std::string>& names, long long k) {
  if (k < 0 || k >= static_cast<long long>(names.size()) || names[k].empty()) return;
  SoundManager::Instance()->PlaySe(names[k]);
}

}  // namespace

void SEManager::Shot(std::size_t k) {
  PlayEntry(soundName, static_cast<long long>(k));
}

void SoundSet::SoundShot() {
  PlayEntry(soundName, soundNumber);
}

}  // namespace hk
