// The music channel and five effect channels on SDL2_mixer.
#include "platform/sdl/SdlMixer.hpp"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "engine/base/Time.hpp"

namespace hk {

namespace {

// Enough for the music, the five effect channels and the tails of stopped-over sounds.
constexpr int kDeviceChannels = 16;

// Maps 0..1 to SDL_mixer's scale, so 0.5 gives 64 of 128. The negated test also turns NaN into
// silence.
int MixVolume(float v) {
  if (!(v > 0)) return 0;
  if (v >= 1) return MIX_MAX_VOLUME;
  return static_cast<int>(std::lround(v * MIX_MAX_VOLUME));
}

}  // namespace

SdlMixer::SdlMixer() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    error_ = std::string("no audio: ").append(SDL_GetError());
    return;
  }
  // The rate the game's music and effects are made at: they play unconverted.
  if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
    error_ = std::string("no audio: ").append(Mix_GetError());
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return;
  }
  // The device may have opened with another rate or channel count than asked for; ChunkFor
  // converts to what is read here.
  int channels = 0;
  Mix_QuerySpec(&rate_, &format_, &channels);
  channels_ = channels;
  Mix_AllocateChannels(kDeviceChannels);
  channelVoice_.assign(kDeviceChannels, 0);
  open_ = true;
}

// Without an open device the constructor has already undone its own setup. Otherwise channels halt
// first, since they read the chunks, and chunks are freed before the mixer closes.
SdlMixer::~SdlMixer() {
  if (!open_) return;
  Mix_HaltChannel(-1);
  for (auto& [key, c] : chunks_) Mix_FreeChunk(c.chunk);
  chunks_.clear();
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// Converts a clip on its first play and finds it by address afterwards. The entry holds the clip,
// so that address cannot be reused by another one. Failures are stored too, with a null chunk, so
// a bad clip is not converted again at each play.
Mix_Chunk* SdlMixer::ChunkFor(const std::shared_ptr<const SoundClip>& clip) {
  if (auto it = chunks_.find(clip.get()); it != chunks_.end()) return it->second.chunk;
  Chunk c;
  c.clip = clip;
  SDL_AudioCVT cvt;
  if (SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, static_cast<Uint8>(clip->channels), clip->sampleRate,
                        format_, static_cast<Uint8>(channels_), rate_) < 0) {
    error_ = clip->name + ": cannot convert for the audio device: " + SDL_GetError();
    chunks_.emplace(clip.get(), std::move(c));
    return nullptr;
  }
  const size_t bytes = clip->pcm.size() * sizeof(std::int16_t);
  // SDL_ConvertAudio works in place, so the buffer needs room for the largest intermediate size,
  // len_mult times the source.
  c.pcm.resize(bytes * static_cast<size_t>(std::max(cvt.len_mult, 1)));
  std::memcpy(c.pcm.data(), clip->pcm.data(), bytes);
  if (cvt.needed) {
    cvt.len = static_cast<int>(bytes);
    cvt.buf = c.pcm.data();
    if (SDL_ConvertAudio(&cvt) != 0) {
      error_ = clip->name + ": cannot convert for the audio device: " + SDL_GetError();
      chunks_.emplace(clip.get(), Chunk{clip, {}, nullptr});
      return nullptr;
    }
    c.pcm.resize(static_cast<size_t>(cvt.len_cvt));
  } else {
    c.pcm.resize(bytes);
  }
  // The chunk points into c.pcm without copying it. Moving the vector into the map keeps the same
  // heap buffer, so the pointer stays valid.
  c.chunk = Mix_QuickLoad_RAW(c.pcm.data(), static_cast<Uint32>(c.pcm.size()));
  Mix_Chunk* chunk = c.chunk;
  chunks_.emplace(clip.get(), std::move(c));
  return chunk;
}

// Returns 0 for no clip, which no voice has as its id because ids start at 1. A voice that gets no
// channel is still recorded, with channel -1, so it keeps game time.
int SdlMixer::Play(std::shared_ptr<const SoundClip> clip, float volume, bool loop) {
  if (!clip) return 0;
  Voice v;
  v.id = nextId_++;
  v.clip = clip;
  v.loop = loop;
  if (open_ && clip->HasPcm()) {
    if (Mix_Chunk* chunk = ChunkFor(clip)) {
      for (int ch = 0; ch < kDeviceChannels; ++ch) {
        if (Mix_Playing(ch)) continue;
        // The volume first: not a moment at full loudness.
        Mix_Volume(ch, MixVolume(volume));
        if (Mix_PlayChannel(ch, chunk, loop ? -1 : 0) == ch) {
          channelVoice_[ch] = v.id;
          v.channel = ch;
        }
        break;
      }
    }
  }
  voices_.push_back(std::move(v));
  return voices_.back().id;
}

// A sound can end on the card while its voice lives on, and the channel may then go to another. If
// voice 7 starts on the channel voice 3 had, voice 3 no longer owns it and cannot halt it or
// change its volume.
bool SdlMixer::Owns(const Voice& v) const {
  return v.channel >= 0 && channelVoice_[v.channel] == v.id;
}

void SdlMixer::Halt(const Voice& v) {
  if (Owns(v)) Mix_HaltChannel(v.channel);
}

void SdlMixer::Stop(int voice) {
  if (Voice* v = Find(voice)) Halt(*v);
  std::erase_if(voices_, [voice](const Voice& v) { return v.id == voice; });
}

void SdlMixer::SetVolume(int voice, float volume) {
  if (Voice* v = Find(voice); v && Owns(*v)) Mix_Volume(v->channel, MixVolume(volume));
}

void SdlMixer::SetLoop(int voice, bool loop) {
  Voice* v = Find(voice);
  if (!v || v->loop == loop) return;
  v->loop = loop;
  // The card is looping without end, so it is told when to stop: a 2 s clip at 1.5 s expires in
  // 500 ms. At least 1 ms, because zero or less would remove the expiry.
  if (!loop && Owns(*v) && v->clip->duration > 0) {
    const double left = v->clip->duration - v->elapsed;
    Mix_ExpireChannel(v->channel, std::max(1, static_cast<int>(std::lround(left * 1000))));
  }
}

bool SdlMixer::IsPlaying(int voice) const {
  return Find(voice) != nullptr;
}

// Game time as every mixer keeps it (AdvanceVoices).
void SdlMixer::Advance(double dt) {
  // An ended voice's sound is left to ring out on the card: game time and the card's clock
  // differ by the device's latency, and cutting would clip the tail.
  AdvanceVoices(voices_, dt);
}

int SdlMixer::ChannelOf(int voice) const {
  const Voice* v = Find(voice);
  return v && Owns(*v) ? v->channel : -1;
}

SdlMixer::Voice* SdlMixer::Find(int voice) {
  return const_cast<Voice*>(std::as_const(*this).Find(voice));
}

const SdlMixer::Voice* SdlMixer::Find(int voice) const {
  for (const Voice& v : voices_)
    if (v.id == voice) return &v;
  return nullptr;
}

}  // namespace hk
