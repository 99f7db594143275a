// The designer's walk-through of docs/authoring.md, kept true: its stage, added to the bundled
// content the way the walk-through says, loads without a problem and its solution script
// plays it to the clear.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/Runner.hpp"
#include "tests/flow/FlowRun.hpp"

namespace hk {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

// Searches only the top level of the list and returns a reference into the tree, so a push_back by
// the caller edits the scene itself.
Json& Behaviour(Json& objects, const std::string& object, const std::string& type) {
  for (Json& o : objects)
    if (o.value("name", "") == object)
      for (Json& b : o["behaviours"])
        if (b.value("type", "") == type) return b;
  ADD_FAILURE() << "no " << type << " on " << object;
  // A failed lookup still has to return something writable. A null value turns into an object or
  // array when the caller indexes it or pushes to it, so the test runs on with the failure
  // recorded.
  static Json none;
  return none;
}

// The in-stage display sits inside the camera's canvas.
Json* FindGameUI(Json& objects) {
  for (Json& o : objects) {
    // value() hands back a copy, good only for reading the type; the pointer returned is to the
    // object in the tree.
    for (Json& b : o.value("behaviours", Json::array()))
      if (b.value("type", "") == "GameUI") return &o;
    // Checked first because indexing a missing key would add a null "children" to the scene that
    // is written out later.
    if (o.contains("children"))
      if (Json* found = FindGameUI(o["children"])) return found;
  }
  return nullptr;
}

class WalkthroughTest : public flowtest::DataDirTest {};

TEST_F(WalkthroughTest, TheStageOfTheWalkThroughPlaysToItsClear) {
  const fs::path content = data_.parent_path() / (data_.filename().string() + "_content");
  fs::remove_all(content);
  // The second copy merges into the folder the first one made, and fs::copy fails on a file
  // already there unless told to overwrite.
  const auto opts = fs::copy_options::recursive | fs::copy_options::overwrite_existing;
  fs::copy(HK_SOURCE_DIR "/content", content, opts);
  fs::copy(HK_SOURCE_DIR "/docs/walkthrough/content", content, opts);

  // The main scene's lists, one entry more each, as the walk-through's step 1 edits them.
  Json main = Json::parse(flowtest::ReadText(content / "main.json"), nullptr, true, true);
  Json& objects = main["objects"];
  Behaviour(objects, "StageSet", "StageSet")["stages"].push_back("stages/13-thirsty-plant.json");
  Json& sprites = Behaviour(objects, "SpriteManager", "SpriteManager");
  sprites["clearSprite"].push_back("wt_plant_happy");
  sprites["hintSprite"].push_back("wt_can");
  sprites["stageSprite"].push_back("wt_plant_sad");
  Json* display = FindGameUI(objects);
  ASSERT_TRUE(display);
  for (Json& b : (*display)["behaviours"]) {
    if (b.value("type", "") != "GameUI") continue;
    b["objectiveJp"].push_back("しょくぶつに みずを");
    b["objectiveEng"].push_back("Water the plant");
  }
  // The temporary stream closes at the end of this statement, so the file is complete before the
  // game reads it.
  std::ofstream(content / "main.json", std::ios::binary | std::ios::trunc) << main.dump(1);

  app::RunOptions o;
  o.content = content;
  o.dataDir = data_;
  o.script = flowtest::ReadText(HK_SOURCE_DIR "/docs/walkthrough/13-thirsty-plant.script");
  o.scriptName = "13-thirsty-plant.script";
  std::vector<std::string> results;
  const app::RunResult r = app::RunGame(o, [&results](std::string_view line) {
    Json record = Json::parse(line);
    const std::string ev = record.value("ev", "");
    record.erase("frame");
    record.erase("t");
    if (ev == "clear" || ev == "miss") results.push_back(record.dump());
  });
  fs::remove_all(content);
  EXPECT_EQ(r.exitCode, 0) << r.error;
  // Stage numbers count from 0, so 12 is the thirteenth stage, the one appended above. A miss on
  // the way would add a record and fail the comparison.
  EXPECT_EQ(results, (std::vector<std::string>{R"({"ev":"clear","n":12})"}));
}

}  // namespace
}  // namespace hk
