// The hint button per stage, the stage's hint marks, and the tutorial holder.
#include <gtest/gtest.h>

#include "stage/HintObj.hpp"
#include "stage/Tut.hpp"
#include "tests/core/MainScene.hpp"

namespace hk::test {
namespace {

// The list holds stage numbers in no special form: a duplicate such as the second 2 is harmless.
// Stages 2 and 5 lose the button, while 0 and 3 get it back even though it was hidden beforehand.
TEST(Hint, TheButtonIsOfferedInEveryStageNotListedInNoHint) {
  struct Case {
    int stage;
    bool offered;
  };
  for (const Case c : {Case{0, true}, Case{2, false}, Case{3, true}, Case{5, false}}) {
    SCOPED_TRACE(c.stage);
    MainScene w;
    w.hint->noHint = {2, 5, 2};
    w.gm->stageNum = c.stage;
    w.hintButton->SetActive(false);  // hidden after a reward in the last attempt
    w.hint->StageHintSet();
    EXPECT_EQ(w.hintButton->ActiveSelf(), c.offered);
  }
}

// The null entry ahead of the mark must be skipped by showing and hiding alike.
TEST(Hint, MarksStartHiddenAndFollowTheLiveHolder) {
  MainScene w;
  SceneObject& holder = w.scene.CreateObject("HintObj", w.stage);
  SceneObject& mark = w.scene.CreateObject("Arrow", &holder);
  holder.AddBehaviour<HintObj>().hintObj = {nullptr, &mark};
  w.Frame();
  EXPECT_FALSE(mark.ActiveSelf()) << "hidden on start";
  w.hint->HintShow();
  EXPECT_TRUE(mark.ActiveSelf());
  w.hint->HintHide();
  EXPECT_FALSE(mark.ActiveSelf());

  // Without a live holder both do nothing.
  w.hint->HintShow();
  holder.SetActive(false);
  w.hint->HintHide();
  // ActiveSelf is the mark's own flag, which an inactive parent doesn't change. It is still true,
  // so HintHide really did not touch the mark.
  EXPECT_TRUE(mark.ActiveSelf());
  EXPECT_TRUE(w.platform.errors.empty());
}

TEST(Tut, TutPlayIsBoundForClipEvents) {
  MainScene w;
  SceneObject& obj = w.scene.CreateObject("Tut", w.stage);
  auto& player = obj.AddBehaviour<AnimationPlayer>();
  player.AddState("Point", ClipWithEvents("point", 1, {}));
  obj.AddBehaviour<Tut>().anime = &player;
  // A result of 1 shows that the name reached one bound method and that its string argument was
  // accepted.
  EXPECT_EQ(obj.SendMethod("TutPlay", MethodArg::String("Point")), 1);
  w.Frame();
  EXPECT_EQ(player.CurrentState(), "Point");
}

}  // namespace
}  // namespace hk::test
