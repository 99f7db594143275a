// The sound channel component on the platform's mixer.
#include "engine/audio/Audio.hpp"

#include <utility>

#include "engine/platform/Platform.hpp"
#include "engine/scene/Scene.hpp"
#include "engine/scene/SceneObject.hpp"

namespace hk {

AudioChannel::~AudioChannel() {
  // Only the remembered mixer: the scene may already be going away, the platform is not.
  if (mixer_ && voice_ != 0) mixer_->Stop(voice_);
}

void AudioChannel::SetClip(std::shared_ptr<const SoundClip> clip) {
  if (clip == clip_) return;
  Stop();
  clip_ = std::move(clip);
}

void AudioChannel::SetVolume(float volume) {
  volume_ = volume > 1 ? 1.f : (volume >= 0 ? volume : 0.f);  // NaN counts as silence
  if (mixer_ && voice_ != 0) mixer_->SetVolume(voice_, VoiceVolume());
}

void AudioChannel::SetLoop(bool loop) {
  loop_ = loop;
  if (mixer_ && voice_ != 0) mixer_->SetLoop(voice_, loop_);
}

void AudioChannel::SetMute(bool mute) {
  mute_ = mute;
  if (mixer_ && voice_ != 0) mixer_->SetVolume(voice_, VoiceVolume());
}

void AudioChannel::Play() {
  Stop();
  if (!clip_ || !Object().ActiveInHierarchy()) return;
  mixer_ = &GetScene().GetPlatform().Mixer();
  voice_ = mixer_->Play(clip_, VoiceVolume(), loop_);
}

void AudioChannel::Stop() {
  if (mixer_ && voice_ != 0) mixer_->Stop(voice_);
  voice_ = 0;
}

bool AudioChannel::IsPlaying() const {
  return mixer_ && voice_ != 0 && mixer_->IsPlaying(voice_);
}

void AudioChannel::OnDeactivated() {
  Stop();
}

}  // namespace hk
