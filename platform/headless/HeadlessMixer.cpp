// The simulated mixer: voices end when their clip's time has passed.
#include "platform/headless/HeadlessMixer.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/base/Time.hpp"

namespace hk {

namespace {

// Keeps the simulated voices in a list where being present means playing: Play adds one, the
// setters change it by id, and Stop or Advance takes it out, after which its id is ignored.
float ClampVolume(float v) {
  // NaN fails both comparisons and becomes 0.
  return v > 1 ? 1.f : (v >= 0 ? v : 0.f);
}

}  // namespace

int HeadlessMixer::Play(std::shared_ptr<const SoundClip> clip, float volume, bool loop) {
  // Ids start at 1, so 0 never names a voice.
  if (!clip) return 0;
  const int id = nextId_++;
  volume = ClampVolume(volume);
  // Logged first, because the next line moves clip away.
  started_.push_back({id, clip->name, volume, loop});
  voices_.push_back({id, std::move(clip), volume, loop, 0});
  return id;
}

void HeadlessMixer::Stop(int voice) {
  std::erase_if(voices_, [voice](const Voice& v) { return v.id == voice; });
}

void HeadlessMixer::SetVolume(int voice, float volume) {
  if (Voice* v = FindMutable(voice)) v->volume = ClampVolume(volume);
}

void HeadlessMixer::SetLoop(int voice, bool loop) {
  if (Voice* v = FindMutable(voice)) v->loop = loop;
}

bool HeadlessMixer::IsPlaying(int voice) const {
  return Find(voice) != nullptr;
}

void HeadlessMixer::Advance(double dt) {
  AdvanceVoices(voices_, dt);
}

const HeadlessMixer::Voice* HeadlessMixer::Find(int voice) const {
  for (const Voice& v : voices_)
    if (v.id == voice) return &v;
  return nullptr;
}

HeadlessMixer::Voice* HeadlessMixer::FindMutable(int voice) {
  // Casting const away is allowed because this object is not const here.
  return const_cast<Voice*>(std::as_const(*this).Find(voice));
}

}  // namespace hk
