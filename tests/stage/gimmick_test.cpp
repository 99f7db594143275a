// Gimmick's three ways of firing, its clip events, the master counter and the two message
// sequences that end a stage.
#include <gtest/gtest.h>

#include <functional>

#include "stage/GimmickMaster.hpp"
#include "stage/HintObj.hpp"
#include "stage/MessageSequence.hpp"
#include "stage/Tut.hpp"
#include "tests/core/MainScene.hpp"

namespace hk::test {
namespace {

// A room whose own player has "Gimmick", a door in it, a key and a wrong item in slots 0 and
// 1, a shown hint mark and a tutorial holder.
struct Room {
  // Members are initialised in the order they are declared, and the initialisers below call into
  // the scene, so w has to stay first. The same goes for door before gimmick and tutObj before
  // tutPlayer.
  MainScene w;
  SceneObject& room = w.scene.CreateObject("Room", w.stage);
  // The door is a child of the room, so a clear gimmick can play the "Gimmick" state on its
  // parent's player instead of its own.
  SceneObject& door = w.AddGimmick("Door", {0, 1}, {1.5f, 1.5f},
                                   ClipWithEvents("opens", 0.5, {{0.5, "AnimeEnd"}}), &room);
  SceneObject& key = w.AddItem("Key", {-2, 3});
  SceneObject& wrong = w.AddItem("Wrong", {-1, 3});
  SceneObject& lock = w.scene.CreateObject("Lock", w.stage);
  SceneObject& mark = w.scene.CreateObject("Mark", w.stage);
  SceneObject& tutObj = w.scene.CreateObject("Tut", w.stage);
  Gimmick& gimmick = *door.GetBehaviour<Gimmick>();
  AnimationPlayer& roomPlayer = room.AddBehaviour<AnimationPlayer>();
  AnimationPlayer& tutPlayer = tutObj.AddBehaviour<AnimationPlayer>();

  Room() {
    roomPlayer.AddState("Gimmick", ClipWithEvents("room", 0.5, {}));
    tutPlayer.AddState("Step2", ClipWithEvents("step2", 0.5, {}));
    tutObj.AddBehaviour<Tut>().anime = &tutPlayer;
    gimmick.tut = tutObj.GetBehaviour<Tut>();
    gimmick.tutName = "Step2";
    gimmick.gimmickItem = &key;
    // The null in front of the lock checks that an empty entry is skipped and the objects after it
    // are still hidden.
    gimmick.hideObj = {nullptr, &lock};
    w.scene.CreateObject("HintObj", w.stage).AddBehaviour<HintObj>().hintObj = {&mark};
  }
  // Call this after a test has set the gimmick's fields. It taps the key before the wrong item,
  // which is what puts them in slots 0 and 1, and clears the log last so that pick-up cues don't
  // count in the test.
  void Start() {
    w.Frame();
    // The marks are hidden when their holder starts, so showing them must wait until after the
    // first frame.
    w.hint->HintShow();
    w.Tap(key);
    // A pick-up blocks input for 1.4 s while its popup shows. Running 1.5 s lets the next tap
    // through.
    w.Run(1.5);
    w.Tap(wrong);
    w.Run(1.5);
    w.ClearLog();
  }
  AnimationPlayer* DoorPlayer() { return door.GetBehaviour<AnimationPlayer>(); }
};

// Each row arranges the gimmick, makes one drop or tap, and then reads everything firing may
// touch. A normal firing switches off the door's box and leaves the hint. Both clear rows keep the
// box on and hide the hint, but the right item plays on the room while the miss item plays on the
// door. An item that is neither changes nothing.
TEST(Gimmick, EachWayOfFiring) {
  struct Case {
    const char* name;
    std::function<void(Room&)> setup;
    const char* drop;  // "Key", "Wrong", or "" for a tap
    // True when the dropped item no longer exists after the drop. A tap has no item, so its row
    // says false although the gimmick fires.
    bool taken;
    const char* ownState;
    const char* roomState;
    // State expected one frame after the move. tutPlays is true just for the clear row, whose
    // tutorial starts at firing without waiting for a clip event.
    bool boxEnabled, notTap, hintShown, tutPlays;
  };
  const Case cases[] = {
      {"normal", [](Room&) {}, "Key", true, "Gimmick", "", false, true, true, false},
      {"normal, by a tap", [](Room& r) { r.gimmick.oneTapGimmick = true; }, "", false, "Gimmick",
       "", false, true, true, false},
      {"clear through the parent",
       [](Room& r) {
         r.gimmick.clearGimmick = true;
         // The room's clip has no events, so "Step2" can't come from an AnimeEnd here and must be
         // started by the firing itself.
         r.gimmick.tutGimmick = true;
       },
       "Key", true, "", "Gimmick", true, true, false, true},
      {"the wrong item of a clear gimmick",
       [](Room& r) {
         r.gimmick.clearGimmick = true;
         r.gimmick.missGimmick = &r.wrong;
       },
       "Wrong", true, "Gimmick", "", true, true, false, false},
      {"any other item", [](Room&) {}, "Wrong", false, "", "", true, false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Room r;
    c.setup(r);
    r.Start();
    // Taken before the move, because a used item is destroyed and r.key or r.wrong would then
    // refer to a dead object. A Ref can still be asked whether its target is gone.
    const Ref<SceneObject> key(&r.key), wrong(&r.wrong);
    if (*c.drop)
      r.w.Drag(std::string(c.drop) == "Key" ? r.key : r.wrong, {{0, 1}});
    else
      r.w.Tap(r.door);
    // One frame is far shorter than the 0.5 s clips, so a firing is still in progress at the
    // checks below and notTap is still set.
    r.w.Frame();
    const Ref<SceneObject>& dropped = std::string(c.drop) == "Wrong" ? wrong : key;
    if (*c.drop) {
      EXPECT_EQ(dropped.IsNone(), c.taken);
    }
    EXPECT_EQ(r.DoorPlayer()->CurrentState(), c.ownState);
    EXPECT_EQ(r.roomPlayer.CurrentState(), c.roomState);
    EXPECT_EQ(r.door.GetBehaviour<HitBox>()->Enabled(), c.boxEnabled);
    EXPECT_EQ(r.w.gm->notTap, c.notTap);
    EXPECT_EQ(r.mark.ActiveSelf(), c.hintShown);
    EXPECT_EQ(r.tutPlayer.CurrentState(), c.tutPlays ? "Step2" : "");
    // The gimmick fired if the item was taken or the move was a tap. For "any other item" taken is
    // false and drop is not empty, so the lock must still be shown.
    EXPECT_EQ(r.lock.ActiveSelf(), !(c.taken || !*c.drop)) << "hideObj goes when it fires";
  }
}

// gm->gimmick lists the gimmicks under the item being dragged. The test checks that an item lying
// in the stage adds nothing, that a held one adds the door, and that moving away removes it again
// without a release.
TEST(Gimmick, OnlyAHeldItemIsListedWhileItOverlaps) {
  MainScene w;
  SceneObject& door = w.AddGimmick("Door", {0, 1}, {1.5f, 1.5f});
  w.AddItem("Lying", {0, 1});
  SceneObject& key = w.AddItem("Key", {-2, 3});
  w.Frame();
  w.Frame();
  EXPECT_TRUE(w.gm->gimmick.empty()) << "an item lying in the area is not offered";
  w.Tap(key);
  w.Run(1.5);
  w.Press(key.Position().xy());
  // The door's box spans x -0.75 to 0.75 and y 0.25 to 1.75, so (0.2, 1) is inside it and (0, -2)
  // below is well outside.
  w.Hold({0.2f, 1});
  w.Hold({0.2f, 1});
  EXPECT_EQ(w.gm->gimmick, std::vector<Ref<SceneObject>>{&door});
  w.Hold({0, -2});
  w.Hold({0, -2});
  EXPECT_TRUE(w.gm->gimmick.empty());
}

// AddGimmick gets no clip here, so there is no AnimeEnd to free input later. Firing must therefore
// leave notTap false, or the stage would stay blocked.
TEST(Gimmick, WithoutAPlayerANormalGimmickOnlyHidesAndSwitchesOff) {
  MainScene w;
  SceneObject& key = w.AddItem("Key", {-2, 3});
  SceneObject& lock = w.scene.CreateObject("Lock", w.stage);
  SceneObject& door = w.AddGimmick("Door", {0, 1}, {1.5f, 1.5f});
  door.GetBehaviour<Gimmick>()->gimmickItem = &key;
  door.GetBehaviour<Gimmick>()->hideObj = {&lock};
  w.Frame();
  w.Tap(key);
  w.Run(1.5);
  w.Drag(key, {{0, 1}});
  EXPECT_FALSE(lock.ActiveSelf());
  EXPECT_FALSE(door.GetBehaviour<HitBox>()->Enabled());
  EXPECT_FALSE(w.gm->notTap);
  EXPECT_TRUE(w.platform.errors.empty());
}

// Follows one firing across the end of its clip. Input stays blocked and the tutorial waits until
// AnimeEnd; then input is freed, "Step2" starts and, as animeEndDes is set, the door is destroyed.
TEST(Gimmick, AnimeEndFreesInputPlaysTheTutorialAndMayDestroyTheGimmick) {
  Room r;
  r.gimmick.animeEndDes = true;
  r.gimmick.tutGimmick = true;
  // The door is destroyed during the test, so r.door must not be used after the clip ends; the Ref
  // reports the loss.
  const Ref<SceneObject> door(&r.door);
  r.Start();
  r.w.Drag(r.key, {{0, 1}});
  EXPECT_TRUE(r.w.gm->notTap);
  EXPECT_EQ(r.tutPlayer.CurrentState(), "");
  // Just past the clip's 0.5 s, where its AnimeEnd event sits.
  r.w.Run(0.55);
  EXPECT_FALSE(r.w.gm->notTap);
  EXPECT_EQ(r.tutPlayer.CurrentState(), "Step2");
  EXPECT_TRUE(door.IsNone());
}

// Calls the handlers by name, the way clip events reach them, so it also checks that the names are
// bound.
TEST(Gimmick, ClipEventsHandOutItemsAndPlayItsSound) {
  Room r;
  SceneObject& coin = r.w.AddItem("Coin", {1, 3});
  SceneObject& gem = r.w.AddItem("Gem", {2, 3});
  // Both items start hidden, so that being shown afterwards can be credited to the handlers.
  coin.SetActive(false);
  gem.SetActive(false);
  r.gimmick.changeItem = &coin;
  r.gimmick.itemPrefab = &gem;
  r.gimmick.soundName = "Door";
  r.Start();

  r.door.SendMethod("SoundSet");
  r.door.SendMethod("ItemIns");
  EXPECT_TRUE(gem.ActiveSelf());
  EXPECT_FALSE(gem.GetBehaviour<Item>()->haveItem) << "shown in the stage, not taken";
  r.door.SendMethod("ItemChange");
  // The key and the wrong item hold slots 0 and 1, so the coin goes to the next free one, slot 2.
  EXPECT_EQ(r.w.inventory->haveItem[2], &coin);
  // ItemIns ran between the two others and adds no cue, since it shows the gem without a pick-up.
  EXPECT_EQ(r.w.Cues(), (std::vector<std::string>{"Door", "Item"}));

  // Nothing set: nothing happens.
  r.gimmick.changeItem = nullptr;
  r.gimmick.itemPrefab = nullptr;
  r.gimmick.soundName.clear();
  // Lets the coin's popup finish before the log is cleared, so nothing left over from the pick-up
  // can be mistaken for a result of the calls below.
  r.w.Run(1.5);
  r.w.ClearLog();
  for (const char* m : {"SoundSet", "ItemIns", "ItemChange"}) r.door.SendMethod(m);
  EXPECT_TRUE(r.w.Cues().empty());
}

// With all four slots taken, ItemChange must still show the coin but leave it unheld. The closing
// tap is refused too, which proves the coin still reacts to input.
TEST(Gimmick, ItemChangeWithAFullInventoryLeavesTheItemInTheStage) {
  MainScene w;
  std::vector<SceneObject*> held;
  for (int i = 0; i < 4; ++i) held.push_back(&w.AddItem("I" + std::to_string(i), {-2.f + i, 3}));
  SceneObject& coin = w.AddItem("Coin", {1, 2});
  coin.SetActive(false);
  SceneObject& box = w.AddGimmick("Box", {0, 0}, {1, 1});
  box.GetBehaviour<Gimmick>()->changeItem = &coin;
  w.Frame();
  for (SceneObject* item : held) {
    w.Tap(*item);
    w.Run(1.5);
  }
  w.ClearLog();
  box.SendMethod("ItemChange");
  EXPECT_EQ(w.Cues(), std::vector<std::string>{"Cancel"});
  EXPECT_TRUE(coin.ActiveSelf());
  EXPECT_FALSE(coin.GetBehaviour<Item>()->haveItem);
  // Waits out the input block of the refusal, as the tap below would otherwise be ignored.
  w.Run(1.5);
  w.Tap(coin);  // and it can still be tapped
  EXPECT_EQ(w.Cues().back(), "Cancel");
}

// ----- GimmickMaster

struct Master {
  // Declared first because the members below are created inside its scene.
  MainScene w;
  SceneObject& obj = w.scene.CreateObject("Master", w.stage);
  SceneObject& cover = w.scene.CreateObject("Cover", w.stage);
  GimmickMaster& master = obj.AddBehaviour<GimmickMaster>();
  Master() {
    obj.AddBehaviour<AnimationPlayer>().AddState("Fire",
                                                 ClipWithEvents("fire", 0.5, {{0.5, "AnimeEnd"}}));
    master.gimmickCount = 2;
    master.animeName = "Fire";
    // Here the null comes last, after the object that must be hidden.
    master.hideObj = {&cover, nullptr};
    w.Frame();
    w.ClearLog();
  }
};

// The count is compared for equality with gimmickCount, which is 2. The first report does nothing,
// the second hides the cover and plays "Fire", and the third takes the count to 3 and so no longer
// matches.
TEST(GimmickMaster, FiresOnceAtExactlyGimmickCount) {
  Master m;
  m.master.GimmickComp();
  m.w.Frame();
  EXPECT_TRUE(m.cover.ActiveSelf());
  EXPECT_TRUE(m.w.Events("anim").empty());
  EXPECT_FALSE(m.w.gm->notTap);

  m.master.GimmickComp();
  m.w.Frame();
  EXPECT_FALSE(m.cover.ActiveSelf());
  EXPECT_EQ(m.w.Events("anim").size(), 1u);
  EXPECT_TRUE(m.w.gm->notTap);

  // Shown again by hand, so that a second firing would be noticed by hiding it.
  m.cover.SetActive(true);
  m.master.GimmickComp();
  m.w.Frame();
  EXPECT_TRUE(m.cover.ActiveSelf()) << "a third report only counts";
  EXPECT_EQ(m.w.Events("anim").size(), 1u);
}

// The first row sets both flags and expects a clear, so clear takes precedence over miss. With
// neither flag, AnimeEnd starts no message and frees input at once.
TEST(GimmickMaster, AnimeEndClearsFailsOrOnlyFreesInput) {
  struct Case {
    bool clear, miss;
    const char* cue;
    const char* end;  // event logged by GM
  };
  for (const Case c : {Case{true, true, "レベルアップ", "clear"}, Case{false, true, "Miss", "miss"},
                       Case{false, false, nullptr, nullptr}}) {
    SCOPED_TRACE(std::string(c.clear ? "clear " : "") + (c.miss ? "miss" : ""));
    Master m;
    m.master.clear = c.clear;
    m.master.miss = c.miss;
    m.master.missNum = 7;
    m.w.gm->stageNum = 3;
    m.master.GimmickComp();
    m.master.GimmickComp();
    // Passes the end of the 0.5 s clip, which starts the message but is too early for the stage to
    // end.
    m.w.Run(0.55);
    if (!c.cue) {
      EXPECT_FALSE(m.w.gm->notTap);
      EXPECT_TRUE(m.w.Cues().empty());
      continue;
    }
    EXPECT_EQ(m.w.Cues(), std::vector<std::string>{c.cue});
    EXPECT_TRUE(m.w.gm->notTap) << "until the message has been shown";
    // The message runs for 1.5 s from the clip's end at about 0.5 s. This brings the total to 2.05
    // s, just beyond that point.
    m.w.Run(1.5);
    ASSERT_EQ(m.w.Events(c.end).size(), 1u);
    const auto e = m.w.Events(c.end)[0];
    EXPECT_EQ(e["n"], 3);
    if (c.miss && !c.clear) {
      EXPECT_EQ(e["missNum"], 7);
    }
    EXPECT_FALSE(m.w.gm->notTap);
  }
}

// ----- the message sequences

TEST(MessageSequence, TheMessageGrowsStaysAndTheStageEndsAfterOneAndAHalfSeconds) {
  for (bool clear : {true, false}) {
    SCOPED_TRACE(clear ? "clear" : "miss");
    MainScene w;
    w.Frame();
    // In play the gimmick has already blocked input when a sequence begins. Setting it by hand
    // lets the last check show that the sequence frees it.
    w.gm->notTap = true;
    w.ClearLog();
    SceneObject* message = clear ? w.clearMessage : w.missMessage;
    if (clear)
      MessageSequence::Clear(w.scene, MessageSequence::FindClear(w.scene));
    else
      MessageSequence::Miss(w.scene, MessageSequence::FindMiss(w.scene), 4);
    EXPECT_EQ(w.Cues(), std::vector<std::string>{clear ? "レベルアップ" : "Miss"});
    if (!clear) {
      EXPECT_EQ(w.gm->missNum, 4);
    }
    w.Run(0.5);
    EXPECT_TRUE(Near(message->LocalScale(), {1, 1, 1}));
    // 0.5 + 0.975 = 1.475 s, one 0.025 s frame short of the end, so the message is still at full
    // size and no event is logged. The next frame reaches 1.5 s.
    w.Run(0.975);
    EXPECT_TRUE(Near(message->LocalScale(), {1, 1, 1}));
    EXPECT_TRUE(w.Events(clear ? "clear" : "miss").empty());
    w.Frame();
    EXPECT_EQ(w.Events(clear ? "clear" : "miss").size(), 1u);
    EXPECT_TRUE(Near(message->LocalScale(), {0, 0, 0}));
    EXPECT_FALSE(w.gm->notTap);
  }
}

// The missing message is reported as one error, yet the timer must still end the stage, or the
// player would be stuck in it.
TEST(MessageSequence, WithoutItsMessageTheStageStillEnds) {
  MainScene w;
  w.Frame();
  // Removed at once, so that FindClear on the next line already finds nothing.
  w.scene.DestroyNow(w.clearMessage);
  MessageSequence::Clear(w.scene, MessageSequence::FindClear(w.scene));
  EXPECT_EQ(w.platform.errors.size(), 1u);
  w.Run(1.5);
  EXPECT_EQ(w.Events("clear").size(), 1u);
}

}  // namespace
}  // namespace hk::test
