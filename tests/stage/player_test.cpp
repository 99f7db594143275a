// The walking player: its walk while held on its pad, at any frame rate; the goal and the
// enemy; and Clear, a stage clip's pan and clear.
#include <gtest/gtest.h>

#include <cmath>

#include "stage/CameraMove.hpp"
#include "stage/Clear.hpp"
#include "stage/PlayerMove.hpp"
#include "stage/StageData.hpp"
#include "tests/core/MainScene.hpp"

namespace hk::test {
namespace {

// The pad "playerMove" low in the stage, the player above it, the stage's StageData.
struct Walk {
  // Declared first because members are initialised in declaration order, and the references below
  // are built from w.scene and w.stage.
  MainScene w;
  SceneObject& pad = w.scene.CreateObject(PlayerMove::kPadName, w.stage);
  SceneObject& player = w.scene.CreateObject("Player", w.stage);
  StageData& data = w.stage->AddBehaviour<StageData>();
  PlayerMove* move = nullptr;
  AnimationPlayer* anime = nullptr;

  Walk() {
    pad.SetLocalPosition({0, -3, 0});
    pad.AddBehaviour<HitBox>().size = {2, 1};
    player.SetLocalPosition({0, -1, 0});
    auto& box = player.AddBehaviour<HitBox>();
    box.size = {0.6f, 0.6f};
    box.trigger = true;
    anime = &player.AddBehaviour<AnimationPlayer>();
    // Each clip sends its event at its very end, 0.5 s in, so an ending can't come before the clip
    // has played out.
    anime->AddState("Miss", ClipWithEvents("player_miss", 0.5, {{0.5, "AnimeEnd"}}));
    anime->AddState("Clear", ClipWithEvents("player_clear", 0.5, {{0.5, "ClearAnimeEnd"}}));
    move = &player.AddBehaviour<PlayerMove>();
    move->stageData = &data;
    // The number the miss record must carry in the enemy case below.
    move->missNum = 3;
  }

  // Holds the pointer for `seconds` of frames of `dt`, on the pad or beside it.
  void Hold(double dt, double seconds, bool onPad) {
    // The point is worked out once, before the walk, so the pointer stays still while the player
    // moves. World point (2, 2) is clear of the pad, which is 2 by 1 in size and sits at (0, -3).
    const Vec2 at = w.Screen(onPad ? pad.Position().xy() : Vec2{2, 2});
    // Rounded, not cut off, since the quotient may land just under a whole number: 2 s gives 80
    // frames at 1/40 and 50 at 1/25.
    const long frames = std::lround(seconds / dt);
    for (long i = 0; i < frames; ++i) {
      // The second value is true on the first frame alone, so the whole hold counts as one press.
      w.scene.SetPointer({at, i == 0, true, false});
      w.scene.RunFrame(dt);
    }
  }
};

TEST(PlayerMove, WalksOneUnitASecondWhileHeldOnItsPad) {
  struct Case {
    const char* name;
    double dt;
    bool onPad, blocked;
    float walked;
  };
  // The first two cases cover the same 2 s in 80 and in 50 steps; equal distances show that the
  // walk scales with the frame time and not with the number of frames.
  const Case cases[] = {
      {"40 frames a second", 1.0 / 40, true, false, 2},
      {"25 frames a second", 1.0 / 25, true, false, 2},
      {"held beside the pad", 1.0 / 40, false, false, 0},
      {"input blocked", 1.0 / 40, true, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Walk s;
    // A frame runs before notTap is written and the start position read, so nothing the first
    // frame sets can upset either.
    s.w.Frame();
    s.w.gm->notTap = c.blocked;
    const Vec3 from = s.player.Position();
    s.Hold(c.dt, 2, c.onPad);
    const Vec3 to = s.player.Position();
    // The height is a sum of many float steps and needs a tolerance; x and z must not change at
    // all.
    EXPECT_NEAR(to.y - from.y, c.walked, 1e-4f);
    EXPECT_EQ(to.x, from.x);
    EXPECT_EQ(to.z, from.z);
  }
}

// The goal is told by the object's name and the enemy by its tag, so one object can be both. In
// that case the clear must win, with a single state started and no "Miss" cue.
TEST(PlayerMove, TheGoalClearsAnEnemyFailsAndBothInOneStepClear) {
  struct Case {
    const char* name;
    const char* tag;
    const char* objName;
    const char* state;
    std::vector<std::string> cues;  // at the touch, then after the clip and message
    const char* end;                // "clear" or "miss"
  };
  const Case cases[] = {
      {"the goal", "Untagged", "Goal", "Clear", {"ドンドンパフパフ", "レベルアップ"}, "clear"},
      {"an enemy", "Enemy", "Dog", "Miss", {"Miss"}, "miss"},
      {"an enemy named Goal",
       "Enemy",
       "Goal",
       "Clear",
       {"ドンドンパフパフ", "レベルアップ"},
       "clear"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Walk s;
    SceneObject& bush = s.w.scene.CreateObject("Bush", s.w.stage);
    // The shake is on before the first frame, so the bush is already moving when the touch comes.
    s.data.shake = true;
    s.data.moveObj = &bush;
    s.w.Frame();
    s.w.ClearLog();
    // Made after the log is cleared and right on the player, so the boxes overlap and the next
    // single frame must report the touch.
    SceneObject& other = s.w.scene.CreateObject(c.objName, s.w.stage);
    other.SetTag(c.tag);
    other.SetLocalPosition(s.player.LocalPosition());
    other.AddBehaviour<HitBox>().size = {0.5f, 0.5f};
    s.w.Frame();
    const Vec3 bushAtTouch = bush.LocalPosition();
    EXPECT_TRUE(s.w.gm->notTap);
    EXPECT_EQ(s.anime->CurrentState(), c.state);
    std::vector<std::string> started;
    for (const auto& e : s.w.Events("anim")) started.push_back(e["state"]);
    EXPECT_EQ(started, std::vector<std::string>{c.state}) << "one state starts, the later asked";

    // Long enough for the 0.5 s clip and the message after it, which comes before the end record.
    s.w.Run(2.5);
    EXPECT_EQ(s.w.Cues(), c.cues);
    ASSERT_EQ(s.w.Events(c.end).size(), 1u);
    if (std::string(c.end) == "miss") {
      EXPECT_EQ(s.w.Events("miss")[0]["missNum"], 3);
    }
    // The name decides, not the tag: the enemy named Goal must also leave the bush still, while
    // after the Dog it must have moved on.
    const bool goal = std::string(c.objName) == "Goal";
    EXPECT_EQ(bush.LocalPosition() == bushAtTouch, goal) << "the goal stops the stage's shake";
  }
}

TEST(Clear, PansTheCameraRightAndEndsTheStageInAClear) {
  MainScene w;
  SceneObject& room = w.scene.CreateObject("Room", w.stage);
  AnimationPlayer& player = room.AddBehaviour<AnimationPlayer>();
  player.AddState("Gimmick", ClipWithEvents("room_clear", 1.0,
                                            {{0.1, "CameraMoveRight"}, {1.0, "ClearAnimeEnd"}}));
  room.AddBehaviour<Clear>();
  w.Frame();
  w.ClearLog();
  player.Play("Gimmick");
  // 0.8 s lies between the pan's event at 0.1 s and the clip's end at 1.0 s, so the pan must
  // finish while the clip still plays, and land on kRightX exactly.
  w.Run(0.8);
  EXPECT_EQ(w.camera->Position().x, CameraMove::kRightX);
  EXPECT_FALSE(w.cameraMove->OnLeft());
  w.Run(2);
  EXPECT_EQ(w.Cues(), std::vector<std::string>{"レベルアップ"});
  EXPECT_EQ(w.Events("clear").size(), 1u);
  // The streamed text is evaluated only when the check fails, so front() isn't called on an empty
  // list.
  EXPECT_TRUE(w.platform.errors.empty()) << w.platform.errors.front();
}

}  // namespace
}  // namespace hk::test
