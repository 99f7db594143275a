// Places that need several items: spots that each take their one item once, and the master on
// their parent that fires at its target.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "stage/CountGimmick.hpp"
#include "tests/core/MainScene.hpp"

namespace hk::test {
namespace {

// A shelf (the master; its player has "Clear" and "Drop") with three spots in a row, and the
// jar of each spot in inventory slots 0 to 2.
struct Shelf {
  MainScene w;
  SceneObject& shelf = w.scene.CreateObject("Shelf", w.stage);
  SceneObject& cover = w.scene.CreateObject("Cover", w.stage);
  CountGimmickMaster& master = shelf.AddBehaviour<CountGimmickMaster>();
  std::vector<SceneObject*> spots;
  std::vector<SceneObject*> jars;

  Shelf() {
    auto& player = shelf.AddBehaviour<AnimationPlayer>();
    player.AddState("Clear", ClipWithEvents("clear", 0.5, {{0.5, "AnimeEnd"}}));
    player.AddState("Drop", ClipWithEvents("drop", 0.5, {{0.5, "AnimeEnd"}}));
    master.gimmickItemCount = 3;
    master.animeName = "Drop";
    master.hideObj = {nullptr, &cover};
    for (int i = 0; i < 3; ++i) {
      const std::string n = std::to_string(i);
      spots.push_back(&Spot(w, "Spot" + n, {-1.5f + 1.5f * static_cast<float>(i), 1}, shelf));
      jars.push_back(&w.AddItem("Jar" + n, {-2.f + static_cast<float>(i), 3}));
      spots.back()->GetBehaviour<CountGimmick>()->gimmickItem = jars.back();
    }
  }
  static SceneObject& Spot(MainScene& w, const std::string& name, Vec2 at, SceneObject& parent) {
    auto& obj = w.scene.CreateObject(name, &parent);
    obj.SetTag("CountGimmick");
    obj.SetLocalPosition({at.x, at.y, 0});
    auto& box = obj.AddBehaviour<HitBox>();
    box.size = {1, 1};
    box.trigger = true;
    obj.AddBehaviour<CountGimmick>();
    return obj;
  }
  void Start() {
    w.Frame();
    for (SceneObject* jar : jars) {
      w.Tap(*jar);
      w.Run(1.5);
    }
    w.ClearLog();
  }
  void Drop(int jar, int spot) {
    w.Drag(*jars[jar], {spots[spot]->Position().xy()});
    w.Frame();
  }
  bool Open(int spot) const { return spots[spot]->GetBehaviour<HitBox>()->Enabled(); }
};

TEST(CountGimmickMaster, ThreeSpotsFireItOnceTheLastIsFilled) {
  struct Case {
    bool clear;
    const char* state;
    const char* cue;
    const char* end;  // what GM logs
  };
  for (const Case c :
       {Case{true, "Clear", "レベルアップ", "clear"}, Case{false, "Drop", "Miss", "miss"}}) {
    SCOPED_TRACE(c.end);
    Shelf s;
    s.master.clearGimmick = c.clear;
    s.master.miss = !c.clear;
    s.master.missNum = 2;
    s.Start();
    std::vector<Ref<SceneObject>> jars(s.jars.begin(), s.jars.end());
    for (int i = 0; i < 2; ++i) {
      s.Drop(i, i);
      EXPECT_TRUE(jars[i].IsNone()) << "used up";
      EXPECT_FALSE(s.Open(i)) << "the spot closes";
    }
    EXPECT_TRUE(s.w.Events("anim").empty());
    EXPECT_TRUE(s.cover.ActiveSelf());
    EXPECT_FALSE(s.w.gm->notTap);

    s.Drop(2, 2);
    EXPECT_TRUE(jars[2].IsNone());
    EXPECT_FALSE(s.cover.ActiveSelf());
    EXPECT_EQ(s.shelf.GetBehaviour<AnimationPlayer>()->CurrentState(), c.state);
    EXPECT_TRUE(s.w.gm->notTap);
    s.w.Run(0.5);
    EXPECT_EQ(s.w.Cues(), std::vector<std::string>{c.cue});
    s.w.Run(1.5);
    ASSERT_EQ(s.w.Events(c.end).size(), 1u);
    if (!c.clear) {
      EXPECT_EQ(s.w.Events("miss")[0]["missNum"], 2);
    }
    EXPECT_FALSE(s.w.gm->notTap);
  }
}

TEST(CountGimmick, RefusedItemsGlideBackAndAFilledSpotIsNotOfferedAgain) {
  Shelf s;
  s.master.clearGimmick = true;
  s.master.gimmickItemCount = 2;
  // Placed: it stays on its spot, still draggable, so a filled spot that stayed open would
  // count it twice and fire.
  s.jars[0]->GetBehaviour<Item>()->setItem = true;
  s.Start();

  s.Drop(1, 0);  // another spot's jar
  s.w.Run(0.5);
  EXPECT_TRUE(Near(s.jars[1]->LocalPosition(), {0, 0, 0})) << "back on its slot";
  EXPECT_TRUE(s.Open(0));

  s.Drop(0, 0);
  ASSERT_FALSE(s.Open(0));
  const Vec3 placed = s.jars[0]->Position();
  s.w.Press(placed.xy());
  s.w.Hold(s.spots[0]->Position().xy());
  s.w.Hold(s.spots[0]->Position().xy());
  EXPECT_TRUE(s.w.gm->gimmick.empty());
  s.w.Release(s.spots[0]->Position().xy());
  s.w.Run(0.5);
  EXPECT_TRUE(s.w.Events("anim").empty()) << "counted once";
  EXPECT_FALSE(Near(s.jars[0]->Position(), s.spots[0]->Position())) << "glided away";
  EXPECT_TRUE(s.w.platform.errors.empty());
}

TEST(CountGimmick, AnItemPlacedAsSceneryLeavesItsSpotClosedToEveryOtherDrop) {
  Shelf s;
  s.master.clearGimmick = true;
  s.master.gimmickItemCount = 2;
  // Placed and untagged, as a snowman's parts: when the spot closes the jar is no longer an
  // item, yet the spot must stop holding it and leave GM's list.
  s.jars[0]->GetBehaviour<Item>()->setItem = true;
  s.jars[0]->GetBehaviour<Item>()->changeTag = true;
  s.Start();
  s.Drop(0, 0);
  s.w.Run(0.5);
  ASSERT_FALSE(s.Open(0));
  EXPECT_TRUE(s.w.gm->gimmick.empty());

  Ref<SceneObject> jar1(s.jars[1]);
  s.w.Drag(*s.jars[1], {{2.5f, -3.5f}});  // over nothing
  s.w.Run(0.5);
  EXPECT_FALSE(jar1.IsNone()) << "not used up by the closed spot";
  EXPECT_TRUE(s.Open(1));
  EXPECT_TRUE(s.w.Events("anim").empty());
}

TEST(CountGimmick, WithoutAMasterOnItsParentItRefusesItsItemWithOneLogLine) {
  MainScene w;
  SceneObject& box = w.scene.CreateObject("Box", w.stage);
  SceneObject& spot = Shelf::Spot(w, "Spot", {0, 1}, box);
  SceneObject& jar = w.AddItem("Jar", {-2, 3});
  spot.GetBehaviour<CountGimmick>()->gimmickItem = &jar;
  w.Frame();
  w.Tap(jar);
  w.Run(1.5);
  for (int i = 0; i < 2; ++i) {
    w.Drag(jar, {{0, 1}});
    w.Run(0.5);
    EXPECT_TRUE(Near(jar.LocalPosition(), {0, 0, 0})) << "back on its slot";
  }
  EXPECT_TRUE(spot.GetBehaviour<HitBox>()->Enabled());
  ASSERT_EQ(w.platform.errors.size(), 1u);
  EXPECT_NE(w.platform.errors[0].find("no CountGimmickMaster"), std::string::npos);
}

}  // namespace
}  // namespace hk::test
