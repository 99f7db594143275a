/*
 * Exercises sound at three levels: the headless mixer by itself, audio channels that drive that
 * mixer from inside a scene, and the loading of WAV and Ogg Vorbis files. Time comes from fixed
 * steps handed to Advance or RunFrame, so the tests can state lengths as exact frame counts. The
 * channel tests act on an AudioChannel, then read the outcome from the mixer behind the scene's
 * platform. The file tests build their input byte by byte, write it to a temporary folder and
 * compare the loaded clip, or the text of the error, with what those bytes call for.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/audio/Audio.hpp"
#include "engine/scene/Scene.hpp"
#include "engine/audio/SoundFile.hpp"
#include "platform/headless/HeadlessMixer.hpp"
#include "platform/headless/HeadlessPlatform.hpp"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// Seconds per frame. The clip lengths below are chosen against it: 0.1 s is 4 frames, 0.05 s is 2.
constexpr double kDt = 0.025;

// Makes a clip with a name and a length but no samples, which is enough wherever only timing and
// bookkeeping are checked.
std::shared_ptr<const hk::SoundClip> Clip(std::string name, double duration) {
  auto c = std::make_shared<hk::SoundClip>();
  c->name = std::move(name);
  c->duration = duration;
  return c;
}

// ----- the headless mixer

// Frames during which a voice started in frame 0 is heard, Advance coming first in a frame as
// it does in Scene::RunFrame.
int FramesHeard(hk::HeadlessMixer& mixer, double duration) {
  const int voice = mixer.Play(Clip("c", duration), 1, false);
  int frames = 0;
  // Playing is tested before the clock moves, so the frame in which the voice starts counts as
  // heard. The cap turns a voice that never ends into a wrong count instead of a hang.
  while (mixer.IsPlaying(voice) && frames < 1000) {
    ++frames;
    mixer.Advance(kDt);
  }
  return frames;
}

TEST(HeadlessMixer, VoicePlaysForExactlyItsDuration) {
  struct Case {
    double duration;
    int frames;
  };
  // A part frame rounds up: 0.11 s is 4.4 steps, so the voice is heard in 5 frames. A clip of no
  // length is still heard in the frame that starts it. The 1.0 s case adds 0.025 forty times, so
  // rounding in the sum must not buy a 41st frame.
  const Case cases[] = {{0.1, 4}, {0.025, 1}, {0.11, 5}, {1.0, 40}, {0.0, 1}};
  for (const Case& c : cases) {
    hk::HeadlessMixer mixer;
    EXPECT_EQ(FramesHeard(mixer, c.duration), c.frames) << "clip of " << c.duration << " s";
    EXPECT_EQ(mixer.LiveVoices(), 0);
  }
}

TEST(HeadlessMixer, LoopingVoiceNeverStopsUntilToldTo) {
  hk::HeadlessMixer mixer;
  const int looping = mixer.Play(Clip("bgm", 0.1), 0.5f, true);
  // A loop of no length has no period to wrap by, yet it must neither end nor hang the mixer.
  const int silentLoop = mixer.Play(Clip("empty", 0), 1, true);
  // 1000 steps make 25 s, or 250 passes of the 0.1 s clip. The check on elapsed below shows that
  // the position wraps within the clip and does not keep growing.
  for (int i = 0; i < 1000; ++i) mixer.Advance(kDt);
  ASSERT_TRUE(mixer.IsPlaying(looping));
  EXPECT_TRUE(mixer.IsPlaying(silentLoop));
  EXPECT_LT(mixer.Find(looping)->elapsed, 0.1);

  // Unlooped, it plays out the pass it is in and no more.
  mixer.Advance(0.04);
  mixer.SetLoop(looping, false);
  // The voice stands at about 0.04 s when looping is switched off. This step takes it to 0.09 s,
  // still inside the clip, and the next 0.01 s reaches the end.
  mixer.Advance(0.05);
  EXPECT_TRUE(mixer.IsPlaying(looping));
  mixer.Advance(0.01);
  EXPECT_FALSE(mixer.IsPlaying(looping));
}

TEST(HeadlessMixer, VoicesAreRecordedAndIdsNeverReused) {
  hk::HeadlessMixer mixer;
  // Id 0 means that no voice was started. This call also leaves no entry in the record, which
  // holds just three voices at the end of the test.
  EXPECT_EQ(mixer.Play(nullptr, 1, false), 0);
  const int a = mixer.Play(Clip("a", 0.05), 0.25f, false);
  const int b = mixer.Play(Clip("b", 1), 3.f, true);
  EXPECT_GT(a, 0);
  EXPECT_EQ(mixer.LiveVoices(), 2);
  // Exactly the length of "a", so that voice ends here while the looping "b" goes on. The voice
  // started next must get a fresh id, or a caller still holding the old one would control the
  // wrong sound.
  mixer.Advance(0.05);
  EXPECT_FALSE(mixer.IsPlaying(a));
  const int c = mixer.Play(Clip("c", 1), 1, false);
  EXPECT_NE(c, a);
  EXPECT_NE(c, b);

  // A stale id touches nothing.
  mixer.Stop(a);
  mixer.SetVolume(a, 0);
  EXPECT_EQ(mixer.LiveVoices(), 2);
  mixer.SetVolume(c, 0.5f);
  EXPECT_FLOAT_EQ(mixer.Find(c)->volume, 0.5f);
  mixer.Stop(b);
  EXPECT_FALSE(mixer.IsPlaying(b));
  EXPECT_EQ(mixer.LiveVoices(), 1);

  // The record keeps voices in the order they were started, including those that have ended or
  // been stopped: "a" and "b" are both gone by now and still listed.
  const auto& started = mixer.StartedVoices();
  ASSERT_EQ(started.size(), 3u);
  EXPECT_EQ(started[0].clip, "a");
  EXPECT_FLOAT_EQ(started[0].volume, 0.25f);
  EXPECT_FALSE(started[0].loop);
  EXPECT_EQ(started[1].clip, "b");
  EXPECT_FLOAT_EQ(started[1].volume, 1.f);  // clamped
  EXPECT_TRUE(started[1].loop);
  EXPECT_EQ(started[2].id, c);
}

// ----- the channel

class SoundPlatform : public hk::HeadlessPlatform {
 public:
  hk::HeadlessMixer& Mixer() override { return mixer; }
  hk::HeadlessMixer mixer;
};

// Member order matters here. The scene is built on the platform, and the references below point
// into both. Destruction runs in reverse, so the scene and its channels go first, while the mixer
// that holds their voices still exists.
class AudioChannelTest : public ::testing::Test {
 protected:
  SoundPlatform platform;
  hk::Scene scene{platform};
  hk::HeadlessMixer& mixer = platform.mixer;
  hk::SceneObject& object = scene.CreateObject("SoundManager");
  hk::AudioChannel& channel = object.AddBehaviour<hk::AudioChannel>();
  // Four frames long at kDt.
  std::shared_ptr<const hk::SoundClip> se = Clip("Enter", 0.1);

  // Frames run until the channel falls silent.
  int FramesUntilSilent() {
    int frames = 0;
    while (channel.IsPlaying() && frames < 1000) {
      ++frames;
      scene.RunFrame(kDt);
    }
    return frames;
  }
};

TEST_F(AudioChannelTest, PlayRestartsTheClipAndStopEndsIt) {
  channel.Play();  // no clip: nothing to play
  EXPECT_FALSE(channel.IsPlaying());
  EXPECT_EQ(mixer.StartedVoices().size(), 0u);

  channel.SetClip(se);
  channel.Play();
  scene.RunFrame(kDt);
  scene.RunFrame(kDt);
  // Played again halfway through. The channel replaces its voice: two starts are on record but one
  // voice is live, so a channel does not overlap with itself.
  channel.Play();
  EXPECT_EQ(mixer.LiveVoices(), 1);
  ASSERT_EQ(mixer.StartedVoices().size(), 2u);
  // From the beginning again: the whole 0.1 s, not the 0.05 s left of the first start.
  EXPECT_EQ(FramesUntilSilent(), 4);

  channel.Play();
  scene.RunFrame(kDt);
  channel.Stop();
  EXPECT_FALSE(channel.IsPlaying());
  EXPECT_EQ(mixer.LiveVoices(), 0);
  channel.Stop();  // stopping a silent channel is harmless
}

TEST_F(AudioChannelTest, VolumeMuteAndLoopReachAPlayingVoice) {
  channel.SetClip(se);
  channel.SetLoop(true);
  channel.SetVolume(0.5f);
  channel.Play();
  // Setters are followed through the voice's id, to show that they act on the voice already
  // playing and do not start another.
  const int voice = mixer.StartedVoices().back().id;
  EXPECT_FLOAT_EQ(mixer.StartedVoices().back().volume, 0.5f);
  EXPECT_TRUE(mixer.StartedVoices().back().loop);

  channel.SetVolume(0.8f);
  EXPECT_FLOAT_EQ(mixer.Find(voice)->volume, 0.8f);
  scene.RunFrame(kDt);
  channel.SetMute(true);
  EXPECT_FLOAT_EQ(mixer.Find(voice)->volume, 0.f);
  // Mute and volume are separate state. The 0.3 set here must not reach the voice until the mute
  // is lifted, and must then come back without being set again.
  channel.SetVolume(0.3f);  // remembered, still silent
  EXPECT_FLOAT_EQ(mixer.Find(voice)->volume, 0.f);
  scene.RunFrame(kDt);
  EXPECT_TRUE(channel.IsPlaying());
  EXPECT_NEAR(mixer.Find(voice)->elapsed, 2 * kDt, 1e-9);  // muted voices keep time
  channel.SetMute(false);
  EXPECT_FLOAT_EQ(mixer.Find(voice)->volume, 0.3f);

  // Volume is kept within 0 to 1, and the getter returns the clamped value, not the one passed in.
  channel.SetVolume(7);
  EXPECT_FLOAT_EQ(channel.Volume(), 1.f);
  channel.SetVolume(-1);
  EXPECT_FLOAT_EQ(channel.Volume(), 0.f);

  channel.SetLoop(false);
  EXPECT_FALSE(mixer.Find(voice)->loop);
  // Two frames have used 0.05 s of the 0.1 s clip, so two more finish it. Muting did not stretch
  // the pass.
  EXPECT_EQ(FramesUntilSilent(), 2);  // the rest of its one pass

  // A muted start is silent from its first frame.
  channel.SetMute(true);
  channel.Play();
  EXPECT_FLOAT_EQ(mixer.StartedVoices().back().volume, 0.f);
}

// Setting the clip that is already in place leaves the voice alone. A different clip stops the old
// voice but does not start the new one; that takes another Play.
TEST_F(AudioChannelTest, ChangingTheClipStopsTheOldOne) {
  channel.SetClip(se);
  channel.Play();
  channel.SetClip(se);  // the same clip: plays on
  EXPECT_TRUE(channel.IsPlaying());
  channel.SetClip(Clip("Item", 0.2));
  EXPECT_FALSE(channel.IsPlaying());
  EXPECT_EQ(mixer.LiveVoices(), 0);
  channel.Play();
  EXPECT_EQ(mixer.StartedVoices().back().clip, "Item");
}

TEST_F(AudioChannelTest, DeactivationStopsAndInactiveChannelsStaySilent) {
  // Parent and child each get a looping channel, so a voice that disappears in this test was
  // stopped by deactivation and did not just run out.
  hk::SceneObject& child = scene.CreateObject("Child", &object);
  auto& inner = child.AddBehaviour<hk::AudioChannel>();
  inner.SetClip(se);
  inner.SetLoop(true);
  channel.SetClip(se);
  channel.SetLoop(true);
  channel.Play();
  inner.Play();
  EXPECT_EQ(mixer.LiveVoices(), 2);

  child.SetActive(false);
  EXPECT_FALSE(inner.IsPlaying());
  EXPECT_TRUE(channel.IsPlaying());
  // Play on an inactive object is ignored and is not held back for later: the channel needs a new
  // Play after reactivation, as below.
  inner.Play();
  EXPECT_FALSE(inner.IsPlaying());

  child.SetActive(true);
  inner.Play();
  object.SetActive(false);  // the parent takes the child's channel with it
  EXPECT_EQ(mixer.LiveVoices(), 0);
  object.SetActive(true);
  EXPECT_FALSE(channel.IsPlaying());  // reactivating does not resume
}

TEST_F(AudioChannelTest, DestroyedChannelsFallSilentAtTheEndOfTheFrame) {
  hk::SceneObject& other = scene.CreateObject("Other");
  auto& doomed = other.AddBehaviour<hk::AudioChannel>();
  doomed.SetClip(se);
  doomed.SetLoop(true);
  doomed.Play();
  // Destroy takes effect during the next RunFrame, not at once, so the voice is still live on the
  // following line. It loops, so it could not have ended by itself.
  scene.Destroy(&other);
  EXPECT_EQ(mixer.LiveVoices(), 1);
  scene.RunFrame(kDt);
  EXPECT_EQ(mixer.LiveVoices(), 0);

  // A scene that goes away while a channel plays leaves no voice behind.
  {
    // Shares the platform, and so the mixer, with the fixture's scene. The one live voice counted
    // below belongs to this scene, as the earlier one has already gone.
    hk::Scene second(platform);
    auto& c = second.CreateObject("Music").AddBehaviour<hk::AudioChannel>();
    c.SetClip(se);
    c.SetLoop(true);
    c.Play();
    second.RunFrame(kDt);
    EXPECT_EQ(mixer.LiveVoices(), 1);
  }
  EXPECT_EQ(mixer.LiveVoices(), 0);
}

// ----- sound files

void Put16(Bytes& b, unsigned v) {
  b.push_back(static_cast<uint8_t>(v));
  b.push_back(static_cast<uint8_t>(v >> 8));
}
// Low half first, which with Put16 gives full little-endian order: 0x12345678 becomes 78 56 34 12.
void Put32(Bytes& b, uint32_t v) {
  Put16(b, v & 0xffff);
  Put16(b, v >> 16);
}
void PutTag(Bytes& b, const char* tag) {
  // Byte by byte: g++ 12 at -O2 misreads a range insert here as an overflow.
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(tag[i]));
}
// The size field counts the body alone, while the padding byte that keeps chunks on even offsets
// is left out. A body of 3 bytes declares 3 and takes 12 bytes with its header.
void PutChunk(Bytes& b, const char* tag, const Bytes& body) {
  PutTag(b, tag);
  Put32(b, static_cast<uint32_t>(body.size()));
  b.insert(b.end(), body.begin(), body.end());
  if (body.size() & 1) b.push_back(0);
}

// Describes a WAV file to build; the defaults give 16-bit mono PCM at 8 kHz. Keep the field order,
// since the folder test fills this struct by position.
struct WavSpec {
  unsigned tag = 1;  // 1 PCM, 3 float, 0xFFFE extensible (PCM inside)
  unsigned channels = 1;
  uint32_t rate = 8000;
  unsigned bits = 16;
  Bytes samples;
  Bytes before;  // chunks ahead of fmt
};

// Builds the body of the fmt chunk from the spec without checking it, so a test can also describe
// a format that the loader must refuse.
Bytes Fmt(const WavSpec& s) {
  Bytes f;
  Put16(f, s.tag);
  Put16(f, s.channels);
  Put32(f, s.rate);
  // Bytes per second, then bytes per frame on the next line. For 24-bit stereo at 44100 Hz these
  // are 264600 and 6.
  Put32(f, s.rate * s.channels * s.bits / 8);
  Put16(f, s.channels * s.bits / 8);
  Put16(f, s.bits);
  if (s.tag == 0xFFFE) {
    // Counts the extension bytes that follow: 2 for the bit count, 4 for the zero field and 16 for
    // the GUID.
    Put16(f, 22);
    Put16(f, s.bits);
    Put32(f, 0);
    const uint8_t pcmGuid[16] = {1, 0, 0, 0, 0, 0, 0x10, 0, 0x80, 0, 0, 0xAA, 0, 0x38, 0x9B, 0x71};
    f.insert(f.end(), pcmGuid, pcmGuid + 16);
  }
  return f;
}

Bytes Riff(const Bytes& chunks) {
  Bytes b;
  PutTag(b, "RIFF");
  // The size covers the WAVE tag and the chunks but not the 8 bytes before it. The first chunk
  // therefore starts at byte 12, the offset named in one of the expected errors.
  Put32(b, static_cast<uint32_t>(4 + chunks.size()));
  PutTag(b, "WAVE");
  b.insert(b.end(), chunks.begin(), chunks.end());
  return b;
}

// Puts the chunks in s.before ahead of fmt. They are copied in raw, so they need their own headers
// and may be malformed on purpose.
Bytes Wav(const WavSpec& s) {
  Bytes chunks = s.before;
  PutChunk(chunks, "fmt ", Fmt(s));
  PutChunk(chunks, "data", s.samples);
  return Riff(chunks);
}

// Repeats the listed values in turn until there are repeatTo of them, or writes the list once if
// that is longer. repeatTo counts values, not bytes or frames. The list must not be empty if
// repeatTo is above 0, because the index is taken modulo its size. Negative values go out as two's
// complement: -1000 becomes 0xFC18.
Bytes Int16s(std::initializer_list<int> values, size_t repeatTo = 0) {
  Bytes b;
  for (size_t i = 0; i < std::max(values.size(), repeatTo); ++i)
    Put16(b, static_cast<uint16_t>(values.begin()[i % values.size()]));
  return b;
}

// Unlike Int16s, writes exactly repeatTo values, even if the list is longer.
Bytes Floats(std::initializer_list<float> values, size_t repeatTo) {
  Bytes b;
  for (size_t i = 0; i < repeatTo; ++i) {
    uint32_t raw;
    const float f = values.begin()[i % values.size()];
    // Copies the bit pattern of the float. Reading it through a cast pointer would break the
    // aliasing rules.
    std::memcpy(&raw, &f, 4);
    Put32(b, raw);
  }
  return b;
}

// Each character adds 6 bits, and a byte is taken off the top as soon as 8 are waiting. "TWFu"
// gives "Man": the count goes 6, 12, 10, 8, with a byte out after the second, third and fourth
// characters. Characters outside the alphabet, the closing = signs among them, are skipped, and
// leftover bits are dropped.
Bytes Base64(const std::string& text) {
  auto value = [](char c) -> int {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
  };
  Bytes out;
  uint32_t acc = 0;
  int bits = 0;
  for (char c : text) {
    const int v = value(c);
    if (v < 0) continue;
    acc = (acc << 6) | static_cast<uint32_t>(v);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      // Bits already written stay in acc above the wanted ones. The cast cuts them off here, and
      // further shifts push them out of the 32 bits.
      out.push_back(static_cast<uint8_t>(acc >> bits));
    }
  }
  return out;
}

// 0.05 s of Ogg Vorbis, 8 kHz stereo: 440 Hz on the left, 660 Hz on the right (400 frames).
const char kStereoVorbis[] =
    "T2dnUwACAAAAAAAAAAA943luAAAAAMgrlIkBHgF2b3JiaXMAAAAAAkAfAAAAAAAA4C4AAAAAAACZ"
    "AU9nZ1MAAAAAAAAAAAAAPeN5bgEAAAATgbocDET/////////////GwN2b3JiaXM0AAAAWGlwaC5P"
    "cmcgbGliVm9yYmlzIEkgMjAyMDA3MDQgKFJlZHVjaW5nIEVudmlyb25tZW50KQAAAAABBXZvcmJp"
    "cxFCQ1YBAAABAAxSFCElGVNKYwiVUlIpBR1jUFtHHWPUOUYhZBBTiEkZpXtPKpVYSsgRUlgpRR1T"
    "TFNJlVKWKUUdYxRTSCFT1jFloXMUS4ZJCSVsTa50FkvomWOWMUYdY85aSp1j1jFFHWNSUkmhcxg6"
    "ZiVkFDpGxehifDA6laJCKL7H3lLpLYWKW4q91xpT6y2EGEtpwQhhc+211dxKasUYY4wxxsXiUyiC"
    "0JBVAAABAABABAFCQ1YBAAoAAMJQDEVRgNCQVQBABgCAABRFcRTHcRxHkiTLAkJDVgEAQAAAAgAA"
    "KI7hKJIjSZJkWZZlWZameZaouaov+64u667t6roOhIasBADIAAAYJJpUzEGJhEgMKeYoCCGEEEII"
    "zYAFlZOWUwaiUgxSrgxYyiBHvVLgKaQg9g6CCp2jGEQLusYWa3A5CCGED0IQGrJCAAjNADBIDiBp"
    "GiBpGgAAAAAAAABIngdonghonggAAAAAAAAAkucBmigCmugBAAAAAAAAAAAAAAAAAAAAAAAAAAAA"
    "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAACB5HuCZJuCJIgAA"
    "AAAAAABopgh4ogqIqgoAAAAAAAAAmmgComoCoqoCAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"
    "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAACB5HuCJIuCJJgAAAAAAAABo"
    "ogiIqgqIpgoAAAAAAAAAmmgCoqoCnioCAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"
    "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"
    "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"
    "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"
    "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"
    "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"
    "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"
    "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"
    "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"
    "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"
    "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"
    "AAAAAAAAAAAAAAAIAAAIcAAACLAQCg1ZEQDECQAYHMeyAADAkSxNAwAAR5I0DQAALE3zPAAAsDTN"
    "8wAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"
    "AAAAAAAAAAAABAAADDgAAASYUAYKDVkJAEQBABgMRdMAlgWwLICmATQN4HkA0QOYJgAQAABQ4AAA"
    "EGCDpsTiAIWGrAQAogAADIoiSZrledA0TfM8aJqmeSI8z/NEEZ7neaIIUfQ804Qoep5pwjRF0TSB"
    "KJqmAACAAgcAgAAbNCUWByg0ZCUAEBIAYFAUy/I8UfQ8UzRNVYWmeZ4oiqJpqqrqQtM8TxRF0TRV"
    "1VXheaJomqJomqrquvA8UTRNUVRNVXVdiKIomqZpqqrqui5EURRN0zRV1XVlGaZpmqpqmqrqurIM"
    "TNFUTVNVXVeWgSiaoqm6rizbMhBF0TRNVZVdWQamaZqq6rqybNsA01RV15Vl2Qaoqqq6rmzbNkBV"
    "VdV1ZdmWAarqurJs27YNwHVdV5ZtWwAAwIEDAECAEXSSUWURNppw4QEoNGRFABAFAAAYw5RiShnG"
    "KJQWSsOYlJJCqKik1FJKlZSUWiqlgpJSSqVkklpKLbUKQgkhlVJBKKWkUgoAADtwAAA7sBAKDVkJ"
    "AOQBAACEKOUchBBKKRlzDkIIpYSMOQchhFJK5yCEEEIppXMQQuiglNI5CKGUUkoJIYQQSkklhRBC"
    "KaWklEoJoZQSUimllBJCKSmVUkIIpZQCAIAKHAAAAmwU2ZxgJKjQkJUAQCoAgMFxNEvTNM3zRFGz"
    "LE3zPE3zRNPULEvTPE3TRNF0eZ7neaLniaJp8jzP80RPFEXVRBY9URRF01RVMlEURVFUTVWFJ5qi"
    "acqq68ITRdE0ZdeV4TJNVzVV14Usm6apumRAVrmuK7uALKuyrLoCAMATHACACmxYHeGkaCyw0JCV"
    "AEAGAABADEJMKYUYY0oxxpRijCklAABgwAEAIMCEMlBoyIoAIAoAAHDOOeecc84555xzzjnnnHPO"
    "OeecY4wxxhhjjDHGGGOMMcYYY4wxxhhjjDHGGGOMMcYYEwCwE+EAsBNhIRQashIACAcAAIxBSDpK"
    "KaWUUqUUU1RSSimllDKklHKMUkoppZQy5xyElFJKKaUUOuYgpZRSSimlVFJKKaWUUkoppVRSSiml"
    "lFJKKaWUUkoppZRSSimllFJKKaWUUkoppZRSSimllFJKKaWUUkoppZRSSimllFJKKaWUUkoppZRS"
    "SimllFJKKaWUUkoppZRSSimllFJKBQCYPDgAQCXYOMNK0lnhaHChISsBgNwAAAAhxhxzTkoIpZSU"
    "SkuttdA55xyUUkpKqaTUWmqdY8xBKSWUEkpJKaWUQgihg1JSKSm1UlpLqYRQOiilhFJSKqmU0loL"
    "JZQQSkkppVJKaqmlVlJJoYQSSgmlpJJSSi2FUkpJKaVUUkqptNJaaqWkElJJoaRSSkoptVZCSCW0"
    "VFpLKaWSUkulhVRSKamkUEpJLaWWSkkplNJKKqWEUkoJpaSUUkullJJSSSmk0kpLJZVSUikplVRK"
    "KSm1UkoqqaWSSkmptBJKSSmVVkpKqZRUSkkllZZSKaWVkkJJKZWSSgkptZZaSimlFEoqrZRSUimp"
    "lFZKKSW0UkppIZWSSmultVZKKaGkUlopLZVUSkullZJCKqGEUgAA0IEDAECAEZUWYqcZVx6BIwoZ"
    "JqAAAAAQABBgAggMEBSMQhAgjIAAAAAAAGAAwAcAQFIABEREM2dwgJCgsMDQ4PAAEQEAAAggAAAA"
    "AAAAAACAT2dnUwAEkAEAAAAAAAA943luAgAAAH2/W4IDJyAjsqBVjU3alo/cYQ3w/afq4VTnBABg"
    "1ihq7aVbPwXA/zOu4gAAmVwBvqGZczdhc4T8xwiAqxf4DaD9rQ4AACEh+cuXAOB7PgCumZm3Iju+"
    "k0Qy+L9TD04NAICmgTz6z3+vnRagrx2cvR5wBg==";

class SoundFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // Each test gets its own folder. The random suffix keeps runs that overlap, or that left files
    // behind, from meeting in the same place.
    dir = fs::temp_directory_path() /
          ("hk_audio_" + std::string(info->name()) + "_" + std::to_string(std::random_device{}()));
    fs::create_directories(dir);
  }
  void TearDown() override {
    std::error_code ec;
    // The error_code form does not throw on a file system error, so a folder that cannot be
    // removed does not fail the test.
    fs::remove_all(dir, ec);
  }

  // Replaces any file of that name. The stream closes on return, so the bytes are written out
  // before the caller loads the file. A folder within the name must already exist.
  fs::path Write(const std::string& name, const Bytes& bytes) {
    const fs::path file = dir / name;
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    return file;
  }

  fs::path dir;
};

TEST_F(SoundFileTest, WavFilesGiveTheirDurationOrAClearError) {
  WavSpec mono16;
  // 800 samples at 8000 Hz are 0.1 s and 1600 bytes. The first five include both ends of the
  // 16-bit range, which must come back unchanged.
  mono16.samples = Int16s({0, 1000, -1000, 32767, -32768}, 800);

  WavSpec stereo8;
  stereo8.channels = 2;
  stereo8.rate = 11025;
  stereo8.bits = 8;
  // 8-bit WAV samples are unsigned with silence at 0x80. There are 2205 frames of two bytes, 0.2 s
  // at 11025 Hz.
  stereo8.samples.assign(2 * 2205, 0x80);
  stereo8.samples[0] = 0xFF;
  stereo8.samples[1] = 0x00;

  WavSpec float32;
  float32.tag = 3;
  float32.rate = 48000;
  float32.bits = 32;
  // The 2.0 lies outside the range of -1 to 1 on purpose, to show that the loader clamps it and
  // does not let it wrap round.
  float32.samples = Floats({0.5f, -1.f, 2.f, -0.25f}, 4800);

  WavSpec ext24;  // extensible, as tools write 24-bit files
  ext24.tag = 0xFFFE;
  ext24.channels = 2;
  ext24.rate = 44100;
  ext24.bits = 24;
  ext24.samples.assign(3 * 2 * 4410, 0);
  // One 24-bit sample, low byte first: 0x123411. Its upper 16 bits, 0x1234, are what the clip must
  // hold.
  ext24.samples[0] = 0x11, ext24.samples[1] = 0x34, ext24.samples[2] = 0x12;

  WavSpec listFirst = mono16;  // a metadata chunk ahead of fmt, odd-sized, so padded
  // A reader that passed over the padding byte would look for fmt one byte too early.
  PutChunk(listFirst.before, "LIST", Bytes{'I', 'N', 'F'});

  const Bytes good = Wav(mono16);
  Bytes cutData = good;
  // The file is 44 bytes of headers and 1600 of samples. Without its last 600 bytes it keeps 1000
  // samples bytes, while the header still declares 1600.
  cutData.resize(good.size() - 600);

  WavSpec giantChunk = mono16;
  PutTag(giantChunk.before, "LIST");
  // A header with no body behind it: fmt follows at once, so the claimed size runs far past the
  // end of the file.
  Put32(giantChunk.before, 0x7fffffff);

  WavSpec adpcm = mono16;
  adpcm.tag = 2;
  // With 4 bits in one channel, Fmt works out a frame size of 0 bytes. The message expected below
  // is still the one about the encoding.
  adpcm.bits = 4;

  Bytes noData;
  PutChunk(noData, "fmt ", Fmt(mono16));

  const std::string png = "\x89PNG\r\n\x1a\n not a sound at all";

  struct Case {
    std::string file;
    Bytes bytes;
    double duration;    // when it loads
    std::string error;  // what the message must say otherwise
  };
  const Case cases[] = {
      {"mono16.wav", good, 0.1, ""},
      {"stereo8.wav", Wav(stereo8), 0.2, ""},
      {"float32.wav", Wav(float32), 0.1, ""},
      {"ext24.wav", Wav(ext24), 0.1, ""},
      {"list.wav", Wav(listFirst), 0.1, ""},
      {"cut.wav", cutData, 0, "data chunk is cut short: 1600 bytes declared, 1000 in the file"},
      {"giant.wav", Wav(giantChunk), 0, "'LIST' chunk at byte 12 claims 2147483647 bytes"},
      {"picture.wav", Bytes(png.begin(), png.end()), 0, "not a WAV file"},
      {"empty.wav", Bytes{}, 0, "the file is empty"},
      {"adpcm.wav", Wav(adpcm), 0, "encoding 2 is not supported"},
      {"nodata.wav", Riff(noData), 0, "no data chunk"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const fs::path file = Write(c.file, c.bytes);
    auto loaded = hk::LoadSoundFile(file);
    // An empty error text marks a case that must load. For the others the text need only occur
    // somewhere in the message, which must start with the path and stay on one line.
    if (c.error.empty()) {
      ASSERT_TRUE(loaded.Ok()) << loaded.Error().Message();
      const auto& clip = loaded.Value();
      EXPECT_EQ(clip->name, fs::path(c.file).stem().string());
      EXPECT_NEAR(clip->duration, c.duration, 1e-12);
      EXPECT_NEAR(static_cast<double>(clip->Frames()) / clip->sampleRate, c.duration, 1e-12);
    } else {
      ASSERT_FALSE(loaded.Ok());
      EXPECT_EQ(loaded.Error().where, file.string());
      const std::string error = loaded.Error().Message();
      EXPECT_EQ(error.rfind(file.string() + ": ", 0), 0u) << error;
      EXPECT_NE(error.find(c.error), std::string::npos) << error;
      EXPECT_EQ(error.find('\n'), std::string::npos);
    }
  }

  // What the samples decode to, in each encoding.
  auto m = hk::LoadSoundFile(dir / "mono16.wav").Value();
  ASSERT_TRUE(m);
  EXPECT_EQ(m->channels, 1);
  EXPECT_EQ(m->sampleRate, 8000);
  EXPECT_EQ(std::vector<int16_t>(m->pcm.begin(), m->pcm.begin() + 5),
            (std::vector<int16_t>{0, 1000, -1000, 32767, -32768}));
  auto s = hk::LoadSoundFile(dir / "stereo8.wav").Value();
  ASSERT_TRUE(s);
  EXPECT_EQ(s->channels, 2);
  EXPECT_EQ(std::vector<int16_t>(s->pcm.begin(), s->pcm.begin() + 3),
            (std::vector<int16_t>{32512, -32768, 0}));
  auto f = hk::LoadSoundFile(dir / "float32.wav").Value();
  ASSERT_TRUE(f);
  EXPECT_EQ(std::vector<int16_t>(f->pcm.begin(), f->pcm.begin() + 4),
            (std::vector<int16_t>{16384, -32767, 32767, -8192}));
  auto e = hk::LoadSoundFile(dir / "ext24.wav").Value();
  ASSERT_TRUE(e);
  EXPECT_EQ(e->pcm[0], 0x1234);

  // Timing only: checked the same, nothing decoded.
  auto timed = hk::LoadSoundFile(dir / "float32.wav", hk::SoundData::DurationOnly).Value();
  ASSERT_TRUE(timed);
  EXPECT_NEAR(timed->duration, 0.1, 1e-12);
  EXPECT_TRUE(timed->pcm.empty());
  // Skipping the decoding must not skip the checks: a cut file is refused in this mode too.
  EXPECT_FALSE(hk::LoadSoundFile(dir / "cut.wav", hk::SoundData::DurationOnly).Ok());
  auto missing = hk::LoadSoundFile(dir / "missing.wav");
  ASSERT_FALSE(missing.Ok());
  EXPECT_NE(missing.Error().what.find("no such file"), std::string::npos)
      << missing.Error().Message();
}

TEST_F(SoundFileTest, OggVorbisIsTimedAndDecoded) {
  const Bytes ogg = Base64(kStereoVorbis);
  // The name is outside ASCII, so this also shows that such a path can be opened and that its stem
  // reaches the clip intact.
  const fs::path file = Write("ドタバタ行進.ogg", ogg);
  auto loaded = hk::LoadSoundFile(file);
  ASSERT_TRUE(loaded.Ok()) << loaded.Error().Message();
  const auto& clip = loaded.Value();
  EXPECT_EQ(clip->name, "ドタバタ行進");
  EXPECT_NEAR(clip->duration, 0.05, 1e-12);
  EXPECT_EQ(clip->channels, 2);
  EXPECT_EQ(clip->sampleRate, 8000);
  ASSERT_EQ(clip->Frames(), 400u);
  // Both sides carry their tone: each crosses zero about twice per period.
  for (int side = 0; side < 2; ++side) {
    int crossings = 0;
    double energy = 0;
    for (size_t i = 1; i < clip->Frames(); ++i) {
      // Samples are interleaved, left then right, so one side is every second value. Starting at
      // frame 1 gives each step a previous sample to compare with.
      const int a = clip->pcm[2 * (i - 1) + side], b = clip->pcm[2 * i + side];
      crossings += (a < 0) != (b < 0);
      energy += double(b) * b;
    }
    // 440 Hz for 0.05 s is 22 periods, or 44 crossings; 660 Hz is 33 periods, or 66. The margin of
    // 4 allows for lossy coding and the cut ends. The level check beneath rules out near silence,
    // where faint noise could cross zero as often.
    const int expected = side == 0 ? 44 : 66;  // 0.05 s of 440 Hz and of 660 Hz
    EXPECT_NEAR(crossings, expected, 4) << "channel " << side;
    EXPECT_GT(std::sqrt(energy / clip->Frames()), 1000) << "channel " << side;
  }

  auto timedLoad = hk::LoadSoundFile(file, hk::SoundData::DurationOnly);
  ASSERT_TRUE(timedLoad.Ok()) << timedLoad.Error().Message();
  const auto& timed = timedLoad.Value();
  EXPECT_NEAR(timed->duration, 0.05, 1e-12);
  EXPECT_TRUE(timed->pcm.empty());

  Bytes damaged = ogg;
  // One flipped bit in the middle of the file. Ogg pages carry a checksum, so the loader can name
  // the damage instead of decoding it.
  damaged[ogg.size() / 2] ^= 0x40;
  auto bad = hk::LoadSoundFile(Write("damaged.ogg", damaged));
  ASSERT_FALSE(bad.Ok());
  EXPECT_NE(bad.Error().what.find("fails its checksum"), std::string::npos)
      << bad.Error().Message();

  auto fake = hk::LoadSoundFile(Write("fake.ogg", Bytes{'O', 'g', 'g', 'x', 0, 0}));
  ASSERT_FALSE(fake.Ok());
  EXPECT_NE(fake.Error().what.find("not an Ogg file"), std::string::npos) << fake.Error().Message();
}

// Every shortened copy of a good file is a truncated file: each must be refused, and none
// may read past what is there.
TEST_F(SoundFileTest, EveryTruncationIsRefused) {
  WavSpec spec;
  spec.channels = 2;
  // 80 bytes of samples, an even number, so no padding follows and the last byte of the file is
  // sound. Losing just that byte must be refused as well.
  spec.samples = Int16s({1, -1}, 40);
  PutChunk(spec.before, "LIST", Bytes(9, 'x'));
  const Bytes wav = Wav(spec);
  const Bytes ogg = Base64(kStereoVorbis);
  for (const auto& [name, whole] : {std::pair{"t.wav", wav}, std::pair{"t.ogg", ogg}}) {
    // Runs from the empty file to one byte short of the whole. The same name is rewritten each
    // time.
    for (size_t n = 0; n < whole.size(); ++n) {
      const fs::path file = Write(name, Bytes(whole.begin(), whole.begin() + n));
      auto clip = hk::LoadSoundFile(file);
      ASSERT_FALSE(clip.Ok()) << name << " cut to " << n << " bytes";
      EXPECT_FALSE(clip.Error().what.empty());
    }
  }
}

// The extension is matched without regard to case, so "a.WAV" loads. The text file, the dot file
// and the folder named like a sound are passed over without a report, though the dot file holds no
// valid WAV. Only the broken sound is listed as a problem, and it does not keep the others from
// loading.
TEST_F(SoundFileTest, FolderLoadsEverySoundSortedByName) {
  const Bytes wav = Wav(WavSpec{1, 1, 8000, 16, Int16s({0}, 80), {}});
  Write("b.wav", wav);
  Write("Clear.ogg", Base64(kStereoVorbis));
  Write("a.WAV", wav);
  Write("notes.txt", Bytes{'h', 'i'});
  Write(".hidden.wav", Bytes{'x'});
  Write("broken.wav", Bytes{'R', 'I', 'F', 'F'});
  fs::create_directories(dir / "sub.wav");
  Write("sub.wav/inner.wav", wav);

  const hk::SoundFolder found = hk::LoadSoundFolder(dir, hk::SoundData::DurationOnly);
  std::vector<std::string> names;
  for (const auto& c : found.clips) names.push_back(c->name);
  // Sorted by character code, which puts capitals ahead of small letters: "Clear" comes before
  // "a".
  EXPECT_EQ(names, (std::vector<std::string>{"Clear", "a", "b"}));
  ASSERT_EQ(found.problems.size(), 1u);
  EXPECT_EQ(found.problems[0].where, (dir / "broken.wav").string());

  // A folder that does not exist is reported as a single problem beside an empty list, so a caller
  // handles it like a bad file.
  const hk::SoundFolder none = hk::LoadSoundFolder(dir / "Audio" / "SE");
  EXPECT_TRUE(none.clips.empty());
  ASSERT_EQ(none.problems.size(), 1u);
  EXPECT_EQ(none.problems[0].Message(), (dir / "Audio" / "SE").string() + ": no such folder");
}

}  // namespace
