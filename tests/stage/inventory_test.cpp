// Items going into the four slots, out of them, and what a pick-up changes on the way.
#include <gtest/gtest.h>

#include "stage/UIButton.hpp"
#include "tests/core/MainScene.hpp"

namespace hk::test {
namespace {

// n items lying in a row, all started.
struct Items {
  // Must precede items, as the constructor creates them in its scene.
  MainScene w;
  std::vector<SceneObject*> items;
  // Items stand 0.8 apart from x = -2, so with five of them the last is at 1.2.
  explicit Items(int n) {
    for (int i = 0; i < n; ++i)
      items.push_back(&w.AddItem("Item" + std::to_string(i), {-2 + 0.8f * i, 3}));
  }
  // The wait outlasts the 1.4 s for which a pick-up blocks input, so calls can follow each other
  // directly.
  void PickUp(int i) {
    w.Tap(*items[i]);
    w.Run(1.5);
  }
};

// Four pick-ups fill slots 0 to 3 in order. Freeing slot 1 then shows that the search starts from
// the lowest slot, and the rest times the popup to the frame.
TEST(Inventory, PickUpTakesTheLowestFreeSlotAndBlocksInputForThePopup) {
  Items t(5);
  t.w.Frame();
  for (int i = 0; i < 4; ++i) t.PickUp(i);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(t.items[i]->Parent(), t.w.anchors[i]);
    EXPECT_EQ(t.items[i]->GetBehaviour<Item>()->inventoryNum, i);
  }

  // Slot 1 is used up; the next pick-up fills it rather than a fifth.
  t.items[1]->GetBehaviour<Item>()->ItemSet();
  // ItemSet uses up an item whose setItem is false. Its slot is checked one frame later, once the
  // item is gone.
  t.w.Frame();
  EXPECT_TRUE(t.w.inventory->haveItem[1].IsNone());
  t.w.Tap(*t.items[4]);
  EXPECT_EQ(t.items[4]->Parent(), t.w.anchors[1]);
  EXPECT_EQ(t.items[4]->GetBehaviour<Item>()->inventoryNum, 1);

  // Input stays blocked until the popup has grown, stayed and shrunk: 1.4 s from the press,
  // of which the tap took two frames.
  t.w.Run(0.5);
  EXPECT_TRUE(t.w.gm->notTap);
  EXPECT_TRUE(Near(t.w.itemGet->LocalScale(), {1, 1, 1}));
  // Two frames for the tap make 0.05 s, plus 0.5 and 0.825 gives 1.375 s. The single frame after
  // the check adds the last 0.025 s.
  t.w.Run(0.825);
  EXPECT_TRUE(t.w.gm->notTap) << "one frame short of 1.4 s";
  t.w.Frame();
  EXPECT_FALSE(t.w.gm->notTap);
  EXPECT_TRUE(Near(t.w.itemGet->LocalScale(), {0, 0, 0}));
}

// Being refused a slot doesn't undo the tap: the hideObj is hidden, the scale applied, the
// changeItem shown and the tapped item destroyed. What must not change is the four slots, and the
// changeItem must not count as held.
TEST(Inventory, AFullInventoryRefusesButKeepsThePickUpSideEffects) {
  Items t(5);
  SceneObject& lamp = t.w.AddItem("Lamp", {0, 1});
  SceneObject& swapped = t.w.AddItem("Swapped", {1, 1});
  swapped.SetActive(false);
  Item& fifth = *t.items[4]->GetBehaviour<Item>();
  fifth.hideObj = {&lamp, nullptr};
  fifth.scale = 0.5f;
  fifth.changeItem = &swapped;
  // The item is destroyed 0.2 s after the tap, so later checks go through this Ref.
  const Ref<SceneObject> tapped(t.items[4]);
  t.w.Frame();
  for (int i = 0; i < 4; ++i) t.PickUp(i);
  t.w.ClearLog();

  t.w.Tap(*t.items[4]);
  EXPECT_EQ(t.w.Cues(), std::vector<std::string>{"Cancel"});
  EXPECT_FALSE(lamp.ActiveSelf());
  EXPECT_TRUE(Near(t.items[4]->LocalScale(), {0.5f, 0.5f, 0.5f}));
  EXPECT_TRUE(swapped.ActiveSelf());
  EXPECT_FALSE(swapped.GetBehaviour<Item>()->haveItem);
  EXPECT_EQ(swapped.Parent(), t.w.stage) << "stays in the stage";
  for (int i = 0; i < 4; ++i) EXPECT_EQ(t.w.inventory->haveItem[i], t.items[i]);

  t.w.Run(0.2);
  EXPECT_TRUE(tapped.IsNone()) << "the tapped object goes 0.2 s later all the same";
  t.w.Run(1.2);
  EXPECT_FALSE(t.w.gm->notTap);
  EXPECT_TRUE(Near(t.w.notHave->LocalScale(), {0, 0, 0}));
}

// The slot and the popup image must both take the pearl, not the shell that was tapped. The shell
// outlives the tap and is destroyed 0.2 s later.
TEST(Inventory, AChangeItemReplacesTheTappedItemInTheSlotAndThePopup) {
  MainScene w;
  SceneObject& shell = w.AddItem("Shell", {0, 2});
  SceneObject& pearl = w.AddItem("Pearl", {1, 2});
  // An unusual colour, so the popup can't match it by having kept a default.
  pearl.GetBehaviour<SpriteView>()->color = {0.2f, 0.4f, 0.6f, 0.8f};
  pearl.SetActive(false);
  shell.GetBehaviour<Item>()->changeItem = &pearl;
  shell.GetBehaviour<Item>()->scale = 0;
  const Ref<SceneObject> tapped(&shell);
  w.Frame();

  w.Tap(shell);
  EXPECT_TRUE(Near(shell.LocalScale(), {1, 1, 1})) << "scale 0 keeps the size";
  EXPECT_EQ(pearl.Parent(), w.anchors[0]);
  EXPECT_TRUE(pearl.GetBehaviour<Item>()->haveItem);
  EXPECT_EQ(w.getItemImage->sprite, pearl.GetBehaviour<SpriteView>()->sprite);
  EXPECT_EQ(w.getItemImage->color, (Color{0.2f, 0.4f, 0.6f, 0.8f}));
  EXPECT_TRUE(tapped);
  w.Run(0.2);
  EXPECT_TRUE(tapped.IsNone());
}

// setItem decides the item's fate. False destroys it; true leaves it at the drop point, detached
// from its slot, with its tag and name changed as asked.
TEST(Inventory, AUsedItemIsDestroyedOrLeftWhereItWasDropped) {
  struct Case {
    bool setItem, changeTag;
    const char* changeName;
  };
  for (const Case c : {Case{true, true, "Planted"}, Case{false, false, ""}}) {
    SCOPED_TRACE(c.setItem ? "placed" : "used up");
    MainScene w;
    SceneObject& seed = w.AddItem("Seed", {0, 3});
    const Ref<SceneObject> ref(&seed);
    SceneObject& pot = w.AddGimmick("Pot", {0, 0}, {1, 1}, ClipWithEvents("grow", 0.2, {}));
    pot.GetBehaviour<Gimmick>()->gimmickItem = &seed;
    Item& item = *seed.GetBehaviour<Item>();
    item.setItem = c.setItem;
    item.changeTag = c.changeTag;
    item.changeName = c.changeName;
    w.Frame();
    w.Tap(seed);
    w.Run(1.5);

    w.Drag(seed, {{0.1f, 0.2f}});
    w.Frame();
    EXPECT_TRUE(w.inventory->haveItem[0].IsNone()) << "its slot is free";
    if (!c.setItem) {
      EXPECT_TRUE(ref.IsNone());
      // The item no longer exists here, so the references seed and item must not be read any more.
      continue;
    }
    ASSERT_TRUE(ref);
    EXPECT_EQ(seed.Parent(), nullptr) << "no stage of the catalogue is live here";
    // The expected point goes through the same screen position and drag depth as a drag, so z is
    // compared as well as x and y.
    const Vec2 dropPoint = w.Screen(Vec2{0.1f, 0.2f});
    const Vec3 dropped = w.camera->GetBehaviour<Camera>()->ScreenToWorldPoint(
        {dropPoint.x, dropPoint.y, GM::kDragDepth});
    EXPECT_TRUE(Near(seed.Position(), dropped));
    EXPECT_EQ(seed.Tag(), "Untagged");
    EXPECT_EQ(seed.Name(), "Planted");
    // Placing frees the slot but leaves haveItem and inventoryNum as they were, so a placed item
    // still carries the number of its former slot.
    EXPECT_TRUE(item.haveItem);
    EXPECT_EQ(item.inventoryNum, 0);
  }
}

// Runs the same placement once for each way of leaving a stage, called through a member pointer. A
// placed item has to be a child of the live stage, because otherwise it would survive into the
// next one.
TEST(Inventory, APlacedItemStaysInTheLiveStageAndGoesWithIt) {
  const std::vector<std::pair<const char*, void (GM::*)()>> ways = {
      {"clear", &GM::GameClear},
      {"stage select", &GM::StageSelect},
      {"title", &GM::TitleBack},
      {"retry", &GM::RetryButton},
  };
  for (const auto& [name, way] : ways) {
    SCOPED_TRACE(name);
    MainScene w;
    w.AddStage("StageA");
    w.Frame();
    w.gm->Title();
    w.Frame();
    // Opens the first stage, which makes StageA the live one. The seed and the pot are then
    // created under it.
    w.gm->StageButtonSelect(0);
    SceneObject* stage = w.scene.Find("StageA");
    ASSERT_NE(stage, nullptr);
    SceneObject& seed = w.AddItem("Seed", {-2, 3}, stage);
    const Ref<SceneObject> ref(&seed);
    SceneObject& pot = w.AddGimmick("Pot", {0, 0}, {1, 1},
                                    ClipWithEvents("grow", 0.2, {{0.2, "AnimeEnd"}}), stage);
    pot.GetBehaviour<Gimmick>()->gimmickItem = &seed;
    Item& item = *seed.GetBehaviour<Item>();
    item.setItem = true;
    item.changeName = "Planted";
    w.Run(2.1);
    w.Tap(seed);
    w.Run(1.5);
    w.Drag(seed, {{0.1f, 0.2f}});
    w.Run(0.3);  // the pot's action ends and frees input

    ASSERT_TRUE(ref);
    EXPECT_EQ(seed.Parent(), stage);
    const Vec2 dropPoint = w.Screen(Vec2{0.1f, 0.2f});
    EXPECT_TRUE(Near(seed.Position(), w.camera->GetBehaviour<Camera>()->ScreenToWorldPoint(
                                          {dropPoint.x, dropPoint.y, GM::kDragDepth})))
        << "where it was let go";

    (w.gm->*way)();
    w.Frame();
    EXPECT_TRUE(ref.IsNone());
    // The item was renamed when placed, so the search uses its new name.
    EXPECT_EQ(w.scene.Find("Planted"), nullptr);
  }
}

// The plank keeps inventoryNum 0 after it is placed, while the nail moves into slot 0. Using the
// plank a second time must not empty that slot on the strength of the old number.
TEST(Inventory, APlacedItemUsedAgainLeavesTheItemNowInItsOldSlotAlone) {
  MainScene w;
  SceneObject& plank = w.AddItem("Plank", {-2, 3});
  SceneObject& nail = w.AddItem("Nail", {-1, 3});
  SceneObject& gap =
      w.AddGimmick("Gap", {-1, 0}, {1, 1}, ClipWithEvents("bridge", 0.2, {{0.2, "AnimeEnd"}}));
  SceneObject& fire = w.AddGimmick("Fire", {1.5f, 0}, {1, 1}, ClipWithEvents("burn", 0.2, {}));
  gap.GetBehaviour<Gimmick>()->gimmickItem = &plank;
  fire.GetBehaviour<Gimmick>()->gimmickItem = &plank;
  plank.GetBehaviour<Item>()->setItem = true;  // and it keeps the tag "Item"
  w.Frame();
  w.Tap(plank);
  w.Run(1.5);
  w.Drag(plank, {{-1, 0}});
  // Longer than the gap's 0.2 s clip, whose AnimeEnd frees input for the tap on the nail.
  w.Run(0.3);
  w.Tap(nail);
  w.Run(1.5);
  ASSERT_EQ(w.inventory->haveItem[0], &nail) << "the freed slot 0 took the nail";

  w.Drag(plank, {{1.5f, 0}});
  w.Run(0.3);
  EXPECT_EQ(fire.GetBehaviour<AnimationPlayer>()->CurrentState(), "Gimmick");
  EXPECT_EQ(w.inventory->haveItem[0], &nail);
  EXPECT_EQ(nail.Parent(), w.anchors[0]);
}

// The second item's popup is still running when InventoryInit is called, so clearing does not
// depend on the popup having finished.
TEST(Inventory, InventoryInitDestroysEveryHeldItem) {
  MainScene w;
  SceneObject& a = w.AddItem("A", {0, 3});
  SceneObject& b = w.AddItem("B", {1, 3});
  const Ref<SceneObject> ra(&a), rb(&b);
  w.Frame();
  w.Tap(a);
  w.Run(1.5);
  w.Tap(b);
  w.inventory->InventoryInit();
  w.Frame();
  EXPECT_TRUE(ra.IsNone());
  EXPECT_TRUE(rb.IsNone());
  for (const auto& slot : w.inventory->haveItem) EXPECT_TRUE(slot.IsNone());
}

// The buttons are hidden on start and shown together after 2 s. A press hides just the button
// named in the argument, shows the gift and puts it through a normal pick-up, with its cue and
// input block.
TEST(UIButton, ButtonsShowAfterTwoSecondsAndAPressGrantsTheItem) {
  MainScene w;
  SceneObject& holder = w.scene.CreateObject("Buttons", w.stage);
  SceneObject& first = w.scene.CreateObject("First", &holder);
  SceneObject& second = w.scene.CreateObject("Second", &holder);
  SceneObject& gift = w.AddItem("Gift", {0, 2});
  gift.SetActive(false);
  auto& buttons = holder.AddBehaviour<UIButton>();
  buttons.showButtons = {&first, &second};
  buttons.itemPrefab = &gift;
  w.Frame();
  EXPECT_FALSE(first.ActiveSelf());
  EXPECT_FALSE(second.ActiveSelf());
  // With the first frame this makes 1.975 s, just short of the 2 s delay; the 0.05 s below carries
  // it past.
  w.Run(1.95);
  EXPECT_FALSE(first.ActiveSelf());
  w.Run(0.05);
  EXPECT_TRUE(first.ActiveSelf());
  EXPECT_TRUE(second.ActiveSelf());

  w.ClearLog();
  ASSERT_EQ(holder.SendMethod("GetButton", MethodArg::String("Second")), 1);
  EXPECT_FALSE(second.ActiveSelf());
  EXPECT_TRUE(first.ActiveSelf());
  EXPECT_TRUE(gift.ActiveSelf());
  EXPECT_EQ(w.inventory->haveItem[0], &gift);
  EXPECT_EQ(w.Cues(), std::vector<std::string>{"Item"});
  EXPECT_TRUE(w.gm->notTap);
}

}  // namespace
}  // namespace hk::test
