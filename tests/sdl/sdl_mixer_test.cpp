// The window's mixer on SDL's dummy audio driver: what the game asks of it follows game time
// exactly as the headless mixer does, whatever the sound card is doing.
#include <gtest/gtest.h>

#include <SDL_mixer.h>

#include <cmath>
#include <cstdlib>

#include "platform/headless/HeadlessMixer.hpp"
#include "platform/sdl/SdlMixer.hpp"

namespace hk {
namespace {

std::shared_ptr<const SoundClip> Tone(const char* name, double seconds, int rate = 22050) {
  auto c = std::make_shared<SoundClip>();
  c->name = name;
  c->duration = seconds;
  c->sampleRate = rate;
  c->channels = 1;
  const auto frames = static_cast<size_t>(seconds * rate);
  for (size_t i = 0; i < frames; ++i)
    c->pcm.push_back(static_cast<std::int16_t>(8000 * std::sin(i * 0.06)));
  return c;
}

class SdlMixerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Nothing is heard, nothing waits for a device; the default would try a real card.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    mixer_ = std::make_unique<SdlMixer>();
    ASSERT_TRUE(mixer_->Open()) << mixer_->Error();
  }
  std::unique_ptr<SdlMixer> mixer_;
};

TEST_F(SdlMixerTest, VoicesEndInTheSameFrameAsHeadless) {
  HeadlessMixer headless;
  const auto shortClip = Tone("short", 0.1), longClip = Tone("long", 0.3),
             empty = std::make_shared<const SoundClip>();
  struct Op {
    enum Kind { Play, PlayLoop, Stop, Unloop, Loop, Advance } kind;
    int clipOrVoice = 0;  // 0 short, 1 long, 2 a clip of no length; or the nth voice started
    double dt = 0;
  };
  const std::vector<Op> ops = {
      {Op::Play, 0},           {Op::Advance, 0, 0.025}, {Op::PlayLoop, 1},
      {Op::Advance, 0, 0.025}, {Op::Advance, 0, 0.025}, {Op::Advance, 0, 0.025},
      {Op::Play, 2},           {Op::Advance, 0, 0.025}, {Op::Advance, 0, 0.2},
      {Op::Unloop, 1},         {Op::Advance, 0, 0.025}, {Op::Play, 1},
      {Op::Loop, 3},           {Op::Advance, 0, 0.35},  {Op::Stop, 3},
      {Op::Advance, 0, 0.025}, {Op::Advance, 0, 0.3},
  };
  std::vector<int> sdlVoices, headlessVoices;
  const std::shared_ptr<const SoundClip> clips[] = {shortClip, longClip, empty};
  for (size_t i = 0; i < ops.size(); ++i) {
    const Op& op = ops[i];
    switch (op.kind) {
      case Op::Play:
      case Op::PlayLoop:
        sdlVoices.push_back(mixer_->Play(clips[op.clipOrVoice], 1, op.kind == Op::PlayLoop));
        headlessVoices.push_back(headless.Play(clips[op.clipOrVoice], 1, op.kind == Op::PlayLoop));
        break;
      case Op::Stop:
        mixer_->Stop(sdlVoices[op.clipOrVoice]);
        headless.Stop(headlessVoices[op.clipOrVoice]);
        break;
      case Op::Unloop:
      case Op::Loop:
        mixer_->SetLoop(sdlVoices[op.clipOrVoice], op.kind == Op::Loop);
        headless.SetLoop(headlessVoices[op.clipOrVoice], op.kind == Op::Loop);
        break;
      case Op::Advance:
        mixer_->Advance(op.dt);
        headless.Advance(op.dt);
        break;
    }
    for (size_t v = 0; v < sdlVoices.size(); ++v)
      EXPECT_EQ(mixer_->IsPlaying(sdlVoices[v]), headless.IsPlaying(headlessVoices[v]))
          << "voice " << v << " after step " << i;
  }
}

TEST_F(SdlMixerTest, AVoiceSoundsOnADeviceChannelAtItsVolume) {
  const int v = mixer_->Play(Tone("tone", 0.5), 0.5f, false);
  const int ch = mixer_->ChannelOf(v);
  ASSERT_GE(ch, 0);
  EXPECT_EQ(Mix_Volume(ch, -1), MIX_MAX_VOLUME / 2);
  // Mute: the sound manager sets the voice's volume to nothing and it plays on.
  mixer_->SetVolume(v, 0);
  EXPECT_EQ(Mix_Volume(ch, -1), 0);
  EXPECT_TRUE(Mix_Playing(ch));
  mixer_->Stop(v);
  EXPECT_FALSE(Mix_Playing(ch));
  EXPECT_EQ(mixer_->ChannelOf(v), -1);
  // A stale voice id changes nothing on the channel a newer voice took.
  const int w = mixer_->Play(Tone("tone2", 0.5), 1, false);
  mixer_->SetVolume(v, 0.1f);
  mixer_->Stop(v);
  ASSERT_GE(mixer_->ChannelOf(w), 0);
  EXPECT_EQ(Mix_Volume(mixer_->ChannelOf(w), -1), MIX_MAX_VOLUME);
  // A clip without samples keeps time but takes no channel.
  auto timed = std::make_shared<SoundClip>();
  timed->duration = 1;
  const int t = mixer_->Play(timed, 1, false);
  EXPECT_TRUE(mixer_->IsPlaying(t));
  EXPECT_EQ(mixer_->ChannelOf(t), -1);
}

}  // namespace
}  // namespace hk
