/*
 * Runs the headless platform against real files: clips read from a resource folder and screenshots
 * written to a data folder. A fixture gives each test an empty directory and can write small WAV
 * files into it. Failures are expected in the platform's error list, while the rest of the work
 * goes on.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/audio/Audio.hpp"
#include "engine/view/Camera.hpp"
#include "engine/scene/Scene.hpp"
#include "platform/headless/HeadlessPlatform.hpp"

namespace {

namespace fs = std::filesystem;

class HeadlessPlatformTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The folder carries the test's name, so two different tests running at once do not share it;
    // clearing it first removes what an aborted run left.
    dir = fs::temp_directory_path() /
          ("hk-platform-" +
           std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(dir);
    fs::create_directories(dir / "Audio" / "SE");
  }
  void TearDown() override { fs::remove_all(dir); }

  // A 16-bit mono PCM file of the given number of frames at 8000 Hz.
  void WriteWav(const fs::path& file, std::uint32_t frames) {
    std::vector<std::uint8_t> b;
    // Appends the low n bytes of v, lowest byte first, as WAV requires: 8000 in 4 bytes becomes 40
    // 1F 00 00.
    auto put = [&](std::uint32_t v, int n) {
      for (int i = 0; i < n; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    auto tag = [&](const char* t) {
      for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(t[i]));
    };
    tag("RIFF");
    // The RIFF size leaves out its own 8-byte header: 4 for WAVE, 24 for the format chunk and 8
    // for the data header make 36, plus 2 bytes a frame.
    put(36 + frames * 2, 4);
    tag("WAVE");
    tag("fmt ");
    put(16, 4);
    put(1, 2);
    put(1, 2);
    put(8000, 4);
    put(16000, 4);
    put(2, 2);
    put(16, 2);
    tag("data");
    put(frames * 2, 4);
    b.resize(b.size() + frames * 2, 0);
    // The temporary stream closes at the end of this statement, so the file is complete before a
    // platform reads it.
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), b.size());
  }

  fs::path dir;
};

TEST_F(HeadlessPlatformTest, ResourceFolderClipsAreTimedAndBadFilesLogged) {
  WriteWav(dir / "Audio" / "SE" / "Item.wav", 800);
  WriteWav(dir / "Audio" / "SE" / "Enter.wav", 4000);
  std::ofstream(dir / "Audio" / "SE" / "Broken.wav") << "not a sound";
  hk::HeadlessPlatform platform({}, dir);

  auto clips = platform.LoadAllClips("Audio/SE/");
  ASSERT_EQ(clips.size(), 2u);
  // Item was written first; the expected order is by name.
  EXPECT_EQ(clips[0]->name, "Enter");
  EXPECT_DOUBLE_EQ(clips[0]->duration, 0.5);
  EXPECT_EQ(clips[1]->name, "Item");
  ASSERT_EQ(platform.errors.size(), 1u);
  EXPECT_NE(platform.errors[0].find("Broken.wav"), std::string::npos) << platform.errors[0];

  // The headless mixer plays the clip for its real duration in game time.
  hk::Scene scene(platform);
  auto& channel = scene.CreateObject("Sound").AddBehaviour<hk::AudioChannel>();
  channel.SetClip(clips[1]);  // 0.1 s
  channel.Play();
  int frames = 0;
  while (channel.IsPlaying() && frames < 100) {
    scene.RunFrame(0.025);
    ++frames;
  }
  // 0.1 s takes four frames of 0.025 s.
  EXPECT_EQ(frames, 4);
}

TEST_F(HeadlessPlatformTest, CaptureIsWrittenAtTheEndOfTheFrame) {
  hk::HeadlessPlatform platform(dir);
  platform.SetScreenSize({90, 160});
  hk::Scene scene(platform);
  scene.CreateObject("Camera").AddBehaviour<hk::Camera>();
  const fs::path shot = platform.PersistentDataPath() / "image.png";
  platform.CaptureScreenshot(shot);
  // The call only queues the capture; the picture exists after the next frame.
  EXPECT_FALSE(fs::exists(shot));
  scene.RunFrame(0.025);
  EXPECT_TRUE(fs::exists(shot));
  EXPECT_EQ(platform.captures, std::vector<fs::path>{shot});

  platform.CaptureScreenshot(dir / "no-such-folder" / "x.png");
  scene.RunFrame(0.025);
  EXPECT_EQ(platform.captures.size(), 1u);
  ASSERT_EQ(platform.errors.size(), 1u);
  EXPECT_NE(platform.errors[0].find("x.png"), std::string::npos) << platform.errors[0];
}

}  // namespace
