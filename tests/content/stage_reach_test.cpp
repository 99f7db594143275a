// validate's checks of what the player can reach in a built stage: gimmicks that nothing sets
// off, and a clear that nothing leads to. Each stage below is laid over the bundled content
// and checked with it, as `hitokoma validate` does.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/StageChecks.hpp"
#include "core/GameClasses.hpp"
#include "engine/content/Content.hpp"
#include "tests/ContentCopy.hpp"

namespace hk {
namespace {

namespace fs = std::filesystem;

// A way to the clear that works, and the message objects: the cases' own objects follow from
// /children/3 on.
constexpr const char* kExit =
    R"({"name": "Exit", "tag": "Gimmick", "hitBox": {"size": [1, 1], "trigger": true},
        "animator": {"states": {"Gimmick": "reach_ends"}},
        "behaviours": [{"type": "Gimmick", "oneTapGimmick": true}, {"type": "GimmickMaster", "clear": true}]},
       {"name": "ClearMesseage", "scale": [0, 0, 0]},
       {"name": "GameOverMesseage", "scale": [0, 0, 0]})";

// For cases that must bring their own way to the clear, or have none. They append it after their
// own objects, so the clear message's index varies: one object before it puts it at /children/1,
// as in the trap case, and three put it at /children/3, as in the three-for-two case. It has no
// comma at either end, so the case supplies the one before it.
constexpr const char* kMessages =
    R"({"name": "ClearMesseage", "scale": [0, 0, 0]}, {"name": "GameOverMesseage", "scale": [0, 0, 0]})";

// One finding a case expects. The place is compared in full, so adding or moving an object in a
// case's children shifts the indices and means updating these paths too.
struct Problem {
  std::string where;
  std::string message;  // the whole message, or its start when it ends in "..."
};

// A stage to write and everything the checks may say about it. Both lists are complete: a finding
// that is not listed fails the case just as a missing one does.
struct Case {
  // Must differ from case to case. A second case with the same name would overwrite the first
  // one's file, and both would then be compared with the same findings.
  std::string file;        // in stages/
  // May be empty, which gives the root an empty list. The off-screen case uses it to make its
  // stage one screen wide.
  std::string behaviours;  // the stage root's
  // The entries of a JSON array without its brackets, separated by commas. Their order fixes the
  // numbers in the expected paths.
  std::string children;
  // In the order the checks report them, since they are compared index by index. The door without
  // its key needs two entries for one cause: the door at /children/0/behaviours/0 that cannot
  // open, then the clear message at /children/2 that nothing reaches.
  std::vector<Problem> expected;
  // Empty by default, so a case that leaves it out also states that its stage gives no warnings. A
  // case may list both kinds: the sign's button is a problem, and the gift no gimmick takes is a
  // warning.
  std::vector<Problem> warnings = {};
};

// Builds the file by joining text, with no escaping or checking. A stray or missing comma in a
// case therefore makes a broken file, not a compile error, and the case would fail on findings it
// does not list.
std::string Stage(const Case& c) {
  return "{\"name\": \"Reach\", \"behaviours\": [" + c.behaviours + "], \"children\": [" +
         c.children + "]}";
}

// The file numbers group the cases. Those in the nineties start with kExit, so the clear works and
// what is reported comes from the objects added after it. Those in the eighties have no working
// clear and expect a problem on the clear message. Those in the seventies are not refused: one
// gives only a warning, the other nothing at all. A new case should differ from a working stage in
// one respect, or its expected list no longer shows which check found what.
const std::vector<Case>& Cases() {
  // Two examples of how the numbers come about. In the off-screen case the box at x = 6 is 1 wide
  // and covers 5.5 to 6.5, beyond the view's 2.812, and the one at y = 7 covers 6.5 to 7.5, above
  // its top at 5. The door in the last case also stands at x = 6 but passes, because that stage is
  // not one-sided. In the three-for-two case the master counts to 3 while only Left and Right
  // report to it, so the count stops at 2.
  static const std::vector<Case> cases = {
      // Gimmicks that nothing sets off, beside a clear that works.
      {"90-rock.json",
       "",
       std::string(kExit) + R"(,
        {"name": "Safe", "tag": "Gimmick", "hitBox": {"size": [1, 1], "trigger": true},
         "behaviours": [{"type": "Gimmick", "gimmickItem": {"ref": "/Rock"}}]},
        {"name": "Rock", "hitBox": {"size": [1, 1]}})",
       {{"/children/3/behaviours/0",
         "Gimmick can never be set off: it takes no tap (\"oneTapGimmick\" is not set); the item "
         "\"Rock\" it takes never gets into the inventory: nothing hands it over, and it is not "
         "an item that can be picked up"}}},
      {"91-hidden-key.json",
       "",
       std::string(kExit) + R"(,
        {"name": "Trap", "tag": "Miss", "hitBox": {"size": [1, 1], "trigger": true},
         "behaviours": [{"type": "MissGimmick", "gimmickItem": {"ref": "/Key"}}]},
        {"name": "Key", "tag": "Item", "active": false, "hitBox": {"size": [1, 1]},
         "behaviours": [{"type": "Item"}]})",
       {{"/children/3/behaviours/0",
         "MissGimmick can never be set off: it takes no tap (\"oneTapGimmick\" is not set); the "
         "item \"Key\" it takes never gets into the inventory: nothing hands it over, and it "
         "cannot be picked up: its object is never active, and nothing switches it on"}}},
      {"92-closed-shelf.json",
       "",
       std::string(kExit) + R"(,
        {"name": "Shelf", "active": false, "children": [
          {"name": "Bell", "tag": "TapGimmick", "hitBox": {"size": [1, 1]},
           "behaviours": [{"type": "TapGimmick", "tapCount": 1}]}]})",
       {{"/children/3/children/0/behaviours/0",
         "TapGimmick can never be set off: its object is inside \"Shelf\", which is never active, "
         "and nothing switches it on"}}},
      {"93-no-box.json",
       "",
       std::string(kExit) + R"(,
        {"name": "Chest", "tag": "GimmickSet",
         "behaviours": [{"type": "GimmickSet", "Gimmick": [{"animeName": "Open"}]}]})",
       {{"/children/3/behaviours/0",
         "GimmickSet can never be set off: its object has no hit box"}}},
      {"94-box-off.json",
       "",
       std::string(kExit) + R"(,
        {"name": "Trap", "tag": "Miss", "hitBox": {"size": [1, 1], "trigger": true, "enabled": false},
         "behaviours": [{"type": "MissGimmick", "oneTapGimmick": true}]})",
       {{"/children/3/behaviours/0",
         "MissGimmick can never be set off: its hit box is off, and nothing turns it on"}}},
      // One screen wide: x = 6 is out of sight (on a wide stage it is the right half's middle).
      {"95-off-screen.json",
       R"({"type": "StageData", "oneSide": true})",
       std::string(kExit) + R"(,
        {"name": "Far", "tag": "Gimmick", "position": [6, 0], "hitBox": {"size": [1, 1]},
         "behaviours": [{"type": "Gimmick", "oneTapGimmick": true}]},
        {"name": "Tall", "tag": "Gimmick", "position": [0, 7], "hitBox": {"size": [1, 1]},
         "behaviours": [{"type": "Gimmick", "oneTapGimmick": true}]})",
       {{"/children/3/behaviours/0",
         "Gimmick can never be set off: its hit box lies outside every view of the camera (x "
         "-2.812 to 2.812, y -5 to 5)"},
        {"/children/4/behaviours/0", "Gimmick can never be set off: its hit box lies outside..."}}},
      {"96-wrong-tag.json",
       "",
       std::string(kExit) + R"(,
        {"name": "Lamp", "tag": "TapGimmick", "hitBox": {"size": [1, 1]},
         "behaviours": [{"type": "Gimmick", "oneTapGimmick": true}]})",
       {{"/children/3/behaviours/0",
         "Gimmick can never be set off: its object is tagged \"TapGimmick\", and the game manager "
         "hands a tap to it only on an object tagged \"Gimmick\""}}},
      {"97-solid-spot.json",
       "",
       std::string(kExit) + R"(,
        {"name": "Plate", "behaviours": [{"type": "CountGimmickMaster", "gimmickItemCount": 1}],
         "children": [{"name": "Spot", "tag": "CountGimmick", "hitBox": {"size": [1, 1]},
                       "behaviours": [{"type": "CountGimmick", "gimmickItem": {"ref": "/Pie"}}]}]},
        {"name": "Pie", "tag": "Item", "hitBox": {"size": [1, 1]}, "behaviours": [{"type": "Item"}]})",
       {{"/children/3/children/0/behaviours/0",
         "CountGimmick can never be set off: its hit box is not a trigger, so no dragged item "
         "reaches it"}}},
      {"98-sign.json",
       "",
       std::string(kExit) + R"(,
        {"name": "Vend", "behaviours": [{"type": "UIButton", "showButtons": [{"ref": "Sign"}],
                                         "itemPrefab": {"ref": "/Gift"}}],
         "children": [{"name": "Sign", "hitBox": {"size": [1, 1]}}]},
        {"name": "Gift", "tag": "Item", "active": false, "hitBox": {"size": [1, 1]},
         "behaviours": [{"type": "Item"}]})",
       {{"/children/3/behaviours/0", "UIButton can never be set off: \"Sign\" is not a button"}},
       {{"/children/4", "no gimmick takes the item \"Gift\"..."}}},
      // Stages that cannot be cleared.
      {"80-only-a-trap.json",
       "",
       std::string(R"({"name": "Trap", "tag": "Miss", "hitBox": {"size": [1, 1]},
         "behaviours": [{"type": "MissGimmick", "oneTapGimmick": true}]}, )") +
           kMessages,
       {{"/children/1",
         "no piece of the stage can end it in a clear: nothing shows its clear message"}}},
      {"81-door-without-key.json",
       "",
       std::string(
           R"({"name": "Door", "tag": "Gimmick", "hitBox": {"size": [1, 1], "trigger": true},
         "animator": {"states": {"Gimmick": "reach_ends"}},
         "behaviours": [{"type": "Gimmick", "gimmickItem": {"ref": "/Key"}}, {"type": "GimmickMaster", "clear": true}]},
        {"name": "Key", "tag": "Item", "active": false, "hitBox": {"size": [1, 1]},
         "behaviours": [{"type": "Item"}]}, )") +
           kMessages,
       {{"/children/0/behaviours/0", "Gimmick can never be set off: ..."},
        {"/children/2",
         "the stage can never be cleared: nothing the player can do reaches what shows its clear "
         "message: GimmickMaster (/children/0/behaviours/1) from AnimeEnd, which no clip or "
         "button that the player can set off calls"}}},
      // Two spots for a count of three: the third item has nowhere to go.
      {"82-three-for-two.json",
       "",
       std::string(R"({"name": "Plate", "animator": {"states": {"Clear": "reach_ends"}},
         "behaviours": [{"type": "CountGimmickMaster", "gimmickItemCount": 3, "clearGimmick": true}],
         "children": [
           {"name": "Left", "tag": "CountGimmick", "hitBox": {"size": [1, 1], "trigger": true},
            "behaviours": [{"type": "CountGimmick", "gimmickItem": {"ref": "/Pie"}}]},
           {"name": "Right", "tag": "CountGimmick", "hitBox": {"size": [1, 1], "trigger": true},
            "behaviours": [{"type": "CountGimmick", "gimmickItem": {"ref": "/Tart"}}]}]},
        {"name": "Pie", "tag": "Item", "hitBox": {"size": [1, 1]}, "behaviours": [{"type": "Item"}]},
        {"name": "Tart", "tag": "Item", "hitBox": {"size": [1, 1]}, "behaviours": [{"type": "Item"}]}, )") +
           kMessages,
       {{"/children/3",
         "the stage can never be cleared: nothing the player can do reaches what shows its clear "
         "message: CountGimmickMaster (/children/0/behaviours/0) from AnimeEnd, which no clip or "
         "button that the player can set off calls; it never fires: it counts to 3 and only 2 of "
         "what reports to it can be reached"}}},
      // The door opens with its key, but the wrong item it also takes never shows up.
      {"71-dead-route.json",
       "",
       std::string(
           R"({"name": "Door", "tag": "Gimmick", "hitBox": {"size": [1, 1], "trigger": true},
         "animator": {"states": {"Gimmick": "reach_ends"}},
         "behaviours": [{"type": "Gimmick", "gimmickItem": {"ref": "/Key"}, "missGimmick": {"ref": "/Fork"}},
                        {"type": "GimmickMaster", "clear": true}]},
        {"name": "Key", "tag": "Item", "hitBox": {"size": [1, 1]}, "behaviours": [{"type": "Item"}]},
        {"name": "Fork", "tag": "Item", "active": false, "hitBox": {"size": [1, 1]},
         "behaviours": [{"type": "Item"}]}, )") +
           kMessages,
       {},
       {{"/children/0/behaviours/0",
         "Gimmick takes the item \"Fork\", which never gets into the inventory: nothing hands it "
         "over, and it cannot be picked up: its object is never active, and nothing switches it "
         "on"}}},
      // Every way in: a door on the right half of a wide stage takes a key that a box's clip
      // shows, the coin its clip hands over springs a trap, and an item button's gift fills
      // the one spot of a plate. The glow's gimmick takes nothing: it lends its clip AnimeEnd.
      {"70-every-way.json",
       "",
       std::string(
           R"({"name": "Door", "tag": "Gimmick", "position": [6, 0], "hitBox": {"size": [1, 1], "trigger": true},
         "animator": {"states": {"Gimmick": "reach_ends"}},
         "behaviours": [{"type": "Gimmick", "gimmickItem": {"ref": "/Key"}}, {"type": "GimmickMaster", "clear": true}]},
        {"name": "Box", "tag": "Gimmick", "hitBox": {"size": [1, 1]},
         "animator": {"states": {"Gimmick": "reach_reveals"}},
         "behaviours": [{"type": "Gimmick", "oneTapGimmick": true, "changeItem": {"ref": "/Coin"}}]},
        {"name": "Key", "tag": "Item", "active": false, "hitBox": {"size": [1, 1]},
         "behaviours": [{"type": "Item"}]},
        {"name": "Coin", "tag": "Item", "active": false, "hitBox": {"size": [1, 1]},
         "behaviours": [{"type": "Item"}]},
        {"name": "Trap", "tag": "Miss", "hitBox": {"size": [1, 1], "trigger": true},
         "animator": {"states": {"Gimmick": "reach_ends"}},
         "behaviours": [{"type": "MissGimmick", "gimmickItem": {"ref": "/Coin"}}]},
        {"name": "Canvas", "canvas": {"mode": "WorldFollowCamera"}, "children": [
          {"name": "Vend", "behaviours": [{"type": "UIButton", "showButtons": [{"ref": "GiftButton"}],
                                           "itemPrefab": {"ref": "/Gift"}}],
           "children": [{"name": "GiftButton", "rect": {"size": [1, 1]}, "image": {},
                         "button": {"onClick": [{"target": {"ref": ".."}, "method": "GetButton", "string": "GiftButton"}]}}]}]},
        {"name": "Gift", "tag": "Item", "active": false, "hitBox": {"size": [1, 1]},
         "behaviours": [{"type": "Item"}]},
        {"name": "Plate", "animator": {"states": {"Clear": "reach_ends"}},
         "behaviours": [{"type": "CountGimmickMaster", "gimmickItemCount": 1, "clearGimmick": true}],
         "children": [{"name": "Spot", "tag": "CountGimmick", "hitBox": {"size": [1, 1], "trigger": true},
                       "behaviours": [{"type": "CountGimmick", "gimmickItem": {"ref": "/Gift"}}]}]},
        {"name": "Glow", "animator": {"states": {"Go": "reach_ends"}, "default": "Go"},
         "behaviours": [{"type": "Gimmick"}]}, )") +
           kMessages,
       {}},
  };
  // The list is built on the first call and lives until the program ends, so the test can call
  // this repeatedly and keep references into it.
  return cases;
}

// The place has to be equal, and the message equal too unless the wanted one ends in "...", which
// makes it a prefix. For example, "Gimmick can never be set off: ..." accepts any reason after the
// colon.
bool Matches(const Problem& want, const ContentProblem& got) {
  if (want.where != got.where) return false;
  const std::string& m = want.message;
  // The size check keeps the subtraction from wrapping on a short message. It also makes a bare
  // "..." an ordinary text to compare, where as a prefix it would be empty and match everything.
  if (m.size() > 3 && m.compare(m.size() - 3, 3, "...") == 0)
    return got.message.compare(0, m.size() - 3, m, 0, m.size() - 3) == 0;
  // Without the dots even one extra clause at the end is a mismatch.
  return got.message == m;
}

// All cases share one load and one run of the checks, and their findings are sorted out by file
// name afterwards. A case therefore cannot count on being checked alone.
TEST(StageReach, GimmicksNothingSetsOffAndClearsNothingReachesAreRefused) {
  // The callback returns the stage list as it receives it, so the cases' files are not added to it
  // here. HK_SOURCE_DIR has to be a string literal, since the fixture path is joined to it at
  // compile time.
  static const testcontent::ContentCopy copy(
      "reach", fs::path(HK_SOURCE_DIR "/tests/content/fixtures/reach"),
      [](const testcontent::Catalogue& stages) { return stages; });
  // The files have to be in the copy before the content is loaded from it.
  for (const Case& c : Cases())
    std::ofstream(copy.Path() / "stages" / c.file, std::ios::binary | std::ios::trunc) << Stage(c);
  // Both registrations come before the load, because the stage files refer to behaviours by type
  // name.
  RegisterEngineClasses();
  RegisterGameClasses();
  Content content(copy.Path());
  content.LoadAll();
  content.MainScene("main.json");
  // Runs last, on content that is already loaded, and adds its findings to the same object. The
  // lists read below thus hold load errors as well, so a case with a mistyped field fails here
  // instead of passing unnoticed.
  app::CheckStages(content);
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.file);
    // Used once for problems and once for warnings. It picks out this case's entries and keeps
    // their order, which the index-by-index comparison depends on.
    auto compare = [&](const std::vector<ContentProblem>& all, const std::vector<Problem>& want) {
      std::vector<ContentProblem> got;
      for (const ContentProblem& p : all)
        if (p.file == "stages/" + c.file) got.push_back(p);
      EXPECT_EQ(got.size(), want.size()) << (got.empty() ? "" : got[0].Text());
      // Without this the loop could read past the end of the wanted list. It leaves only the
      // lambda, so the warnings and the remaining cases are still checked.
      if (got.size() != want.size()) return;
      for (size_t i = 0; i < got.size(); ++i)
        EXPECT_TRUE(Matches(want[i], got[i])) << got[i].Text();
    };
    compare(content.Problems(), c.expected);
    // Warnings are compared for the cases' own files only. One on a bundled stage does not fail
    // the test, whereas a problem there does, through the loop below.
    compare(content.Warnings(), c.warnings);
  }
  // Only the cases' stages have problems: the bundled ones pass.
  for (const ContentProblem& p : content.Problems()) {
    // Stays false unless some case owns the file, so a problem in any other file, not just in a
    // bundled stage, fails with its full text.
    bool ours = false;
    for (const Case& c : Cases()) ours = ours || p.file == "stages/" + c.file;
    EXPECT_TRUE(ours) << p.Text();
  }
}

}  // namespace
}  // namespace hk
