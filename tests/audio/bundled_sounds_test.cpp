// The bundled sound files as the engine decodes them: every cue the game plays is there once,
// at the rate the device mixer opens, short and at one level for the effects, and the title
// music runs from its end straight into its beginning.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "engine/audio/SoundFile.hpp"

namespace {

namespace fs = std::filesystem;

const fs::path kAudio = fs::path(HK_SOURCE_DIR) / "content" / "Audio";

double PeakDb(const hk::SoundClip& c) {
  int peak = 1;
  for (int16_t s : c.pcm) peak = std::max(peak, std::abs(static_cast<int>(s)));
  return 20 * std::log10(peak / 32768.0);
}

// The largest change of any channel from frame a to frame b.
int Step(const hk::SoundClip& c, std::size_t a, std::size_t b) {
  int most = 0;
  for (int ch = 0; ch < c.channels; ++ch)
    most = std::max(most, std::abs(c.pcm[a * c.channels + ch] - c.pcm[b * c.channels + ch]));
  return most;
}

std::map<std::string, std::shared_ptr<const hk::SoundClip>> Folder(const char* name) {
  const hk::SoundFolder folder = hk::LoadSoundFolder(kAudio / name);
  for (const auto& p : folder.problems) ADD_FAILURE() << p.Message();
  std::map<std::string, std::shared_ptr<const hk::SoundClip>> clips;
  for (const auto& c : folder.clips)
    EXPECT_TRUE(clips.emplace(c->name, c).second)
        << name << "/" << c->name << " is there twice (a .wav and an .ogg?): which plays is luck";
  return clips;
}

TEST(BundledSounds, EveryEffectIsShortAtOneLevelAndAtTheDeviceRate) {
  const auto clips = Folder("SE");
  struct Cue {
    const char* name;
    double longest;  // seconds
  };
  // The button click and the countdown's tick come often and must stay out of the way.
  const Cue cues[] = {{"Enter", 0.15},
                      {"Item", 0.6},
                      {"Cancel", 0.6},
                      {"Miss", 0.6},
                      {"レベルアップ", 0.6},
                      {"ドンドンパフパフ", 0.6},
                      {"決定、ボタン押下34", 0.15}};
  for (const Cue& cue : cues) {
    SCOPED_TRACE(cue.name);
    auto it = clips.find(cue.name);
    ASSERT_NE(it, clips.end()) << "no sound for the cue";
    const hk::SoundClip& c = *it->second;
    EXPECT_EQ(c.sampleRate, 44100);
    EXPECT_GT(c.duration, 0.02);
    EXPECT_LT(c.duration, cue.longest);
    EXPECT_NEAR(PeakDb(c), -3, 0.75);
  }
}

TEST(BundledSounds, TheMarchLoopsWithoutASeamAndBothTunesStaySmall) {
  const auto clips = Folder("BGM");
  ASSERT_TRUE(clips.count("ドタバタ行進") && clips.count("Clear"));
  std::uintmax_t bytes = 0;
  for (const auto& f : fs::directory_iterator(kAudio / "BGM")) bytes += f.file_size();
  EXPECT_LT(bytes, 600u * 1024) << "the music is most of the download";

  const hk::SoundClip& march = *clips.at("ドタバタ行進");
  ASSERT_TRUE(march.HasPcm());
  EXPECT_EQ(march.sampleRate, 44100);
  const std::size_t n = march.Frames();
  // The channel wraps from the last frame to the first. A click there is a step far larger
  // than the music's own steps around it; a cut that drops what rings on past the loop point
  // is one too.
  const std::size_t near = march.sampleRate / 500;  // 2 ms
  int around = 0;
  for (std::size_t i = 0; i < near; ++i)
    around = std::max({around, Step(march, i, i + 1), Step(march, n - 2 - i, n - 1 - i)});
  EXPECT_LE(Step(march, n - 1, 0), around) << "a click where the music loops";
  // And the tune runs up to the loop point: no silence padded before it.
  int level = 0;
  for (std::size_t i = n - march.sampleRate / 100; i < n; ++i)
    for (int ch = 0; ch < march.channels; ++ch)
      level = std::max(level, std::abs(static_cast<int>(march.pcm[i * march.channels + ch])));
  EXPECT_GT(level, 32768 / 100) << "the last 10 ms are silent: a gap at every loop";

  const hk::SoundClip& fanfare = *clips.at("Clear");
  EXPECT_EQ(fanfare.sampleRate, 44100);
  EXPECT_GE(fanfare.duration, 10);
  EXPECT_LE(fanfare.duration, 20);
}

}  // namespace
