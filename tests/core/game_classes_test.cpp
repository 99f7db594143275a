// The game's classes as the content loader sees them: authored stages load into them, and
// slot arrays of the wrong length are refused before play.
#include <gtest/gtest.h>

#include "core/GameClasses.hpp"
#include "engine/content/Content.hpp"
#include "stage/GimmickMaster.hpp"
#include "tests/core/MainScene.hpp"

namespace hk::test {
namespace {

// Turns the problems into plain strings, which PrintToString can show in a failed assertion.
std::vector<std::string> Problems(const Content& c) {
  std::vector<std::string> out;
  for (const auto& p : c.Problems()) out.push_back(p.Text());
  return out;
}

// Content is built with the fixture, before SetUp registers the classes, and parsing starts after
// that. SetUp runs for each test, so registration has to bear being repeated in one process.
// HK_SOURCE_DIR must be a string literal, since it is joined to the folder name by the compiler.
class GameClassesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterEngineClasses();
    RegisterGameClasses();
  }
  // The bundled folder, for the sounds and sprites the game's classes name.
  Content content{HK_SOURCE_DIR "/content"};
};

// References are paths from the object that holds the behaviour: "." is the object itself and
// "../Tut" a sibling. The same form fills fields of different kinds, as gimmickItem ends up with
// the Key object but tut with the Tut behaviour on its object.
TEST_F(GameClassesTest, AnAuthoredStageFillsTheDesignerFields) {
  auto file = content.Parse("stage.json", R"({
    "name": "Stage",
    "children": [
      {"name": "Tut", "animator": {}, "behaviours": [{"type": "Tut", "anime": {"ref": "."}}]},
      {"name": "Key", "tag": "Item", "behaviours": [{"type": "Item", "scale": 0.5,
        "hideObj": [{"ref": "../Tut"}, null], "tutGimmick": true, "tut": {"ref": "../Tut"}}]},
      {"name": "Door", "tag": "Gimmick", "hitBox": {"trigger": true},
       "behaviours": [{"type": "Gimmick", "gimmickItem": {"ref": "../Key"}, "animeEndDes": true,
                       "soundName": "Item"}]},
      {"name": "Master", "behaviours": [{"type": "GimmickMaster", "gimmickCount": 3,
                                          "animeName": "Fire", "clear": true}]},
      {"name": "ClearMesseage", "scale": [0, 0, 0]}
    ]})");
  ASSERT_TRUE(file) << ::testing::PrintToString(Problems(content));
  MainScene w;
  // The stage is created in the running scene's own world, beside the stage that MainScene already
  // made.
  auto roots = content.Instantiate(*file, w.scene);
  ASSERT_EQ(roots.size(), 1u);
  SceneObject* stage = roots[0].Get();
  auto* item = stage->FindChild("Key")->GetBehaviour<Item>();
  auto* gimmick = stage->FindChild("Door")->GetBehaviour<Gimmick>();
  auto* master = stage->FindChild("Master")->GetBehaviour<GimmickMaster>();
  // Stops the test here if a behaviour is missing, before the checks below dereference it.
  ASSERT_TRUE(item && gimmick && master);
  EXPECT_FLOAT_EQ(item->scale, 0.5f);
  EXPECT_EQ(item->tut.Get(), stage->FindChild("Tut")->GetBehaviour<Tut>());
  // The null entry keeps its place in the list, so the size is 2 and not 1.
  EXPECT_EQ(item->hideObj.size(), 2u);
  EXPECT_EQ(gimmick->gimmickItem.Get(), stage->FindChild("Key"));
  EXPECT_TRUE(gimmick->animeEndDes);
  EXPECT_EQ(gimmick->soundName, "Item");
  EXPECT_EQ(master->gimmickCount, 3);
  EXPECT_TRUE(master->clear);
}

// Here haveItem has three entries and pos the right four, so exactly one problem is expected, and
// its path must name haveItem. The refusal comes from Parse, so no scene is needed.
TEST_F(GameClassesTest, InventorySlotArraysMustHaveFourEntries) {
  auto file = content.Parse("main.json", R"({
    "name": "Inventory",
    "behaviours": [{"type": "Inventory", "haveItem": [null, null, null],
                    "pos": [null, null, null, null]}]})");
  EXPECT_FALSE(file);
  ASSERT_EQ(content.Problems().size(), 1u) << ::testing::PrintToString(Problems(content));
  EXPECT_EQ(content.Problems()[0].where, "/behaviours/0/haveItem");
}

// The click passes the string "Open" to GetButton on the parent, the same text as the button
// object's name and its entry in showButtons.
TEST_F(GameClassesTest, TheItemButtonIsBoundByTheButtonsName) {
  auto file = content.Parse("stage.json", R"({
    "name": "Stage",
    "children": [
      {"name": "Gift", "tag": "Item", "active": false, "behaviours": [{"type": "Item"}]},
      {"name": "Buttons", "behaviours": [{"type": "UIButton", "showButtons": [{"ref": "Open"}],
                                          "itemPrefab": {"ref": "../Gift"}}],
       "children": [{"name": "Open", "button": {"onClick": [
         {"target": {"ref": ".."}, "method": "GetButton", "string": "Open"}]}}]}
    ]})");
  ASSERT_TRUE(file) << ::testing::PrintToString(Problems(content));
  MainScene w;
  SceneObject* stage = content.Instantiate(*file, w.scene)[0].Get();
  SceneObject* gift = stage->FindChild("Gift");
  // Lets 82 frames pass before the button is expected to be active.
  w.Run(2.05);
  SceneObject* open = stage->FindChild("Buttons/Open");
  ASSERT_TRUE(open->ActiveSelf());
  // Clicks the button directly, without the pointer. The inventory is empty, so the gift must land
  // in slot 0, and it must become active although it was authored inactive.
  open->GetBehaviour<ScreenButton>()->Click();
  EXPECT_FALSE(open->ActiveSelf());
  EXPECT_EQ(w.inventory->haveItem[0].Get(), gift);
  EXPECT_TRUE(gift->ActiveSelf());
}

// Checks that a factory is set but does not call it. The list is kept by hand, so a new class is
// not covered until its name is added. A missing class ends the test at once, while a missing
// factory lets the loop go on.
TEST_F(GameClassesTest, EveryGameClassCanBeMadeByName) {
  for (const char* name :
       {"GM", "SoundManager", "UIManager", "AdMod", "NetCheck", "SpriteManager", "Item",
        "Inventory", "UIButton", "Gimmick", "GimmickMaster", "Hint", "HintObj", "Tut"}) {
    const ClassInfo* info = ClassDB::Instance().Find(name);
    ASSERT_NE(info, nullptr) << name;
    EXPECT_TRUE(info->create) << name;
  }
  // The singletons share their base's field.
  EXPECT_NE(ClassDB::Instance().Find("GM")->FindField("dontDestroyOnLoad"), nullptr);
}

}  // namespace
}  // namespace hk::test
