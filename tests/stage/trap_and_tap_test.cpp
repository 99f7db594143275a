// The trap that fails the stage on its item, and the thing that clears it after a number of
// taps.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "stage/HintObj.hpp"
#include "stage/MissGimmick.hpp"
#include "stage/TapGimmick.hpp"
#include "tests/core/MainScene.hpp"

namespace hk::test {
namespace {

// Makes a tagged object on the stage with a trigger box and a half-second "Gimmick" clip that
// calls endMethod as it ends. The gimmick itself is left to the caller, who must add the kind that
// handles that method.
SceneObject& Piece(MainScene& w, const std::string& name, const std::string& tag, Vec2 at,
                   const char* endMethod) {
  auto& obj = w.scene.CreateObject(name, w.stage);
  obj.SetTag(tag);
  obj.SetLocalPosition({at.x, at.y, 0});
  auto& box = obj.AddBehaviour<HitBox>();
  box.size = {1.2f, 1.2f};
  box.trigger = true;
  obj.AddBehaviour<AnimationPlayer>().AddState("Gimmick",
                                               ClipWithEvents("act", 0.5, {{0.5, endMethod}}));
  return obj;
}

TEST(MissGimmick, ItsItemSpringsItAndAnotherItemOrATapDoesNot) {
  MainScene w;
  SceneObject& trap = Piece(w, "Trap", "Miss", {0, 1}, "AnimeEnd");
  auto& miss = trap.AddBehaviour<MissGimmick>();
  SceneObject& bait = w.AddItem("Bait", {-2, 3});
  SceneObject& other = w.AddItem("Other", {-1, 3});
  SceneObject& rope = w.scene.CreateObject("Rope", w.stage);
  SceneObject& mark = w.scene.CreateObject("Mark", w.stage);
  w.scene.CreateObject("HintObj", w.stage).AddBehaviour<HintObj>().hintObj = {&mark};
  miss.gimmickItem = &bait;
  miss.missNum = 3;
  // The null after the rope must be passed over without an error; the last check looks at the
  // platform's error list.
  miss.hideObj = {&rope, nullptr};
  w.Frame();
  // The hint is shown first, so that finding the mark off later means the trap hid it.
  w.hint->HintShow();
  // Each item is tapped to collect it, then given 1.5 s to settle before the next step, as it must
  // be in its slot to be dragged.
  w.Tap(bait);
  w.Run(1.5);
  w.Tap(other);
  w.Run(1.5);
  w.ClearLog();
  auto* player = trap.GetBehaviour<AnimationPlayer>();

  w.Tap(trap);  // oneTapGimmick is not set
  // Dropped right on the trap, at (0, 1), so it is refused for being the wrong item and not for
  // missing.
  w.Drag(other, {{0, 1}});
  w.Run(0.5);
  EXPECT_EQ(player->CurrentState(), "");
  EXPECT_TRUE(Near(other.LocalPosition(), {0, 0, 0})) << "back on its slot";
  EXPECT_TRUE(rope.ActiveSelf());
  EXPECT_EQ(w.gm->missNum, 0);

  // The item is destroyed when used, so its end is seen through this Ref; the plain reference bait
  // must not be used after the drag.
  const Ref<SceneObject> held(&bait);
  w.Drag(bait, {{0, 1}});
  w.Frame();
  EXPECT_TRUE(held.IsNone()) << "used up";
  EXPECT_EQ(player->CurrentState(), "Gimmick");
  EXPECT_EQ(w.gm->missNum, 3);
  EXPECT_FALSE(rope.ActiveSelf());
  EXPECT_FALSE(mark.ActiveSelf()) << "the hint goes";
  EXPECT_FALSE(trap.GetBehaviour<HitBox>()->Enabled());
  EXPECT_TRUE(w.gm->notTap);
  // The clip's 0.5 s ends in the cue, and the miss record follows once the message has had its
  // time.
  w.Run(0.5);
  EXPECT_EQ(w.Cues(), std::vector<std::string>{"Miss"});
  w.Run(1.5);
  ASSERT_EQ(w.Events("miss").size(), 1u);
  EXPECT_EQ(w.Events("miss")[0]["missNum"], 3);
  EXPECT_TRUE(w.platform.errors.empty());
}

TEST(TapGimmick, TheLastTapFiresAndEveryTapGrowsBigObj) {
  // With a count of 1 the first tap is also the last; 20 shows that the earlier taps only grow the
  // object.
  for (int count : {1, 20}) {
    SCOPED_TRACE(count);
    MainScene w;
    SceneObject& balloon = Piece(w, "Balloon", "TapGimmick", {0, 1}, "ClearEndAnime");
    auto& tap = balloon.AddBehaviour<TapGimmick>();
    SceneObject& big = w.scene.CreateObject("Big", w.stage);
    SceneObject& string = w.scene.CreateObject("String", w.stage);
    // Uneven on purpose for the check: each axis must be multiplied from its own start, not set to
    // a common size.
    big.SetLocalScale({2, 1, 1});
    tap.tapCount = count;
    tap.bigObj = &big;
    tap.hideObj = {&string};
    w.Frame();
    w.ClearLog();
    auto* player = balloon.GetBehaviour<AnimationPlayer>();
    // Stops one tap short of the count, so with a count of 1 it doesn't run at all.
    for (int i = 1; i < count; ++i) w.Tap(balloon);
    EXPECT_EQ(player->CurrentState(), "");
    EXPECT_TRUE(string.ActiveSelf());

    w.Tap(balloon);
    w.Frame();
    EXPECT_EQ(player->CurrentState(), "Gimmick");
    EXPECT_FALSE(string.ActiveSelf());
    EXPECT_FALSE(w.gm->notTap) << "taps elsewhere stay free while it plays";
    // Each tap multiplies the scale by 1.1. One tap takes x from 2 to 2.2; twenty take y from 1 to
    // about 6.73 and x to about 13.45. The tolerances grow with the result because the rounding of
    // repeated float products does too.
    const float grown = static_cast<float>(std::pow(1.1, count));
    EXPECT_NEAR(big.LocalScale().x, 2 * grown, 2e-5f * grown);
    EXPECT_NEAR(big.LocalScale().y, grown, 1e-5f * grown);
    w.Tap(balloon);  // the count is spent
    EXPECT_NEAR(big.LocalScale().y, grown, 1e-5f * grown);

    w.Run(0.5);
    EXPECT_EQ(w.Cues(), std::vector<std::string>{"レベルアップ"});
    w.Run(1.5);
    EXPECT_EQ(w.Events("clear").size(), 1u);
  }
}

}  // namespace
}  // namespace hk::test
