// GimmickSet: which row a tap or a dropped item fires, what each kind of row plays, and how
// its clip's end finishes it.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "stage/GimmickMaster.hpp"
#include "stage/GimmickSet.hpp"
#include "stage/HintObj.hpp"
#include "tests/core/MainScene.hpp"

namespace hk::test {
namespace {

// A safe (the set) whose player has a clip per row state, each ending in AnimeEnd, and a
// "Clear" clip ending in ClearAnimeEnd; items around it; a lamp in its hideObj; a master
// counting two steps; a shown hint mark.
struct Safe {
  static constexpr Vec2 kAt{0, 0};
  static constexpr Vec2 kTapAt{0.8f, 0.8f};  // on the safe, clear of an item placed at kAt

  MainScene w;
  SceneObject& safe = w.scene.CreateObject("Safe", w.stage);
  GimmickSet& set = safe.AddBehaviour<GimmickSet>();
  SceneObject& lamp = w.scene.CreateObject("Lamp", w.stage);
  SceneObject& masterObj = w.scene.CreateObject("Master", w.stage);
  GimmickMaster& master = masterObj.AddBehaviour<GimmickMaster>();
  SceneObject& mark = w.scene.CreateObject("Mark", w.stage);

  Safe() {
    safe.SetTag("GimmickSet");
    auto& box = safe.AddBehaviour<HitBox>();
    box.size = {2, 2};
    box.trigger = true;
    auto& player = safe.AddBehaviour<AnimationPlayer>();
    for (const char* state : {"Rattle", "Turn", "Take", "Sad", "Smash", "First", "Second"})
      player.AddState(state, ClipWithEvents(state, 0.5, {{0.5, "AnimeEnd"}}));
    player.AddState("Clear", ClipWithEvents("Clear", 0.5, {{0.5, "ClearAnimeEnd"}}));
    set.hideObj = {nullptr, &lamp};

    masterObj.AddBehaviour<AnimationPlayer>().AddState(
        "Fire", ClipWithEvents("Fire", 0.5, {{0.5, "AnimeEnd"}}));
    master.gimmickCount = 2;
    master.animeName = "Fire";

    w.AddItem("Key", {-2, 3});
    w.AddItem("Hammer", {-1, 3});
    w.AddItem("Coin", {0, 3});
    SceneObject& stub = w.AddItem("Stub", {1, 2});
    stub.SetActive(false);
    w.AddItem("Ticket", {1, 3}).GetBehaviour<Item>()->changeItem = &stub;
    w.AddItem("Gear", {2, 3}).GetBehaviour<Item>()->setItem = true;
    w.scene.CreateObject("HintObj", w.stage).AddBehaviour<HintObj>().hintObj = {&mark};
  }
  SceneObject* Find(const std::string& name) { return name.empty() ? nullptr : w.scene.Find(name); }
};

// A row as data: its item ("" for a tap), its flags as words, its state and miss number.
struct RowSpec {
  const char* item;
  const char* flags;  // "clearGimmick miss noHave colOff hideObjShow combi"
  const char* animeName;
  int missNum;
  const char* noHaveitem;
};

bool HasWord(const char* words, const std::string& word) {
  std::istringstream in(words);
  for (std::string w; in >> w;)
    if (w == word) return true;
  return false;
}

GimmickStatus MakeRow(Safe& s, const RowSpec& spec) {
  GimmickStatus r;
  r.gimmickItem = s.Find(spec.item);
  r.noHaveitem = s.Find(spec.noHaveitem);
  r.animeName = spec.animeName;
  r.missNum = spec.missNum;
  r.clearGimmick = HasWord(spec.flags, "clearGimmick");
  r.miss = HasWord(spec.flags, "miss");
  r.noHave = HasWord(spec.flags, "noHave");
  r.colOff = HasWord(spec.flags, "colOff");
  r.hideObjShow = HasWord(spec.flags, "hideObjShow");
  r.combi = HasWord(spec.flags, "combi");
  if (r.combi) r.gimmickMaster = &s.master;
  return r;
}

// One move of the player and what it starts: the states begun, as "Object.State" in order,
// and, for a drop, what became of the item.
struct Step {
  const char* act;  // "tap", or the item to drop on the safe
  std::vector<std::string> plays;
  const char* item = "";  // "used", "placed" or "back"
};

TEST(GimmickSet, RowsFireAndEnd) {
  struct Case {
    const char* name;
    std::vector<RowSpec> rows;
    std::vector<const char*> pickUp;  // tapped into the inventory first
    std::vector<Step> steps;
    const char* end;  // "clear", "miss", or "" when the stage goes on
    int missNum;
    bool lampAfter;   // the set's hideObj, shown before each move, once the last clip ended
    bool hintHidden;  // after the last move
  };
  const std::vector<RowSpec> keyOrTap = {{"Key", "clearGimmick", "", 0, ""},
                                         {"", "miss", "Rattle", 3, ""}};
  const std::vector<RowSpec> coinTest = {{"", "noHave", "Sad", 4, "Coin"}};
  const Case cases[] = {
      {"a tap fires the row without an item",
       keyOrTap,
       {"Key"},
       {{"tap", {"Safe.Rattle"}}},
       "miss",
       3,
       false,
       true},
      {"the key fires its own row",
       keyOrTap,
       {"Key"},
       {{"Key", {"Safe.Clear"}, "used"}},
       "clear",
       0,
       false,
       true},
      {"of two rows with the same item the first wins",
       {{"Key", "", "First", 0, ""}, {"Key", "", "Second", 0, ""}},
       {"Key"},
       {{"Key", {"Safe.First"}, "used"}},
       "",
       0,
       false,
       false},
      {"an item no row takes glides back",
       {{"Key", "", "Turn", 0, ""}},
       {"Hammer"},
       {{"Hammer", {}, "back"}},
       "",
       0,
       true,
       false},
      {"a row with miss and clearGimmick is a miss, and its item is used up",
       {{"Hammer", "miss clearGimmick", "Smash", 2, ""}},
       {"Hammer"},
       {{"Hammer", {"Safe.Smash"}, "used"}},
       "miss",
       2,
       false,
       true},
      {"noHave with the item held clears",
       coinTest,
       {"Coin"},
       {{"tap", {"Safe.Clear"}}},
       "clear",
       0,
       false,
       true},
      {"noHave with the item never picked up fails",
       coinTest,
       {},
       {{"tap", {"Safe.Sad"}}},
       "miss",
       4,
       false,
       true},
      // (Below the tap row: a row whose item is gone answers taps, as its item is none.)
      {"noHave with the item used up clears",
       {{"", "noHave", "Sad", 4, "Coin"}, {"Coin", "", "Take", 0, ""}},
       {"Coin"},
       {{"Coin", {"Safe.Take"}, "used"}, {"tap", {"Safe.Clear"}}},
       "clear",
       0,
       false,
       true},
      {"noHave with the item replaced by its changeItem clears",
       {{"", "noHave", "Sad", 4, "Ticket"}},
       {"Ticket"},
       {{"tap", {"Safe.Clear"}}},
       "clear",
       0,
       false,
       true},
      {"noHave without its item plays nothing, and the item is used up",
       {{"Key", "noHave", "Sad", 4, ""}},
       {"Key"},
       {{"Key", {}, "used"}},
       "",
       0,
       false,
       false},
      {"colOff: the set stops reacting",
       {{"", "colOff", "Turn", 0, ""}},
       {},
       {{"tap", {"Safe.Turn"}}, {"tap", {}}},
       "",
       0,
       true,
       false},
      {"without colOff it fires again",
       {{"", "", "Turn", 0, ""}},
       {},
       {{"tap", {"Safe.Turn"}}, {"tap", {"Safe.Turn"}}},
       "",
       0,
       false,
       false},
      {"hideObjShow brings the set's hideObj back",
       {{"", "hideObjShow", "Turn", 0, ""}},
       {},
       {{"tap", {"Safe.Turn"}}},
       "",
       0,
       true,
       false},
      {"combi: the second end fires the master",
       {{"", "combi", "Turn", 0, ""}},
       {},
       {{"tap", {"Safe.Turn"}}, {"tap", {"Safe.Turn", "Master.Fire"}}},
       "",
       0,
       false,
       false},
      {"a placed item still inside the set selects its row on a tap",
       {{"Gear", "", "Turn", 0, ""}, {"", "", "Rattle", 0, ""}},
       {"Gear"},
       {{"Gear", {"Safe.Turn"}, "placed"}, {"tap", {"Safe.Turn"}}},
       "",
       0,
       false,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Safe s;
    for (const RowSpec& r : c.rows) s.set.Gimmick.push_back(MakeRow(s, r));
    s.w.Frame();
    s.w.hint->HintShow();
    for (const char* name : c.pickUp) {
      s.w.Tap(*s.Find(name));
      s.w.Run(1.5);
    }
    for (const Step& step : c.steps) {
      SCOPED_TRACE(step.act);
      s.w.ClearLog();
      s.lamp.SetActive(true);
      const std::string act = step.act;
      const Ref<SceneObject> item(act == "tap" ? nullptr : s.Find(act));
      if (item)
        s.w.Drag(*item, {Safe::kAt});
      else
        s.w.Tap(Safe::kTapAt);
      s.w.Frame();
      const std::string fate = step.item;
      const bool selected = !step.plays.empty() || fate == "used" || fate == "placed";
      EXPECT_EQ(s.lamp.ActiveSelf(), !selected) << "hidden whenever a row is selected";
      if (&step == &c.steps.back()) {
        EXPECT_EQ(!s.mark.ActiveSelf(), c.hintHidden);
      }
      s.w.Run(1.0);
      std::vector<std::string> plays;
      for (const auto& e : s.w.Events("anim"))
        plays.push_back(e["obj"].get<std::string>() + "." + e["state"].get<std::string>());
      EXPECT_EQ(plays, step.plays);
      if (fate == "used") {
        EXPECT_TRUE(item.IsNone());
      }
      if (fate == "placed") {
        ASSERT_FALSE(item.IsNone());
        EXPECT_TRUE(Near(item->Position(), {Safe::kAt.x, Safe::kAt.y, 0}));
      }
      if (fate == "back") {
        ASSERT_FALSE(item.IsNone());
        EXPECT_TRUE(Near(item->LocalPosition(), {0, 0, 0})) << "on its slot";
      }
    }
    EXPECT_EQ(s.lamp.ActiveSelf(), c.lampAfter);
    s.w.Run(2.0);
    const std::string end = c.end;
    EXPECT_EQ(s.w.Events("clear").size(), end == "clear" ? 1u : 0u);
    const auto misses = s.w.Events("miss");
    ASSERT_EQ(misses.size(), end == "miss" ? 1u : 0u);
    if (!misses.empty()) {
      EXPECT_EQ(misses[0]["missNum"], c.missNum);
    }
    const auto cues = s.w.Cues();
    EXPECT_EQ(std::count(cues.begin(), cues.end(), "レベルアップ"), end == "clear" ? 1 : 0);
    EXPECT_EQ(std::count(cues.begin(), cues.end(), "Miss"), end == "miss" ? 1 : 0);
    EXPECT_FALSE(s.w.gm->notTap);
    EXPECT_TRUE(s.w.platform.errors.empty()) << s.w.platform.errors.front();
  }
}

}  // namespace
}  // namespace hk::test
