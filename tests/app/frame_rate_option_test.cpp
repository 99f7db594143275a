// --fps: the bundled content ships its frame-rate label off, and the option switches it on.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/GameOptions.hpp"
#include "app/Options.hpp"
#include "app/Runner.hpp"
#include "engine/content/Content.hpp"
#include "platform/headless/HeadlessPlatform.hpp"
#include "services/FPSCheck.hpp"

namespace hk {
namespace {

namespace fs = std::filesystem;

// Checks the frame-rate label from both ends: the flag must reach the run options, and a session
// on the real content must have no FPSCheck until ShowFrameRate is called on its scene. The
// fixture builds content, platform and session in that order, because the session is given the
// other two, and then steps the scene at a fixed 25 ms so that the label's text is predictable.
TEST(FrameRateOption, IsAFlagOfTheSharedOptions) {
  for (const bool given : {false, true}) {
    std::vector<std::string> args = {"hitokoma", "play", "--lang", "en"};
    if (given) args.push_back("--fps");
    std::vector<char*> argv;
    // These pointers lead into the strings of args, so args must be complete by now: a later
    // push_back could move them and leave argv dangling.
    for (auto& a : args) argv.push_back(a.data());
    app::Options opts(static_cast<int>(argv.size()), argv.data(), 2);
    app::RunOptions run;
    app::TakeGameOptions(opts, &run);
    opts.Finish();
    EXPECT_TRUE(opts.Errors().empty());
    EXPECT_EQ(run.fps, given);
  }
}

class FrameRateLabel : public ::testing::Test {
 protected:
  void SetUp() override {
    data_ = fs::temp_directory_path() / ("hk_fps_" + std::to_string(getpid()));
    fs::create_directories(data_);
    content_ = std::make_unique<Content>(HK_SOURCE_DIR "/content");
    const app::RunResult r = app::LoadMainScene(*content_, &main_);
    ASSERT_EQ(r.exitCode, 0) << r.error;
    platform_ = std::make_unique<HeadlessPlatform>(data_, HK_SOURCE_DIR "/content");
    session_ =
        std::make_unique<app::GameSession>(*content_, *main_, *platform_, [](std::string_view) {});
  }
  void TearDown() override {
    // The session was given references to the platform and the content, so it goes before them.
    session_.reset();
    platform_.reset();
    content_.reset();
    fs::remove_all(data_);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) session_->GetScene().RunFrame(0.025);
  }

  fs::path data_;
  std::unique_ptr<Content> content_;
  std::shared_ptr<const ContentFile> main_;
  std::unique_ptr<HeadlessPlatform> platform_;
  std::unique_ptr<app::GameSession> session_;
};

TEST_F(FrameRateLabel, TheShippedContentLeavesItOffAndTheOptionTurnsItOn) {
  Scene& scene = session_->GetScene();
  Frames(3);
  EXPECT_EQ(scene.FindFirst<FPSCheck>(), nullptr) << "a player would see the label";

  EXPECT_GE(app::ShowFrameRate(scene), 1);
  // 30 frames of 0.025 s make 0.75 s of scene time, and 1 / 0.025 is the 40.00 expected below.
  Frames(30);
  const FPSCheck* label = scene.FindFirst<FPSCheck>();
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->Text(), "FPS: 40.00");
}

}  // namespace
}  // namespace hk
