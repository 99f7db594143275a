// The countdown: its ticks and digits, a long frame, the zero clip's three endings, its
// camera shake, and the time-up clip's events.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "stage/TimeUp.hpp"
#include "stage/Timer.hpp"
#include "tests/core/MainScene.hpp"

namespace hk::test {
namespace {

// A logged clock whose Timer plays "Ring" at zero (its end calls AnimeEnd after 0.5 s) and
// switches the inactive Bang on.
struct Clock {
  // The scene must stay the first member: the references after it are initialised from it, in
  // declaration order.
  MainScene w;
  SceneObject& obj = w.scene.CreateObject("Clock", w.stage);
  WorldText& digits = obj.AddBehaviour<WorldText>();
  Timer& timer = obj.AddBehaviour<Timer>();
  SceneObject& bang = w.scene.CreateObject("Bang", w.stage);

  explicit Clock(int count = 20) {
    obj.SetLogActive(true);
    obj.AddBehaviour<AnimationPlayer>().AddState("Ring",
                                                 ClipWithEvents("ring", 0.5, {{0.5, "AnimeEnd"}}));
    // Bang starts switched off, so finding it on later shows that the timer did it.
    bang.SetActive(false);
    timer.textMeshPro = &digits;
    timer.timerCount = count;
    timer.animeName = "Ring";
    // The null entry comes first, so Bang is reached only if the timer steps over the null and
    // carries on.
    timer.hideObj = {nullptr, &bang};
  }
  void Frames(int n, double dt = kDt) {
    for (int i = 0; i < n; ++i) w.scene.RunFrame(dt);
  }
  std::vector<std::string> Texts() const {
    std::vector<std::string> out;
    for (const auto& e : w.Events("text")) out.push_back(e["text"]);
    return out;
  }
  std::vector<long long> TickFrames() const {
    std::vector<long long> out;
    // Other cues are logged as "se" too, so the name is compared and only the ticks' frame numbers
    // are kept.
    for (const auto& e : w.Events("se"))
      if (e["name"] == Timer::kTickCue) out.push_back(e["frame"]);
    return out;
  }
};

TEST(Timer, ADefaultTimerTicksTwentyTimesAndItsClipStartsWithTheLast) {
  Clock c;
  c.Frames(800);  // 20 s
  std::vector<std::string> texts;
  std::vector<long long> ticks;
  // Gives 21 texts for 20 ticks, since the starting count is shown before the first tick. Counts
  // below ten get a zero in front: 9 becomes "00:09".
  for (int n = 20; n >= 0; --n)
    texts.push_back(n < 10 ? "00:0" + std::to_string(n) : "00:" + std::to_string(n));
  // At 0.025 s a frame the ticks fall on frames 40, 80 and so on to 800, the frame on which "Ring"
  // must start as well.
  for (int s = 1; s <= 20; ++s) ticks.push_back(40LL * s);
  EXPECT_EQ(c.Texts(), texts) << "00:20 at start, then one lower each second";
  EXPECT_EQ(c.TickFrames(), ticks) << "every second lasts 40 frames of 0.025 s";
  const auto anims = c.w.Events("anim");
  ASSERT_EQ(anims.size(), 1u);
  EXPECT_EQ(anims[0]["state"], "Ring");
  EXPECT_EQ(anims[0]["frame"], 800);
  EXPECT_TRUE(c.bang.ActiveSelf()) << "hideObj is switched on at zero";
  EXPECT_TRUE(c.w.gm->notTap);

  // Neither flag: the clip's end only reopens input, and the clock stands at zero.
  c.Frames(20);
  EXPECT_FALSE(c.w.gm->notTap);
  // Five more seconds would bring five more ticks if the clock still ran after zero.
  c.Frames(200);
  EXPECT_EQ(c.TickFrames().size(), 20u);
  EXPECT_EQ(c.Texts().size(), texts.size());
  EXPECT_EQ(c.digits.text, "00:00");
  EXPECT_TRUE(c.w.Events("clear").empty());
  EXPECT_TRUE(c.w.Events("miss").empty());
}

// After 10 frames (0.25 s) the 2.5 s frame brings the total to 2.75 s, yet the count drops just
// once, from 20 to 19. Frame 11 ticks and the next tick is 40 frames later, on frame 51; a kept
// remainder would have made frame 12 tick.
TEST(Timer, ALongFrameLowersTheCountByOneAndTheNextSecondStartsAfresh) {
  Clock c;
  c.Frames(10);
  c.Frames(1, 2.5);
  EXPECT_EQ(c.TickFrames(), std::vector<long long>{11});
  EXPECT_EQ(c.digits.text, "00:19");
  c.Frames(39);
  EXPECT_EQ(c.digits.text, "00:19") << "the 1.75 s beyond the second were dropped";
  c.Frames(1);
  EXPECT_EQ(c.TickFrames(), (std::vector<long long>{11, 51}));
  EXPECT_EQ(c.digits.text, "00:18");
}

// When both flags are set the clear wins: its cue and record appear and no "Miss" cue is heard.
TEST(Timer, TheClipsEndClearsFailsOrOnlyReopensInput) {
  struct Case {
    bool clear, miss;
    const char* cue;  // nullptr: no ending
    const char* end;  // the record GM logs
  };
  for (const Case k :
       {Case{true, true, "レベルアップ", "clear"}, Case{true, false, "レベルアップ", "clear"},
        Case{false, true, "Miss", "miss"}, Case{false, false, nullptr, nullptr}}) {
    SCOPED_TRACE(std::string(k.clear ? "clear " : "") + (k.miss ? "miss" : ""));
    Clock c(1);
    c.timer.clear = k.clear;
    c.timer.miss = k.miss;
    c.timer.missNum = 6;
    c.w.gm->stageNum = 2;
    // The opening frame runs before the log is cleared and still counts towards the second: 1 + 39
    // makes the 40 frames to the only tick, and 20 more play the clip out.
    c.Frames(1);
    c.w.ClearLog();
    c.Frames(39 + 20);  // the tick, and the clip's 0.5 s
    std::vector<std::string> cues = {Timer::kTickCue};
    if (k.cue) cues.push_back(k.cue);
    EXPECT_EQ(c.w.Cues(), cues);
    EXPECT_EQ(c.w.gm->notTap, k.cue != nullptr) << "blocked until the message has shown";
    // 1.5 s for the message to pass; the end record is looked for after that, and input must be
    // open again.
    c.Frames(60);
    if (!k.end) {
      EXPECT_TRUE(c.w.Events("clear").empty());
      EXPECT_TRUE(c.w.Events("miss").empty());
      // Without an ending there is no record to look at, and k.end is null, so the checks below
      // must not be reached.
      continue;
    }
    const auto ends = c.w.Events(k.end);
    ASSERT_EQ(ends.size(), 1u);
    // The record's "n" is the stageNum set on gm above.
    EXPECT_EQ(ends[0]["n"], 2);
    if (!k.clear) {
      EXPECT_EQ(ends[0]["missNum"], 6);
    }
    EXPECT_FALSE(c.w.gm->notTap);
  }
}

// Two whole seconds pass without a tick, a clip or Bang coming on: a count that starts at zero
// doesn't count as reaching it.
TEST(Timer, ACountOfZeroOrLessNeverTicksAndShowsAsWritten) {
  for (const auto& [count, shown] :
       std::vector<std::pair<int, std::string>>{{0, "00:00"}, {-3, "00:-03"}, {-120, "00:-120"}}) {
    SCOPED_TRACE(count);
    Clock c(count);
    c.Frames(80);
    EXPECT_EQ(c.digits.text, shown);
    EXPECT_TRUE(c.TickFrames().empty());
    EXPECT_TRUE(c.w.Events("anim").empty());
    EXPECT_FALSE(c.bang.ActiveSelf());
  }
  // Padding is to two digits with the sign kept outside: -5 gives "-05", and 120 stays whole. The
  // lowest int is written as a subtraction because 2147483648 doesn't fit an int; it also has no
  // positive counterpart, so negating it as an int would overflow.
  const std::pair<int, const char*> digits[] = {{20, "20"},  {9, "09"},
                                                {0, "00"},   {120, "120"},
                                                {-5, "-05"}, {-2147483647 - 1, "-2147483648"}};
  for (const auto& [count, shown] : digits) EXPECT_EQ(Timer::Digits(count), shown) << count;
}

TEST(Timer, ShakeShakesTheCameraOnceAndPutsItBack) {
  Clock c;
  c.Frames(1);
  // Read after the first frame, so it is the camera's settled place that the shake must return to.
  const Vec3 rest = c.w.camera->Position();
  c.obj.SendMethod("Shake");
  // Checked at 0.1 s, in mid-shake, and again 12 frames later, at 0.4 s, when the camera must be
  // back.
  c.Frames(4);
  EXPECT_FALSE(Near(c.w.camera->Position(), rest)) << "shaking";
  EXPECT_FLOAT_EQ(c.w.camera->Position().z, rest.z) << "only in the view plane";
  c.Frames(12);
  EXPECT_TRUE(Near(c.w.camera->Position(), rest, 1e-6f));
  EXPECT_FALSE(c.w.gm->notTap);
}

// ----- TimeUp

TEST(TimeUp, ItsClipHidesBlocksAndEndsInTheMissItsStartSet) {
  MainScene w;
  SceneObject& boom = w.scene.CreateObject("Boom", w.stage);
  SceneObject& bomb = w.scene.CreateObject("Bomb", w.stage);
  auto& timeUp = boom.AddBehaviour<TimeUp>();
  timeUp.missNum = 4;
  timeUp.hideObj = {&bomb, nullptr};
  // The event at time 0 must fire on the first frame after Play, which is why a single frame is
  // enough for the checks on bomb, notTap and missNum.
  boom.AddBehaviour<AnimationPlayer>().AddState(
      "Explode", ClipWithEvents("explode", 1.0, {{0, "TimeUpAnime"}, {1.0, "AnimeEnd"}}));
  w.gm->stageNum = 5;
  w.Frame();
  w.ClearLog();
  boom.GetBehaviour<AnimationPlayer>()->Play("Explode");
  w.Frame();
  EXPECT_FALSE(bomb.ActiveSelf());
  EXPECT_TRUE(w.gm->notTap);
  EXPECT_EQ(w.gm->missNum, 4);
  w.gm->missNum = 9;  // only the start writes it
  // Together with the frame already run this passes the clip's end, where the cue sounds; the miss
  // record is looked for 1.5 s later.
  w.Run(1.0);
  EXPECT_EQ(w.Cues(), std::vector<std::string>{"Miss"});
  w.Run(1.5);
  const auto misses = w.Events("miss");
  ASSERT_EQ(misses.size(), 1u);
  EXPECT_EQ(misses[0]["n"], 5);
  // The 9 written in between is reported, not TimeUp's own 4, so the ending reads gm's value at
  // that time.
  EXPECT_EQ(misses[0]["missNum"], 9);
}

}  // namespace
}  // namespace hk::test
