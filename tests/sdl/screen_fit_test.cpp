#include <gtest/gtest.h>

#include "engine/platform/PointerInput.hpp"
#include "platform/sdl/ScreenFit.hpp"

namespace hk {
namespace {

TEST(ScreenFit, TheGameTakesATallWindowWholeAndA9by16AreaOfAWideOne) {
  const struct {
    int w, h;
    PixelRect area;
  } cases[] = {
      {540, 960, {0, 0, 540, 960}},      // the design's shape
      {1080, 1920, {0, 0, 1080, 1920}},  // high DPI: the drawable's pixels
      {390, 844, {0, 0, 390, 844}},      // a tall phone: all of it, the camera widens the view
      {541, 960, {0, 0, 540, 960}},      // a pixel too wide: bars of 0 and 1
      {1920, 1080, {656, 0, 608, 1080}},
      {1000, 1000, {218, 0, 563, 1000}},
      {0, 0, {0, 0, 1, 1}},  // a minimised window
  };
  for (const auto& c : cases) EXPECT_EQ(GameArea(c.w, c.h), c.area) << c.w << "x" << c.h;
}

TEST(ScreenFit, AFixedScreenIsShownWholeKeepingItsShape) {
  EXPECT_EQ(FitInside({0, 0, 540, 960}, 540, 960), (PixelRect{0, 0, 540, 960}));
  EXPECT_EQ(FitInside({0, 0, 1080, 1920}, 540, 960), (PixelRect{0, 0, 1080, 1920}));
  // A taller screen in a 9:16 area: bars above and below.
  EXPECT_EQ(FitInside({0, 0, 540, 960}, 390, 844), (PixelRect{48, 0, 444, 960}));
  EXPECT_EQ(FitInside({100, 0, 540, 960}, 1080, 960), (PixelRect{100, 240, 540, 480}));
}

TEST(ScreenFit, PointerPointsMapToTheGamesPixels) {
  // A high-DPI window of 540x960 points, 1080x1920 pixels, showing a 540x960 game.
  ScreenMap hidpi{540, 960, 1080, 1920, {0, 0, 1080, 1920}, 540, 960};
  EXPECT_EQ(hidpi.ToGame(270, 480), (Vec2{270, 480}));
  // A wide window: the bar's width is left out and the game's own scale applies.
  ScreenMap wide{1920, 1080, 1920, 1080, {656, 0, 608, 1080}, 1080, 1920};
  const Vec2 p = wide.ToGame(656 + 304, 540);
  EXPECT_NEAR(p.x, 540, 1e-3);
  EXPECT_NEAR(p.y, 960, 1e-3);
  EXPECT_LT(wide.ToGame(100, 540).x, 0);  // in the bar: off the game's screen
}

// One frame's snapshot after the events that came before it.
struct Step {
  enum Kind { Down, Up, Move, SecondaryDown, SecondaryUp, Frame } kind;
  float x = 0;
};

TEST(PointerInput, EachFrameSeesAtMostOneChangeOfTheButton) {
  using P = PointerInput::Button;
  const struct {
    const char* what;
    std::vector<Step> steps;
    // pressed, held, released of each frame, as "phr" letters ("-" for none)
    std::vector<std::string> frames;
  } cases[] = {
      {"a press held over frames", {{Step::Down, 1}, {Step::Frame}, {Step::Frame}}, {"ph", "h"}},
      {"a click quicker than a frame",
       {{Step::Down, 1}, {Step::Up, 1}, {Step::Frame}, {Step::Frame}, {Step::Frame}},
       {"ph", "r", "-"}},
      {"a double click between two frames",
       {{Step::Down},
        {Step::Up},
        {Step::Down},
        {Step::Up},
        {Step::Frame},
        {Step::Frame},
        {Step::Frame},
        {Step::Frame},
        {Step::Frame}},
       {"ph", "r", "ph", "r", "-"}},
      {"a release never pressed", {{Step::Up}, {Step::Frame}}, {"-"}},
  };
  for (const auto& c : cases) {
    PointerInput in;
    std::vector<std::string> got;
    for (const Step& s : c.steps) {
      switch (s.kind) {
        case Step::Down:
          in.Down(P::Primary, {s.x, 0});
          break;
        case Step::Up:
          in.Up(P::Primary, {s.x, 0});
          break;
        case Step::Move:
          in.Move({s.x, 0});
          break;
        case Step::SecondaryDown:
          in.Down(P::Secondary, {});
          break;
        case Step::SecondaryUp:
          in.Up(P::Secondary, {});
          break;
        case Step::Frame: {
          const PointerState p = in.NextFrame();
          std::string f;
          if (p.pressed) f += 'p';
          if (p.held) f += 'h';
          if (p.released) f += 'r';
          got.push_back(f.empty() ? "-" : f);
          break;
        }
      }
    }
    EXPECT_EQ(got, c.frames) << c.what;
  }
}

TEST(PointerInput, AMoveAfterAPressWaitsForThePressFrame) {
  PointerInput in;
  in.Move({5, 5});
  in.Down(PointerInput::Button::Primary, {10, 10});
  in.Move({20, 20});
  in.Up(PointerInput::Button::Primary, {30, 30});
  PointerState p = in.NextFrame();
  EXPECT_TRUE(p.pressed);
  EXPECT_EQ(p.position, (Vec2{10, 10}));  // where it was pressed, not where it went
  p = in.NextFrame();
  EXPECT_TRUE(p.released);
  EXPECT_EQ(p.position, (Vec2{30, 30}));
}

TEST(PointerInput, AQuickSecondaryClickIsHeldForOneFrame) {
  PointerInput in;
  in.Down(PointerInput::Button::Secondary, {});
  in.Up(PointerInput::Button::Secondary, {});
  EXPECT_TRUE(in.NextFrame().secondaryHeld);
  EXPECT_FALSE(in.NextFrame().secondaryHeld);
  in.Down(PointerInput::Button::Middle, {});
  EXPECT_TRUE(in.NextFrame().middleHeld);
  EXPECT_TRUE(in.NextFrame().middleHeld);
}

TEST(PointerInput, ClosingTheWindowLetsGoOfAHeldButton) {
  PointerInput in;
  in.Down(PointerInput::Button::Primary, {1, 1});
  EXPECT_TRUE(in.NextFrame().held);
  in.Cancel();
  const PointerState p = in.NextFrame();
  EXPECT_TRUE(p.released);
  EXPECT_FALSE(p.held);
  // A press still waiting is dropped with it.
  PointerInput waiting;
  waiting.Down(PointerInput::Button::Primary, {1, 1});
  waiting.Cancel();
  EXPECT_FALSE(waiting.NextFrame().pressed);
}

TEST(PointerInput, ABurstOfClicksIsBoundedButNeverLeavesTheButtonDown) {
  PointerInput in;
  for (int i = 0; i < 1000; ++i) {
    in.Down(PointerInput::Button::Primary, {});
    in.Up(PointerInput::Button::Primary, {});
  }
  int presses = 0;
  PointerState p;
  for (int i = 0; i < 200; ++i) {
    p = in.NextFrame();
    presses += p.pressed;
  }
  EXPECT_GT(presses, 0);
  EXPECT_LE(presses, 32);
  EXPECT_FALSE(p.held);
}

}  // namespace
}  // namespace hk
