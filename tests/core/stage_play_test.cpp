// One stage played through the game manager: a key is tapped into the inventory, dragged onto
// a door, and the door's clip hands out a new item at its end.
#include <gtest/gtest.h>

#include "tests/core/MainScene.hpp"

namespace hk::test {
namespace {

TEST(StagePlay, DroppedItemFiresTheGimmickWhoseClipHandsOutANewItem) {
  MainScene w;
  SceneObject& key = w.AddItem("Key", {-1.5f, 1});
  const Ref<SceneObject> keyRef(&key);
  SceneObject& coin = w.AddItem("Coin", {2, 3});
  coin.SetActive(false);
  SceneObject& door =
      w.AddGimmick("Door", {1, 1}, {1.5f, 2},
                   ClipWithEvents("door_opens", 0.5, {{0.5, "ItemChange"}, {0.5, "AnimeEnd"}}));
  auto* gimmick = door.GetBehaviour<Gimmick>();
  gimmick->gimmickItem = &key;
  gimmick->changeItem = &coin;
  w.Frame();  // everything starts
  w.ClearLog();

  w.Tap(key);
  EXPECT_TRUE(key.GetBehaviour<Item>()->haveItem);
  EXPECT_EQ(key.Parent(), w.anchors[0]);
  w.Run(1.5);  // the got-item popup blocks input meanwhile

  w.Drag(key, {{1, 1}});
  EXPECT_TRUE(w.gm->notTap) << "the door's clip plays";
  w.Run(0.6);

  EXPECT_TRUE(keyRef.IsNone()) << "the key was used up";
  EXPECT_TRUE(coin.ActiveSelf());
  EXPECT_TRUE(coin.GetBehaviour<Item>()->haveItem);
  EXPECT_EQ(coin.Parent(), w.anchors[0]) << "the freed slot 0 takes the new item";
  EXPECT_EQ(w.inventory->haveItem[0], &coin);

  std::vector<std::string> story;
  for (const auto& e : w.Events()) {
    if (e["ev"] == "se") story.push_back("se " + e["name"].get<std::string>());
    if (e["ev"] == "anim")
      story.push_back("anim " + e["obj"].get<std::string>() + " " + e["state"].get<std::string>());
  }
  EXPECT_EQ(story, (std::vector<std::string>{"se Item", "anim Door Gimmick", "se Item"}));
  EXPECT_TRUE(w.platform.errors.empty()) << w.platform.errors.front();
}

}  // namespace
}  // namespace hk::test
