// The sound manager: cues by name on the music channel and the five effect channels.
#include "audio/SoundManager.hpp"

#include "engine/platform/Platform.hpp"
#include "engine/scene/Scene.hpp"

namespace hk {

namespace {

// Plays music and effects by cue name: a name becomes an index through a table, and the index
// picks a clip to put on a channel. Init must run first, since it creates the channels, loads the
// clips and fills the tables. Callers get a Handle whose volume they may set or fade; OnUpdate
// multiplies it by the shared volume settings and writes the product to the channel, so a change
// is heard from the next update on.
constexpr const char* kSeFolder = "Audio/SE/";
constexpr const char* kBgmFolder = "Audio/BGM/";

void IndexByName(const std::vector<std::shared_ptr<const SoundClip>>& clips,
                 std::unordered_map<std::string, int>& table) {
  // A later clip of the same name wins.
  for (size_t i = 0; i < clips.size(); ++i)
    if (clips[i]) table[clips[i]->name] = static_cast<int>(i);
}

}  // namespace

void SoundManager::Handle::ResetParams() {
  volume = 1;
  fadeSpeed = 1;
  frame = 0;
}

void SoundManager::Handle::FadeIn() {
  if (auto manager = SoundManager::Instance()) manager->StartRoutine(manager->FadeCol(*this, 1));
}

void SoundManager::Handle::FadeOut() {
  if (auto manager = SoundManager::Instance()) manager->StartRoutine(manager->FadeCol(*this, -1));
}

// Moves the volume by fadeSpeed per unit of DeltaTime, one step a frame, and clamps the overshoot
// to exactly 0 or 1. At speed 1 and a DeltaTime of 0.025 a full fade takes about 40 steps. A fade
// in on a handle already at 1 ends at once, so lower the volume first. The handle is held by
// reference and must outlive the routine.
Routine SoundManager::FadeCol(Handle& handle, float direction) {
  for (;;) {
    const bool going = direction > 0 ? handle.volume < 1 : handle.volume > 0;
    if (!going) {
      handle.volume = direction > 0 ? 1.f : 0.f;
      co_return;
    }
    handle.volume += direction * static_cast<float>(GetScene().DeltaTime()) * handle.fadeSpeed;
    co_await NextFrame();
  }
}

void SoundManager::Init() {
  if (Instance().Get() != this) {
    // A stray manager on the sound object goes; the object and the live one stay.
    SetEnabled(false);
    GetScene().DestroyBehaviour(this);
    return;
  }
  // A repeated call would add a second set of channels and handles.
  if (initialized_) return;
  initialized_ = true;

  bgmSource = &Object().AddBehaviour<AudioChannel>();
  bgmSource->SetLoop(true);
  for (int i = 0; i < cNumChannel; ++i) {
    seSources[i] = &Object().AddBehaviour<AudioChannel>();
    // Each handle is allocated on its own, so pointers given to callers and running fades stay
    // valid when the vector grows.
    seHandles.emplace_back(std::make_unique<Handle>(), seSources[i]);
  }

  Platform& platform = GetScene().GetPlatform();
  seClips = platform.LoadAllClips(kSeFolder);
  bgmClips = platform.LoadAllClips(kBgmFolder);
  IndexByName(seClips, seIndexes);
  IndexByName(bgmClips, bgmIndexes);
}

void SoundManager::OnUpdate() {
  if (bgmSource) {
    bgmSource->SetMute(volume.mute);
    bgmSource->SetVolume(volume.bgm * bgmHandle.volume);
  }
  for (auto& channel : seSources)
    if (channel) channel->SetMute(volume.mute);
  for (auto& [handle, channel] : seHandles)
    if (channel) channel->SetVolume(volume.se * handle->volume);
}

std::int64_t SoundManager::ThisFrame() {
  // The engine's count, not one of our own: a count stepped in our per-frame step would give
  // the clicks, start steps and triggers before it the previous frame's number.
  frameCounter = GetScene().FrameCount();
  return frameCounter;
}

// An unknown name is logged and gives -1, which the index overloads of PlayBgm and PlaySe turn
// into a null handle.
int SoundManager::CueIndex(const std::unordered_map<std::string, int>& table,
                           const std::string& name, const char* folder) {
  auto it = table.find(name);
  if (it != table.end()) return it->second;
  GetScene().LogError("SoundManager: no clip \"" + name + "\" in " + folder);
  return -1;
}

int SoundManager::GetSeIndex(const std::string& name) {
  return CueIndex(seIndexes, name, kSeFolder);
}

int SoundManager::GetBgmIndex(const std::string& name) {
  return CueIndex(bgmIndexes, name, kBgmFolder);
}

SoundManager::Handle* SoundManager::PlayBgm(const std::string& name) {
  return PlayBgm(GetBgmIndex(name));
}

SoundManager::Handle* SoundManager::PlayBgm(int index) {
  if (index < 0 || index >= static_cast<int>(bgmClips.size()) || !bgmSource) return nullptr;
  const auto& clip = bgmClips[index];
  // Asking for the track already set neither restarts it nor resets its volume, so a faded track
  // stays faded.
  if (bgmSource->Clip() == clip) return &bgmHandle;
  bgmSource->Stop();
  bgmSource->SetClip(clip);
  bgmSource->Play();
  bgmHandle.ResetParams();
  bgmHandle.frame = ThisFrame();
  GetScene().Events().Emit("bgm", {{"name", clip->name}});
  return &bgmHandle;
}

void SoundManager::StopBgm() {
  if (!bgmSource) return;
  bgmSource->Stop();
  // Clearing the clip lets the same track be started again; otherwise PlayBgm would take it as
  // already set and return early.
  bgmSource->SetClip(nullptr);
}

bool SoundManager::IsBgmPlaying() const {
  return bgmSource && bgmSource->IsPlaying();
}

SoundManager::Handle* SoundManager::PlaySe(const std::string& name) {
  return PlaySe(GetSeIndex(name));
}

SoundManager::Handle* SoundManager::PlaySe(int index) {
  if (index < 0 || index >= static_cast<int>(seClips.size())) return nullptr;
  const auto& clip = seClips[index];
  const std::int64_t frame = ThisFrame();
  // The same clip asked for twice in one frame shares one channel, so it neither sounds doubled
  // nor uses up a second one.
  for (auto& [handle, channel] : seHandles)
    if (channel && channel->Clip() == clip && handle->frame == frame) return handle.get();
  for (auto& [handle, channel] : seHandles) {
    // Takes the first idle channel. When all are busy the cue is dropped and the caller gets null;
    // nothing playing is cut off.
    if (!channel || channel->IsPlaying()) continue;
    handle->ResetParams();
    channel->SetClip(clip);
    channel->Play();
    // Must follow ResetParams, which sets the frame back to 0, or the same-frame check above would
    // miss this cue.
    handle->frame = frame;
    if (channel->IsPlaying()) GetScene().Events().Emit("se", {{"name", clip->name}});
    return handle.get();
  }
  return nullptr;
}

void SoundManager::StopSe() {
  for (auto& channel : seSources) {
    if (!channel) continue;
    channel->Stop();
    channel->SetClip(nullptr);
  }
}

// Here sound is true while the sound is off. From false, a call sets it to true, mutes, puts the
// effect volume at 0 and shows picture 0; the next call unmutes, sets effects to 0.3 whatever they
// were before, and shows picture 1. The music volume is left alone, as the mute flag silences that
// channel too.
void SoundManager::SoundMuteSet() {
  const bool wasOff = sound;
  sound = !sound;
  const size_t picture = wasOff ? 1 : 0;
  volume.mute = !wasOff;
  volume.se = wasOff ? 0.3f : 0.f;
  if (soundObj && picture < soundImage.size()) soundObj->sprite = soundImage[picture];
}

}  // namespace hk
