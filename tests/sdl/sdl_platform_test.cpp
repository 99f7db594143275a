// The desktop platform on SDL's dummy video and audio drivers: a window with no display, so
// these run anywhere. The X11 window itself is tried under Xvfb by the command-line tests.
#include <gtest/gtest.h>

#include <SDL.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/platform/Render.hpp"
#include "platform/sdl/SdlPlatform.hpp"

namespace hk {
namespace {

namespace fs = std::filesystem;

// These tests drive SdlPlatform from outside: options go in through Open, raw SDL events through
// SDL's own queue, and the results are read back as pointer states, files, clipboard text and
// notices. A pushed event has no effect until PumpEvents takes it, and NextPointer then hands out
// the pointer states one by one. The fixture owns the current platform and a folder for the
// running test. Tests that open a second window reset platform_ first, since plain assignment
// would destroy the old platform only after the new one had been opened.
class SdlPlatformTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // SDL reads the driver names when its subsystems start, so both must be set before Open.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    // The test's name and the process id keep tests run in parallel out of each other's folders.
    dir_ =
        fs::temp_directory_path() /
        (std::string("hk_sdl_") + ::testing::UnitTest::GetInstance()->current_test_info()->name() +
         "_" + std::to_string(getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "data");
  }
  void TearDown() override {
    // The platform goes before the folder it was given as its data path.
    platform_.reset();
    fs::remove_all(dir_);
  }

  SdlPlatform& Open(SdlWindowOptions o = {}) {
    // A test that names no data folder gets the temporary one, so nothing is written among the
    // user's real files.
    if (o.dataDir.empty()) o.dataDir = dir_ / "data";
    auto opened = SdlPlatform::Open(o);
    EXPECT_TRUE(opened.Ok()) << (opened.Ok() ? "" : opened.Error().what);
    if (opened.Ok()) platform_ = std::move(opened).Value();
    return *platform_;
  }

  // Coordinates are window pixels, not the game's. Any type other than motion fills the button
  // member of the event union. SDL copies the event into its queue, so a local one will do.
  static void Push(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
      e.motion.x = x;
      e.motion.y = y;
    } else {
      e.button.button = button;
      e.button.x = x;
      e.button.y = y;
    }
    SDL_PushEvent(&e);
  }

  fs::path dir_;
  std::unique_ptr<SdlPlatform> platform_;
};

TEST_F(SdlPlatformTest, TheGamesScreenIsTheWindowOrA9by16PartOfIt) {
  SdlWindowOptions tall;
  tall.window = {270, 480};
  EXPECT_EQ(Open(tall).GetScreenSize().width, 270);
  EXPECT_EQ(platform_->GetScreenSize().height, 480);
  platform_.reset();
  SdlWindowOptions wide;
  wide.window = {960, 540};
  const ScreenSize s = Open(wide).GetScreenSize();
  // 540 * 9 / 16 is 303.75, rounded to 304. The tall window above is already 9 by 16 and is used
  // whole.
  EXPECT_EQ(s.width, 304);
  EXPECT_EQ(s.height, 540);
  platform_.reset();
  // A script's screen stays as it was written for, whatever the window.
  wide.fixedScreen = ScreenSize{1080, 1920};
  const ScreenSize fixed = Open(wide).GetScreenSize();
  EXPECT_EQ(fixed.width, 1080);
  EXPECT_EQ(fixed.height, 1920);
}

TEST_F(SdlPlatformTest, MouseAndFingerArePointersOnTheGamesScreen) {
  SdlWindowOptions wide;
  wide.window = {960, 540};  // the game in 304x540 in the middle, from x 328
  SdlPlatform& p = Open(wide);
  // Press and release are queued before a single pump, yet must come out as two states, or a quick
  // click would be lost between frames. Window x 480 less the left margin of 328 gives 152.
  Push(SDL_MOUSEBUTTONDOWN, 328 + 152, 270);
  Push(SDL_MOUSEBUTTONUP, 328 + 152, 270);
  ASSERT_TRUE(p.PumpEvents());
  PointerState s = p.NextPointer();
  EXPECT_TRUE(s.pressed);
  EXPECT_NEAR(s.position.x, 152, 1);
  EXPECT_NEAR(s.position.y, 270, 1);
  EXPECT_TRUE(p.NextPointer().released);
  Push(SDL_MOUSEBUTTONDOWN, 400, 100, SDL_BUTTON_RIGHT);
  p.PumpEvents();
  EXPECT_TRUE(p.NextPointer().secondaryHeld);

  // A finger: the first one down is the pointer; a second is not seen.
  SDL_Event f{};
  f.type = SDL_FINGERDOWN;
  f.tfinger.fingerId = 7;
  // SDL gives finger positions as fractions of the window: 0.5 * 960 - 328 = 152 across and 0.25 *
  // 540 = 135 down.
  f.tfinger.x = 0.5f;
  f.tfinger.y = 0.25f;
  SDL_PushEvent(&f);
  SDL_Event g = f;
  g.tfinger.fingerId = 8;
  g.tfinger.x = 0.1f;
  SDL_PushEvent(&g);
  p.PumpEvents();
  s = p.NextPointer();
  EXPECT_TRUE(s.pressed);
  EXPECT_NEAR(s.position.x, 152, 1);
  EXPECT_NEAR(s.position.y, 135, 1);
  // The event still carries finger 7, the one that is the pointer, so lifting it is a release.
  f.type = SDL_FINGERUP;
  SDL_PushEvent(&f);
  p.PumpEvents();
  EXPECT_TRUE(p.NextPointer().released);
}

TEST_F(SdlPlatformTest, ClosingTheWindowEndsThePlay) {
  SdlPlatform& p = Open();
  SDL_Event e{};
  e.type = SDL_QUIT;
  SDL_PushEvent(&e);
  EXPECT_FALSE(p.PumpEvents());
  EXPECT_TRUE(p.Closed());
}

TEST_F(SdlPlatformTest, DeviceServices) {
  // The region and encoding are dropped: the expected answer is the bare "ja".
  setenv("LANG", "ja_JP.UTF-8", 1);
  setenv("LANGUAGE", "ja:en", 1);
  SdlWindowOptions o;
  o.offline = true;
  SdlPlatform& p = Open(o);
  EXPECT_EQ(p.SystemLanguage(), "ja");
  EXPECT_EQ(p.PersistentDataPath(), dir_ / "data");
  EXPECT_EQ(p.InternetReachability(), Reachability::NotReachable);
  p.SetOffline(false);
  EXPECT_EQ(p.InternetReachability(), Reachability::ViaLocalArea);
  EXPECT_EQ(p.TargetFrameRate(), 60);
  p.SetTargetFrameRate(40);
  EXPECT_EQ(p.TargetFrameRate(), 40);
  platform_.reset();
  SdlWindowOptions en;
  // A language named in the options wins over the environment, which still says Japanese here.
  en.language = "en";
  EXPECT_EQ(Open(en).SystemLanguage(), "en");
}

TEST_F(SdlPlatformTest, ACaptureIsWrittenAtTheEndOfTheFrame) {
  SdlWindowOptions o;
  o.window = {90, 160};
  SdlPlatform& p = Open(o);
  DrawList list;
  list.width = 90;
  list.height = 160;
  list.clear = {0, 0.5f, 1, 1};
  const fs::path shot = dir_ / "data/image.png";
  // The call only asks for a picture; the file appears in EndFrame, once the frame has been
  // rendered.
  p.CaptureScreenshot(shot);
  EXPECT_FALSE(fs::exists(shot));
  p.GetRenderer().Render(list);
  p.EndFrame(list);
  ASSERT_TRUE(fs::exists(shot));
  EXPECT_EQ(p.captures, std::vector<fs::path>{shot});
  const auto px = p.GetRenderer().ReadFrame();
  ASSERT_EQ(px.size(), 90u * 160 * 4);
  // Four bytes a pixel, so px[1] is green: 0.5 * 255 = 127.5, which may round either way.
  EXPECT_NEAR(px[1], 128, 1);
  EXPECT_EQ(px[2], 255);
  // A folder that is not there: one error line, no crash.
  p.CaptureScreenshot(dir_ / "no/such/folder/x.png");
  p.EndFrame(list);
  ASSERT_EQ(p.Errors().size(), 1u);
  EXPECT_NE(p.Errors()[0].find("no/such/folder/x.png"), std::string::npos);
}

TEST_F(SdlPlatformTest, ShareCopiesTheTextAndLinkAndSaysSo) {
  SdlWindowOptions o;
  o.language = "en";
  SdlPlatform& p = Open(o);
  // Text and link are joined with nothing between them; the space in the result is the tag's own.
  p.Share("#tag ", "https://example.com/me", dir_ / "data/image.png");
  char* text = SDL_GetClipboardText();
  ASSERT_TRUE(text);
  EXPECT_STREQ(text, "#tag https://example.com/me");
  SDL_free(text);
  EXPECT_NE(p.notice.find("Copied"), std::string::npos);
  EXPECT_NE(p.notice.find("image.png"), std::string::npos);
  platform_.reset();
  o.language = "ja";
  Open(o).Share("#tag ", "https://example.com/me", {});
  EXPECT_NE(platform_->notice.find("コピー"), std::string::npos) << platform_->notice;
}

TEST_F(SdlPlatformTest, OpenURLHandsTheAddressToTheDesktopWithoutAShell) {
  // A stand-in xdg-open first on the PATH: no browser starts, and it reports what it got
  // through a pipe the test blocks on.
  fs::create_directories(dir_ / "bin");
  const fs::path fifo = dir_ / "opened";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  {
    // The inner block closes the script before it is run: its text must be flushed, and Linux will
    // not execute a file still open for writing.
    std::ofstream fake(dir_ / "bin/xdg-open");
    fake << "#!/bin/sh\nprintf '%s|%s\\n' \"$#\" \"$1\" >\"" << fifo.string() << "\"\n";
  }
  fs::permissions(dir_ / "bin/xdg-open", fs::perms::owner_all);
  setenv("PATH", ((dir_ / "bin").string() + ":" + std::getenv("PATH")).c_str(), 1);
  SdlPlatform& p = Open();
  // A shell would split this at the space, cut it at the ampersand and run the part in brackets.
  const std::string url = "https://example.com/a b?q=1&r=$(echo no)";
  p.OpenURL(url);
  // Opening a pipe to read waits until the script opens it to write, so no sleep is needed.
  std::ifstream got(fifo);
  std::string line;
  std::getline(got, line);
  // One argument, exactly as given: nothing was read by a shell on the way.
  EXPECT_EQ(line, "1|" + url);
  EXPECT_EQ(p.openedUrls, std::vector<std::string>{url});
}

}  // namespace
}  // namespace hk
