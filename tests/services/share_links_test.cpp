// Sharing a screenshot, the link buttons and the review prompt's store button.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "services/Review.hpp"
#include "services/ShareController.hpp"
#include "services/ShareOpen.hpp"
#include "tests/core/MainScene.hpp"

namespace hk::test {
namespace {

// The main scene with one button in the middle of the screen, for presses in a frame's input.
struct Services {
  MainScene w;
  // Set in the constructor to a behaviour that the scene holds, so it is valid only as long as
  // `w`.
  ScreenButton* button = nullptr;

  // Runs one frame with the button in place, then empties the log, so a test's event and cue
  // checks start from nothing.
  Services() {
    auto& obj = w.scene.CreateObject("Button", w.canvas);
    obj.AddBehaviour<UiRect>().size = {1, 1};
    button = &obj.AddBehaviour<ScreenButton>();
    w.Frame();
    w.ClearLog();
  }
  // The whole press fits in one frame, so Frame() read straight after Click() gives the frame in
  // which the listener ran.
  void Click() { w.Frame({{540, 960}, true, false, true}); }
  long long Frame() const { return w.scene.FrameCount(); }
  std::filesystem::path Image() const { return w.data.Path() / "image.png"; }
  // Opened as binary so that the PNG signature comes back byte for byte; a file that can't be
  // opened gives an empty string.
  std::string ImageBytes() const {
    std::ifstream in(Image(), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
};

// A share spans two frames: the press captures the screen and writes the picture, and the next
// frame hands it to the platform. The stale file planted first would show up if the share took
// whatever was on disk.
TEST(ShareController, SharesTheScreenOfThePressOnceItIsWrittenNeverAnOlderOne) {
  Services s;
  auto& share = s.w.scene.CreateObject("Share").AddBehaviour<ShareController>();
  s.button->AddListener([&] { share.ShareButton(); });
  s.w.Frame();
  // A picture of an earlier share is still in the data folder.
  std::ofstream(s.Image(), std::ios::binary) << "an older picture";

  s.Click();
  const long long press = s.Frame();
  EXPECT_TRUE(s.w.platform.shares.empty()) << "shared in the frame of the press";
  EXPECT_TRUE(s.w.Events("share").empty());
  EXPECT_EQ(s.w.Cues(), std::vector<std::string>{"Enter"});
  ASSERT_EQ(s.w.platform.captures.size(), 1u);
  // A PNG starts with one non-text byte and then the letters PNG, so characters 1 to 3 tell the
  // files apart: the planted text would give "n o".
  EXPECT_EQ(s.ImageBytes().substr(1, 3), "PNG") << "the older picture is still there";

  s.w.Frame();
  ASSERT_EQ(s.w.platform.shares.size(), 1u);
  EXPECT_EQ(s.w.platform.shares[0].text, "#カゲロウ工房 ");
  EXPECT_EQ(s.w.platform.shares[0].url, share.profileLink);
  EXPECT_EQ(s.w.platform.shares[0].image, s.Image());
  const auto records = s.w.Events("share");
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0]["frame"], press + 1);
  EXPECT_EQ(records[0]["text"], "#カゲロウ工房 ");
  EXPECT_EQ(records[0]["url"], std::string(links::kProfile));
  EXPECT_EQ(records[0]["image"], "image.png") << "relative to the data folder";

  // Many more frames pass, so a request left pending after the first share would show up as a
  // second one.
  s.w.Run(0.5);
  EXPECT_EQ(s.w.platform.shares.size(), 1u) << "one press, one share";
}

TEST(ShareController, APressWhileInputIsBlockedDoesNothing) {
  Services s;
  auto& share = s.w.scene.CreateObject("Share").AddBehaviour<ShareController>();
  s.button->AddListener([&] { share.ShareButton(); });
  s.w.Frame();
  s.w.gm->notTap = true;
  s.Click();
  // A share goes out a frame after its press, so checking straight after the click could miss one.
  s.w.Run(0.1);
  EXPECT_TRUE(s.w.Cues().empty());
  EXPECT_TRUE(s.w.platform.captures.empty());
  EXPECT_TRUE(s.w.platform.shares.empty());
}

TEST(ShareOpen, EachButtonPlaysEnterAndOpensItsAddress) {
  struct Case {
    void (ShareOpen::*open)();
    std::string_view url;
  };
  // The store page falls back to the blog until the content names one.
  const Case cases[] = {{&ShareOpen::PlayStorOpen, links::kDeveloper},
                        {&ShareOpen::TwitterOpen, links::kProfile},
                        {&ShareOpen::BlogOpen, links::kBlog},
                        {&ShareOpen::StoreGame, links::kBlog},
                        {&ShareOpen::HpPrivacyPolicyOpen, links::kPrivacyPolicy}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    // Fresh for each case, so the addresses, records and cues counted below come from this one
    // press.
    Services s;
    auto& open = s.w.scene.CreateObject("Links").AddBehaviour<ShareOpen>();
    s.button->AddListener([&] { (open.*c.open)(); });
    s.Click();
    EXPECT_EQ(s.w.platform.openedUrls, std::vector<std::string>{std::string(c.url)});
    const auto records = s.w.Events("open_url");
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0]["url"], std::string(c.url));
    EXPECT_EQ(s.w.Cues(), std::vector<std::string>{"Enter"});
  }
}

TEST(Review, TheStoreButtonOpensThisGamesPageClosesThePanelAndPlaysOneEnter) {
  Services s;
  s.w.gm->review->thisGame = "https://example.com/this-game";
  s.w.gm->review->UISHow();
  s.button->AddListener([&] { s.w.gm->review->StoreShow(); });
  s.w.Frame();
  // Drops whatever opening the panel logged, leaving only what the press causes.
  s.w.ClearLog();
  s.Click();
  EXPECT_FALSE(s.w.reviewPanel->ActiveSelf());
  EXPECT_EQ(s.w.platform.openedUrls, std::vector<std::string>{"https://example.com/this-game"});
  EXPECT_EQ(s.w.Events("open_url").size(), 1u);
  // Comparing the whole list also catches a second Enter, which could come from closing the panel
  // as well as opening the page.
  EXPECT_EQ(s.w.Cues(), std::vector<std::string>{"Enter"});
}

}  // namespace
}  // namespace hk::test
