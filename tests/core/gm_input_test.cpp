// The game manager's pointer handling: taps by name and tag, and the drag of a held item.
#include <gtest/gtest.h>

#include "save/SaveData.hpp"
#include "tests/core/MainScene.hpp"

namespace hk::test {
namespace {

// A function and not a shared clip, so every gimmick built with it gets a clip of its own. The
// event at 0.5 s sits on the clip's last moment.
const auto kOpens = [] { return ClipWithEvents("opens", 0.5, {{0.5, "AnimeEnd"}}); };

// Firing is read from the player's state, so the object must carry an AnimationPlayer; the lookup
// is not checked for null.
bool Fired(const SceneObject& gimmick) {
  return gimmick.GetBehaviour<AnimationPlayer>()->CurrentState() == "Gimmick";
}

// A key in slot 0 and two overlapping trigger areas: A alone at x = -1, both at 0, B alone
// at 1.
struct TwoGimmicks {
  MainScene w;
  SceneObject& key = w.AddItem("Key", {-2, 2});
  SceneObject& other = w.AddItem("Other", {2, 3});
  // The centres are 1 apart and the boxes have size 1.2, so they overlap around x = 0, the spot
  // where both are entered.
  SceneObject& a = w.AddGimmick("A", {-0.5f, 1}, {1.2f, 1.2f}, kOpens());
  SceneObject& b = w.AddGimmick("B", {0.5f, 1}, {1.2f, 1.2f}, kOpens());

  // B accepts the key from the start and A accepts nothing until a test says so. The tap puts the
  // key into slot 0, and 1.5 s outlasts the popup that blocks input after a pick-up.
  TwoGimmicks() {
    b.GetBehaviour<Gimmick>()->gimmickItem = &key;
    w.Frame();
    w.Tap(key);
    w.Run(1.5);
  }
};

// Going from x = -1 to 0 enters A first and then B. Only A is then offered the key, and its
// refusal ends the matter, although B would take it. Moving on to x = 1 leaves A, so B becomes the
// first still overlapped. An area tagged "Enemy" is passed over, which also lets B have its turn.
TEST(GMDrag, OnlyTheFirstEnteredStillOverlappedGimmickOfAKindIsOffered) {
  struct Case {
    const char* name;
    bool aAccepts;
    const char* aTag;
    // Points the held key is taken through; it is let go at the last one.
    std::vector<Vec2> path;
    bool aFires, bFires;
  };
  const Case cases[] = {
      {"first refuses, second is never asked", false, "Gimmick", {{-1, 1}, {0, 1}}, false, false},
      {"first accepts", true, "Gimmick", {{-1, 1}, {0, 1}}, true, false},
      {"first was left again", true, "Gimmick", {{-1, 1}, {0, 1}, {1, 1}}, false, true},
      {"first is of no gimmick kind", true, "Enemy", {{-1, 1}, {0, 1}}, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TwoGimmicks t;
    // An accepted key is destroyed, after which t.key refers to nothing; the Ref can still be
    // asked.
    const Ref<SceneObject> key(&t.key);
    if (c.aAccepts) t.a.GetBehaviour<Gimmick>()->gimmickItem = &t.key;
    t.a.SetTag(c.aTag);
    t.w.Drag(t.key, c.path);
    EXPECT_EQ(Fired(t.a), c.aFires);
    EXPECT_EQ(Fired(t.b), c.bFires);
    // Long enough both for a used key to be removed and for a refused one to finish its glide.
    t.w.Run(0.2);
    if (c.aFires || c.bFires) {
      EXPECT_TRUE(key.IsNone()) << "used up";
    } else {
      ASSERT_TRUE(key);
      EXPECT_TRUE(Near(t.key.LocalPosition(), {0, 0, 0})) << "glided back onto its anchor";
    }
  }
}

TEST(GMDrag, ReleaseWithNothingOverlappedSendsTheItemBack) {
  TwoGimmicks t;
  // This point lies below both areas, so the overlap list is empty at the release.
  t.w.Drag(t.key, {{0, -1}});
  // The glide takes time: the key is not yet on its anchor right after the release, but is there
  // 0.1 s later.
  EXPECT_FALSE(Near(t.key.LocalPosition(), {0, 0, 0}));
  t.w.Run(0.1);
  EXPECT_TRUE(Near(t.key.LocalPosition(), {0, 0, 0}));
  EXPECT_EQ(t.key.Parent(), t.w.anchors[0]);
}

// An empty overlap list sends the item back, but a list holding nothing that can be asked does
// not. The item then stays at the drop point while remaining a child of its slot.
TEST(GMDrag, OverOnlyDestroyedOrForeignEntriesTheItemStaysWhereItWasLetGo) {
  for (bool destroyed : {true, false}) {
    SCOPED_TRACE(destroyed ? "destroyed entry" : "foreign tag");
    TwoGimmicks t;
    // A would take the key, so only its destruction or its tag can be the reason that it does not.
    t.a.GetBehaviour<Gimmick>()->gimmickItem = &t.key;
    if (!destroyed) t.a.SetTag("Enemy");
    t.w.Press(t.key.Position().xy());
    t.w.Hold({-1, 1});
    t.w.Hold({-1, 1});
    if (destroyed) t.w.scene.Destroy(&t.a);  // its exit is never reported to it
    // Destroy takes effect at the end of a frame, so this extra frame makes sure A is gone before
    // the release.
    t.w.Hold({-1, 1});
    t.w.Release({-1, 1});
    const Vec3 dropped = t.key.Position();
    // Well past the 0.1 s a glide needs, so a key that was on its way back would be seen to have
    // moved.
    t.w.Run(0.5);
    EXPECT_TRUE(Near(t.key.Position(), dropped));
    EXPECT_EQ(t.key.Parent(), t.w.anchors[0]) << "still in its slot";

    // A press on it starts a new drag, which B takes.
    t.w.Drag(t.key, {{1, 1}});
    EXPECT_TRUE(Fired(t.b));
  }
}

TEST(GMDrag, NotTapFreezesTheDragAndSwallowsTheRelease) {
  TwoGimmicks t;
  t.w.Press(t.key.Position().xy());
  t.w.Hold({0, -1});
  const Vec3 held = t.key.Position();
  t.w.gm->notTap = true;
  // Over B, which accepts the key, so only the block on input keeps the release from firing it.
  t.w.Hold({1, 1});
  t.w.Hold({1, 1});
  t.w.Release({1, 1});
  EXPECT_TRUE(Near(t.key.Position(), held)) << "does not follow";
  EXPECT_FALSE(Fired(t.b));

  t.w.gm->notTap = false;
  // The release was not acted on, so the drag is still in progress and goes on without a new
  // press.
  t.w.Hold({1, 1});  // still held: it follows again
  t.w.Hold({1, 1});
  EXPECT_FALSE(Near(t.key.Position(), held));
  t.w.Release({1, 1});
  EXPECT_TRUE(Fired(t.b));
}

TEST(GMDrag, APressOnAHeldItemDragsItInsteadOfPickingItUpAgain) {
  TwoGimmicks t;
  t.w.ClearLog();
  t.w.Tap(t.key);
  EXPECT_TRUE(t.w.Cues().empty()) << "no second pick-up";
  EXPECT_FALSE(t.w.gm->notTap);
  // Slot 0 still has the key and slot 1 is empty, so the second tap did not enter the item into
  // the inventory twice.
  EXPECT_EQ(t.w.inventory->haveItem[0], &t.key);
  EXPECT_TRUE(t.w.inventory->haveItem[1].IsNone());
}

TEST(GMDrag, AHeldItemDragsOutOfItsSlotOverAStageBoxBelowThePanel) {
  // The rug lies under slot 0 and answers taps; the panel's canvas draws over it whatever
  // its sprite order, so the press belongs to the item.
  for (int rugOrder : {10, 20}) {
    SCOPED_TRACE("rug order " + std::to_string(rugOrder));
    MainScene w;
    SceneObject& key = w.AddItem("Key", {-2, 2});
    SceneObject& door = w.AddGimmick("Door", {1, 1}, {1, 1}, kOpens());
    door.GetBehaviour<Gimmick>()->gimmickItem = &key;
    // Centred on the slot's anchor, so that a press on the key is also a press on the rug.
    SceneObject& rug = w.AddGimmick("Rug", w.anchors[0]->Position().xy(), {3, 1.5f}, kOpens());
    rug.GetBehaviour<SpriteView>()->order = rugOrder;
    // The rug would fire on any tap that reached it, which makes the check after the press
    // meaningful.
    rug.GetBehaviour<Gimmick>()->oneTapGimmick = true;
    w.Frame();
    w.Tap(key);
    w.Run(1.5);
    ASSERT_EQ(key.Parent(), w.anchors[0]);

    w.Press(key.Position().xy());
    EXPECT_EQ(w.gm->HaveObj(), &key);
    EXPECT_FALSE(Fired(rug));
    w.Hold({1, 1});
    w.Hold({1, 1});
    w.Release({1, 1});
    EXPECT_TRUE(Fired(door));
  }
}

TEST(GMDrag, AnItemDestroyedWhileHeldIsDroppedQuietly) {
  TwoGimmicks t;
  t.w.Press(t.key.Position().xy());
  t.w.Hold({0, -1});
  // Removed at once, in the middle of the drag, so the following hold and release find the held
  // item gone.
  t.w.scene.DestroyNow(&t.key);
  t.w.Hold({0, -1});
  t.w.Release({0, -1});
  // The message is evaluated only when the check fails, that is when there is at least one error
  // for front() to return.
  EXPECT_TRUE(t.w.platform.errors.empty()) << t.w.platform.errors.front();

  // Idle again: the next press picks up the other item.
  t.w.Tap(t.other);
  EXPECT_TRUE(t.other.GetBehaviour<Item>()->haveItem);
}

TEST(GMTap, AnArrowPlaysEnterAndItsTagIsStillExamined) {
  MainScene w;
  SceneObject& arrow = w.AddGimmick("RightArrow", {0, 0}, {1, 1}, kOpens());
  arrow.GetBehaviour<Gimmick>()->oneTapGimmick = true;
  w.gm->cameraMove = &w.scene.CreateObject("Camera").AddBehaviour<CameraMove>();
  w.Frame();
  w.ClearLog();
  // One tap has two results: the object's name brings the Enter cue, and its tag then leads to the
  // gimmick, which fires because oneTapGimmick is set.
  w.Tap(arrow);
  EXPECT_EQ(w.Cues(), std::vector<std::string>{"Enter"});
  EXPECT_TRUE(Fired(arrow));
}

TEST(GMTap, AGimmickWithoutOneTapIgnoresTaps) {
  MainScene w;
  SceneObject& door = w.AddGimmick("Door", {0, 0}, {1, 1}, kOpens());
  w.Frame();
  w.Tap(door);
  EXPECT_FALSE(Fired(door));
  // A tap that is ignored must not leave input blocked, since no clip is running that would free
  // it again.
  EXPECT_FALSE(w.gm->notTap);
}

TEST(GMDispatch, TheTagNamesTheKindThatAnswers) {
  // A Gimmick that takes the key and fires on a tap, under each tag. Under another kind's tag
  // that kind is missing: the key is refused and glides back, a tap does nothing. Under a
  // tag no kind that takes items has, the key stays where it was let go.
  enum Drop { kUsed, kBack, kStays };
  struct Case {
    const char* tag;
    bool fires;
    Drop drop;
  };
  const Case cases[] = {
      {"Gimmick", true, kUsed},       {"Miss", false, kBack},        {"GimmickSet", false, kBack},
      {"CountGimmick", false, kBack}, {"TapGimmick", false, kStays},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tag);
    {
      MainScene w;
      SceneObject& key = w.AddItem("Key", {-2, 2});
      SceneObject& door = w.AddGimmick("Door", {1, 1}, {1, 1}, kOpens());
      door.GetBehaviour<Gimmick>()->gimmickItem = &key;
      door.SetTag(c.tag);
      w.Frame();
      w.Tap(key);
      w.Run(1.5);
      const Ref<SceneObject> held(&key);
      w.Drag(key, {{1, 1}});
      EXPECT_EQ(Fired(door), c.fires);
      // Read before any glide can finish. A used key may already be gone at this point, hence the
      // test on the Ref.
      const Vec3 dropped = held ? held->Position() : Vec3{};
      w.Run(0.5);
      // An assertion, because the position checks below go through the Ref and need the key to
      // exist.
      ASSERT_EQ(held.IsNone(), c.drop == kUsed) << "used up";
      if (c.drop == kBack) {
        EXPECT_TRUE(Near(held->LocalPosition(), {0, 0, 0})) << "glided back onto its anchor";
      }
      if (c.drop == kStays) {
        EXPECT_TRUE(Near(held->Position(), dropped)) << "left where it was let go";
      }
    }
    {
      MainScene w;
      SceneObject& door = w.AddGimmick("Door", {1, 1}, {1, 1}, kOpens());
      door.GetBehaviour<Gimmick>()->oneTapGimmick = true;
      door.SetTag(c.tag);
      w.Frame();
      w.Tap(door);
      EXPECT_EQ(Fired(door), c.fires) << "tapped";
    }
  }
}

TEST(GMDebugKeys, WorkOnlyInDebugAndEvenWhileInputIsBlocked) {
  SaveDataHost quiet;  // no folder: nothing is written
  // Saving without a folder may report errors; this takes them and does nothing with them.
  quiet.logError = [](std::string_view) {};
  SaveData::SetHost(quiet);
  for (bool debug : {false, true}) {
    SCOPED_TRACE(debug ? "debug" : "release build");
    MainScene w;
    w.ad->debug = debug;
    w.Frame();
    ASSERT_TRUE(w.logo->ActiveSelf()) << "shown on start";
    // Set for the whole round: the debug keys have to work although taps and drags are blocked.
    w.gm->notTap = true;
    SaveData::Instance().clear = true;

    PointerState p;
    p.secondaryHeld = true;
    w.Frame(p);
    EXPECT_EQ(SaveData::Instance().clear, !debug);
    // The secondary button is let go first, so the logo check can be put down to the middle button
    // alone.
    p = {};
    p.middleHeld = true;
    w.Frame(p);
    EXPECT_EQ(w.logo->ActiveSelf(), !debug);
    // Drops the loaded data so that the next round does not start with this one's flag.
    SaveData::Unload();
  }
  // The host is global, so it is put back to an empty one for the tests that follow.
  SaveData::SetHost({});
}

TEST(GMOverlap, AGimmickIsListedOnceAndLeavesOnlyWhenListed) {
  MainScene w;
  const Ref<SceneObject> a(&w.scene.CreateObject("A"));
  const Ref<SceneObject> b(&w.scene.CreateObject("B"));
  w.gm->GimmickIn(a);
  w.gm->GimmickIn(b);
  // The repeated entry neither adds A again nor moves it behind B. Its place matters, because the
  // first entered gimmick is the one offered the item.
  w.gm->GimmickIn(a);
  EXPECT_EQ(w.gm->gimmick, (std::vector<Ref<SceneObject>>{a, b}));
  w.gm->GImmickOut(a);
  // A is no longer listed, so this second exit must change nothing and leave B alone.
  w.gm->GImmickOut(a);
  EXPECT_EQ(w.gm->gimmick, std::vector<Ref<SceneObject>>{b});
}

}  // namespace
}  // namespace hk::test
