/*
 * Checks how Content turns JSON files into scene objects, sprites and clips, and how it words and
 * places the mistakes it finds. The fixture gives a test a folder of its own; the test writes
 * files there, lets a Content load or parse them, then compares the problem list or instantiates
 * the result in a headless Scene and looks at the live objects. Row, Probe, Needy and Gauge exist
 * for these tests and reach the loader through their Describe functions. Some rows use the bundled
 * folder instead, altering a copy of its main scene in memory. Problems gather in the Content
 * object, so a check of an exact list starts from a new one.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <unistd.h>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/GameClasses.hpp"
#include "engine/anim/Animation.hpp"
#include "engine/content/Content.hpp"
#include "engine/content/Schema.hpp"
#include "engine/scene/Scene.hpp"
#include "engine/view/Ui.hpp"
#include "platform/headless/HeadlessPlatform.hpp"

namespace hk {
namespace {

// Element type of Probe::rows. It is a plain record and no behaviour, so its errors are worded "of
// Row" and its path carries the index, as in /behaviours/0/rows/0/cnt.
struct Row {
  std::string item;
  // A row that leaves the count out keeps this 1; the instance test relies on it.
  int count = 1;
  Ref<SceneObject> show;
  static void Describe(RecordBuilder<Row>& r) {
    r.Name("Row").Field("item", &Row::item).Field("count", &Row::count).Field("show", &Row::show);
  }
};

// A behaviour with fields of many different kinds, so that one class can provoke most of the value
// errors below. The defaults matter: a field that the JSON leaves out must still hold its default
// after instantiation.
class Probe : public SceneBehaviour {
  HK_BEHAVIOUR(Probe, SceneBehaviour)

 public:
  static void Describe(ClassBuilder<Probe>& c) {
    // The quoted names are the keys the JSON uses, and the "did you mean" hints are drawn from
    // them. Length(2) belongs to the field described just before it, so it limits pair and nothing
    // else; moving it would limit another field. The two methods are listed so that clip events
    // and button clicks can call them by name.
    c.Doc("test")
        .Heading("----- 見出し -----")
        .Field("flag", &Probe::flag)
        .Field("number", &Probe::number)
        .Field("speed", &Probe::speed)
        .Field("label", &Probe::label)
        .Field("where", &Probe::where)
        .Field("tint", &Probe::tint)
        .Field("target", &Probe::target)
        .Field("others", &Probe::others)
        .Field("buddy", &Probe::buddy)
        .Field("look", &Probe::look)
        .Field("cue", &Probe::cue)
        .Field("spawn", &Probe::spawn)
        .Field("rows", &Probe::rows)
        .Field("pair", &Probe::pair)
        .Length(2)
        .Method("Poke", &Probe::Poke)
        .Method("Count", &Probe::Count);
  }
  bool flag = false;
  // Not zero, so a test can tell a default that was kept from a value that was merely cleared.
  int number = 7;
  float speed = 1.5f;
  std::string label = "none";
  Vec3 where{};
  Color tint{};
  Ref<SceneObject> target;
  // A null entry keeps its place in the list as an empty reference, so later entries do not move
  // up.
  std::vector<Ref<SceneObject>> others;
  // Authored as a reference to an object, from which the loader takes the Probe. An object without
  // one is an error.
  Ref<Probe> buddy;
  SpriteRef look;
  // Authored as a sound's name, which must exist in Audio/SE/ or Audio/BGM/.
  std::shared_ptr<const SoundClip> cue;
  // Authored either as the path of a template file or as an object written in place; both forms
  // are used below.
  ObjectTemplate spawn;
  std::vector<Row> rows;
  // Starts with two entries so that the default itself keeps the Length(2) rule.
  std::vector<int> pair{0, 0};
  // Left out of Describe, so no JSON can set it. It counts the calls: Poke adds 1 and Count adds
  // its argument, which lets a test tell from the sum which of them ran.
  int pokes = 0;
  void Poke() { ++pokes; }
  void Count(int n) { pokes += n; }
};

// A class that cannot work without its target.
class Needy : public SceneBehaviour {
  HK_BEHAVIOUR(Needy, SceneBehaviour)

 public:
  static void Describe(ClassBuilder<Needy>& c) {
    // Required() applies to the field described just before it. Leaving target out and writing
    // null are both reported as missing, while a reference to the object itself is enough to
    // satisfy it.
    c.Doc("test").Field("target", &Needy::target).Required();
  }
  Ref<SceneObject> target;
};

// A component with a key of its own and keys of its own form, known to the loader and the
// schema through its description alone.
class Gauge : public SceneBehaviour {
  HK_BEHAVIOUR(Gauge, SceneBehaviour)

 public:
  static void Describe(ClassBuilder<Gauge>& c) {
    // AuthoredKey lets an object carry this component directly as "gauge": {...} instead of in its
    // "behaviours" list. The order of the two Key calls is the order in which they are applied to
    // an instance, so marks must stay ahead of first, which searches them.
    c.Doc("test")
        .AuthoredKey("gauge")
        .Field("max", &Gauge::max)
        .Key("marks", R"({"Name": {"ref": path}})", "named objects", &Gauge::ParseMarks)
        .Key("first", R"("Name")", "one of the marks", &Gauge::ParseFirst);
  }
  int max = 1;
  std::vector<std::pair<std::string, Ref<SceneObject>>> marks;
  Ref<SceneObject> first;

  // Works in two steps. While the file is parsed, the references are resolved to nodes of the
  // template and mistakes are reported; the returned function then runs for an instance and swaps
  // the nodes for that instance's own objects. Looking up live objects here would be too early,
  // since none exist yet.
  static KeyApply<Gauge> ParseMarks(const Json& v, const Json&, FieldReader& r) {
    if (!v.is_object()) {
      r.Error("expected marks");
      // An empty function: the error is already recorded, so there is nothing to apply.
      return {};
    }
    std::vector<std::pair<std::string, const TemplateNode*>> nodes;
    for (const auto& [name, ref] : v.items()) {
      // Adds the mark's name to the reader's path while it is in scope, which is how a bad
      // reference is reported at /gauge/marks/b and not at /gauge/marks. It needs a name of its
      // own: an unnamed temporary would be gone before the next line.
      ReaderKey k(r, name);
      const auto node = r.ResolveObject(ref, nullptr);
      // ResolveObject has reported the problem by now. Calling Error here as well would list the
      // same mistake twice.
      if (!node) return {};
      nodes.emplace_back(name, *node);
    }
    // The list is captured by value because the function outlives this call. Its entries are still
    // plain pointers into the parsed template, so the function can only be used while that
    // template is alive.
    return [nodes](Gauge& g, const InstanceMap& map) {
      for (const auto& [name, node] : nodes) g.marks.emplace_back(name, map.ObjectFor(node));
    };
  }
  // Applied after the marks however it is written: it picks one of them.
  static KeyApply<Gauge> ParseFirst(const Json& v, const Json& component, FieldReader& r) {
    // The order of the tests matters: v must be known to be a string before it is used as a key,
    // and "marks" must be present before it is indexed, as indexing a const object with a missing
    // key is undefined. The raw JSON is consulted because g.marks is still empty at this point.
    // With "first": "z" and "marks": {} the last test fails and the error is reported at
    // /gauge/first.
    if (!v.is_string() || !component.contains("marks") || !component["marks"].contains(v)) {
      r.Error("not a mark");
      return {};
    }
    // Takes a copy of the name, since v refers to parsed JSON that need not exist when an instance
    // is made.
    return [name = v.get<std::string>()](Gauge& g, const InstanceMap&) {
      // Compares by name in the instance's own marks, so each instance points at its own object.
      // Were the marks not applied yet, the loop would find nothing and leave first empty.
      for (const auto& [n, o] : g.marks)
        if (n == name) g.first = o;
    };
  }
};

namespace fs = std::filesystem;

// Gives a test its own content folder on disk, with a few assets that the tests share, and removes
// it afterwards.
class ContentTest : public ::testing::Test {
 protected:
  // Runs before every test of the fixture, so the registrations are repeated whenever several
  // tests share a process; Register has to accept a class it already knows.
  void SetUp() override {
    RegisterEngineClasses();
    // Always, so that the main-scene checks see the same singletons whatever ran before.
    RegisterGameClasses();
    ClassDB::Instance().Register<Probe>();
    ClassDB::Instance().Register<Needy>();
    // The test's name keeps tests apart and the process id keeps parallel runs of the same test
    // apart, so that none deletes another's files.
    root_ = fs::temp_directory_path() /
            (std::string("hk_content_") +
             ::testing::UnitTest::GetInstance()->current_test_info()->name() + "_" +
             std::to_string(getpid()));
    // A run that died before TearDown may have left a folder of the same name. Its files would add
    // problems to the exact lists compared below.
    fs::remove_all(root_);
    // Many rows name this "box". The subfolder test also relies on the name being taken, to
    // provoke a clash.
    Write("sprites/shapes.json", R"({"box": {"shape": "rect", "size": [50, 50]}})");
    // The event sits at 0.5, exactly the clip's length, so playing it also checks that an event at
    // the very end fires.
    Write("clips/poke.json",
          R"({"length": 0.5, "events": [{"time": 0.5, "method": "Poke"}],
              "tracks": [{"path": "", "property": "localScale", "keys": [[0, [1,1,1]], [0.5, [2,2,2]]]}]})");
    // Valid as a clip, so it adds nothing to the problem lists of tests that load the whole
    // folder. It becomes a mistake once an animator uses it on an object whose behaviours offer no
    // "Nope".
    Write("clips/bad_call.json", R"({"length": 0.2, "events": [{"time": 0.1, "method": "Nope"}]})");
  }
  void TearDown() override { fs::remove_all(root_); }

  void Write(const std::string& rel, const std::string& text) {
    // The stream does not create folders, so the parents have to exist first. An existing file is
    // overwritten.
    fs::create_directories((root_ / rel).parent_path());
    // The stream is a temporary: it is flushed and closed at the end of the statement, so a
    // Content made on the next line reads the whole file.
    std::ofstream(root_ / rel) << text;
  }
  // Turns the problems into "file: place: message" lines in the order Content lists them. Tests
  // that compare the result directly are therefore checking the order too.
  std::vector<std::string> Problems(Content& c) {
    std::vector<std::string> out;
    for (const auto& p : c.Problems()) out.push_back(p.Text());
    return out;
  }

  fs::path root_;
};

// All the mistakes must come out of a single load, in the order of the file, which shows that a
// bad child does not stop the ones after it from being read. The reference "../Kye" starts at
// Door, so ".." is Stage and the name is looked for among Stage's children. The line comment in
// the JSON must be accepted as well.
TEST_F(ContentTest, ThreeMistakesAreAllReportedWithFileAndPath) {
  Write("stages/03-cat.json", R"({
    // a cat stage with three mistakes
    "name": "Stage",
    "children": [
      {"name": "Key", "tag": "Item"},
      {"name": "Door", "behaviours": [{"type": "Probe", "target": {"ref": "../Kye"}}]},
      {"name": "Cat", "behaviours": [{"type": "Prob"}]},
      {"name": "Lamp", "behaviours": [{"type": "Probe", "number": "three"}]}
    ]})");
  Content content(root_);
  content.LoadAll();
  const std::vector<std::string> expected = {
      "stages/03-cat.json: /children/1/behaviours/0/target: no object \"../Kye\" (nothing named "
      "\"Kye\" under \"Stage\") (did you mean \"Key\"?)",
      "stages/03-cat.json: /children/2/behaviours/0/type: unknown behaviour type \"Prob\" (did "
      "you mean \"Probe\"?)",
      "stages/03-cat.json: /children/3/behaviours/0/number: expected a whole number, got the "
      "string \"three\"",
  };
  EXPECT_EQ(Problems(content), expected);
}

// The bundled folder, for rows with the game's classes: its sounds and its main scene.
const fs::path kBundled = HK_SOURCE_DIR "/content";

// The bundled main scene's root objects, to be changed by a row.
Json BundledMainObjects() {
  // Read from disk on each call, so a caller may change the result without affecting another row.
  std::ifstream in(kBundled / "main.json");
  std::stringstream text;
  text << in.rdbuf();
  // Parsing throws on malformed or empty text, so a missing main scene ends the test here instead
  // of yielding an empty list.
  return Json::parse(text.str(), nullptr, true, /*ignore_comments=*/true)["objects"];
}

// Looks only at the first behaviour of StageSet, the same place that the expected messages name.
// The rows subtract 1 from the result to get the last index, so they need a catalogue that is not
// empty.
size_t BundledStageCount() {
  for (const Json& o : BundledMainObjects())
    if (o.value("name", "") == "StageSet") return o["behaviours"][0]["stages"].size();
  return 0;
}

// The bundled stages use every miss number the list has a picture for.
size_t BundledMissPictures() {
  for (const Json& o : BundledMainObjects())
    if (o.value("name", "") == "SpriteManager") return o["behaviours"][0]["missSprite"].size();
  return 0;
}

// Returns the bundled main scene as text after the change has been made to a copy of its objects.
// Parsing that text under the name main.json exercises the same path as a real file, without
// touching the bundled folder.
std::string MainWith(const std::function<void(Json& objects)>& change) {
  Json objects = BundledMainObjects();
  change(objects);
  return Json{{"objects", objects}}.dump();
}

size_t RootIndex(const Json& objects, const std::string& name) {
  for (size_t i = 0; i < objects.size(); ++i)
    if (objects[i]["name"] == name) return i;
  // Throwing with the name makes a renamed root object easy to spot; an index past the end would
  // give a confusing failure further on.
  throw std::runtime_error("the bundled main scene has no root object " + name);
}

// The reference points into the given array, so writing through it changes the scene. Adding to or
// erasing from the array may invalidate it.
Json& RootNamed(Json& objects, const std::string& name) {
  return objects[RootIndex(objects, name)];
}

// "/objects/5": where the bundled main scene has that root object.
std::string RootPath(const std::string& name) {
  // Computed from the unchanged scene. It fits a row that alters an object in place or appends
  // one, but would be off by one for objects behind a root that the row erased.
  return "/objects/" + std::to_string(RootIndex(BundledMainObjects(), name));
}

// Table of JSON texts, each with at most one mistake, parsed one by one. A row fails if its
// mistake is missed, is placed elsewhere, or drags a second problem along.
TEST_F(ContentTest, EachKindOfMistakeNamesItsPlace) {
  struct Case {
    std::string json;
    // A path of keys and indexes into the JSON or, for text that cannot be parsed, a line and
    // column. It is not compared when says is empty.
    std::string where;
    // Part of the message, so a row can check only the words that matter to it. Empty means that
    // the JSON must load with no problem at all.
    std::string says;
    // Against the bundled folder (its sounds, sprites and templates) instead of the fixture's.
    bool bundled = false;
    // "main.json" is checked as the main scene as well.
    std::string file = "t.json";
  };
  const Case cases[] = {
      {R"({"name": "A", "colour": 1})", "/colour", "unknown key of an object"},
      {R"({"name": "A", "behaviours": [{"type": "Probe", "flagg": true}]})", "/behaviours/0/flagg",
       "unknown field \"flagg\" of Probe (did you mean \"flag\"?)"},
      {R"({"name": "A", "behaviours": [{"type": "Probe", "speed": [1]}]})", "/behaviours/0/speed",
       "expected a number, got an array of 1"},
      {R"({"name": "A", "behaviours": [{"type": "Probe", "buddy": {"ref": "."}}]})",
       "/behaviours/0/buddy", ""},  // itself is a Probe: fine
      {R"({"name": "A", "children": [{"name": "B"}],
           "behaviours": [{"type": "Probe", "buddy": {"ref": "B"}}]})",
       "/behaviours/0/buddy", "object \"B\" has no Probe"},
      {R"({"name": "A", "sprite": {"image": "bx"}})", "/sprite/image",
       "no sprite \"bx\" in sprites/ (did you mean \"box\"?)"},
      {R"({"name": "A", "behaviours": [{"type": "Probe", "cue": "Boom"}]})", "/behaviours/0/cue",
       "no sound \"Boom\" in Audio/SE/ or Audio/BGM/"},
      {R"({"name": "A", "animator": {"states": {"Gimmick": "pokee"}}})", "/animator/states/Gimmick",
       "no clip \"pokee\" in clips/ (did you mean \"poke\"?)"},
      // Only the clip is wrong: the state is there for the default to name.
      {R"({"name": "A", "animator": {"states": {"Show": "nope"}, "default": "Show"}})",
       "/animator/states/Show", "no clip \"nope\" in clips/"},
      {R"({"name": "A", "animator": {"states": {"Show": "poke"}, "default": "Shown"},
           "behaviours": [{"type": "Probe"}]})",
       "/animator/default", "no state \"Shown\" among this animator's states"},
      {R"({"name": "A", "animator": {"states": {"Gimmick": "bad_call"}},
           "behaviours": [{"type": "Probe"}]})",
       "/animator/states/Gimmick",
       "clip \"bad_call\" calls \"Nope\" at 0.100 s, which no behaviour on this object offers"},
      {R"({"name": "A", "rect": {}, "button": {"onClick": [{"method": "Poke"}]}})",
       "/button/onClick/0/method", "no behaviour on the target offers a method \"Poke\""},
      {R"({"name": "A", "rect": {}, "behaviours": [{"type": "Probe"}],
           "button": {"onClick": [{"method": "Count", "int": 1, "string": "x"}]}})",
       "/button/onClick/0", "a click binding carries an int or a string, not both"},
      {R"({"name": "A", "behaviours": [{"type": "Probe", "pair": [1, 2, 3]}]})",
       "/behaviours/0/pair", "needs exactly 2 entries, has 3"},
      {R"({"name": "A", "behaviours": [{"type": "Needy"}]})", "/behaviours/0",
       "missing \"target\": Needy cannot work without it"},
      {R"({"name": "A", "behaviours": [{"type": "Needy", "target": null}]})", "/behaviours/0",
       "missing \"target\""},
      {R"({"name": "A", "behaviours": [{"type": "Needy", "target": {"ref": "."}}]})", "", ""},
      {R"({"name": "A", "behaviours": [{"type": "Probe", "rows": [{"item": "x", "cnt": 2}]}]})",
       "/behaviours/0/rows/0/cnt", "unknown field of Row"},
      {R"({"name": "A", "behaviours": [{"type": "Probe", "spawn": "nowhere.json"}]})",
       "/behaviours/0/spawn", "template \"nowhere.json\": no such file in the content folder"},
      {R"({"name": "A", "behaviours": [{"type": "Probe", "target": {"ref": "../.."}}]})",
       "/behaviours/0/target", "goes above the top of the file"},
      {R"({"name": "A",
  "tag": "x",,
})",
       "line 2, column 14", "malformed JSON"},
      {R"({"name": 5})", "/name", "expected a string, got the number 5"},
      {R"({"name": "A", "behaviours": [{"type": "Probe", "spawn": {"name": "In", "bogus": 1}}]})",
       "/behaviours/0/spawn/bogus", "unknown key of an object"},
      {R"({"name": "A", "rect": {}, "behaviours": [{"type": "Probe"}],
           "button": {"onClick": [{"method": "Count", "int": 4294967297}]}})",
       "/button/onClick/0/int",
       "expected a whole number that fits 32 bits (-2147483648..2147483647), got 4294967297"},
      // Numbers too big for what holds them name the limit.
      {R"({"name": "A", "behaviours": [{"type": "Probe", "speed": 1e308}]})", "/behaviours/0/speed",
       "expected a number that fits single precision (±3.4e38), got 1e+308"},
      {R"({"name": "A", "behaviours": [{"type": "Probe", "number": 1000000000000.0}]})",
       "/behaviours/0/number",
       "expected a whole number that fits 32 bits (-2147483648..2147483647), got 1000000000000"},
      {R"({"name": "A", "behaviours": [{"type": "Probe", "number": -2147483648.0}]})", "", ""},
      {R"({"name": "A", "behaviours": [{"type": "Probe", "number": 2.5}]})", "/behaviours/0/number",
       "expected a whole number, got the number 2.5"},
      {R"({"name": "A", "position": [1, 1e39]})", "/position/1",
       "expected a number that fits single precision (±3.4e38), got 1e+39"},
      // A sound cue a behaviour plays must be in the folder the game plays it from.
      {R"({"name": "A", "behaviours": [{"type": "Gimmick", "soundName": "Boom"}]})",
       "/behaviours/0/soundName", "no sound \"Boom\" in Audio/SE/", true},
      {R"({"name": "A", "behaviours": [{"type": "Gimmick", "soundName": "Clear"}]})",
       "/behaviours/0/soundName",
       "no sound \"Clear\" in Audio/SE/ (it is in Audio/BGM/, which this field does not play "
       "from)",
       true},
      {R"({"name": "A", "behaviours": [{"type": "SEManager", "soundName": ["Item", "", "Boom"]}]})",
       "/behaviours/0/soundName/2", "no sound \"Boom\" in Audio/SE/", true},
      {R"({"name": "A", "behaviours": [{"type": "SoundSet", "soundName": ["Boom"]}]})",
       "/behaviours/0/soundName/0", "no sound \"Boom\" in Audio/SE/", true},
      {R"({"name": "A", "children": [
           {"name": "B", "behaviours": [{"type": "Gimmick", "soundName": "Item"}]},
           {"name": "C", "behaviours": [{"type": "Gimmick", "soundName": ""}]}]})",
       "", "", true},
      // So must the cues a class plays by itself.
      {R"({"name": "A", "children": [{"name": "ClearMesseage"}],
           "behaviours": [{"type": "GimmickMaster", "clear": true}]})",
       "/behaviours/0/clear",
       "GimmickMaster plays the cue \"レベルアップ\", which is not in Audio/SE/"},
      // What can end a stage needs the stage's own message objects, live.
      {R"({"name": "S", "children": [
           {"name": "Door", "behaviours": [{"type": "GimmickMaster", "clear": true}]}]})",
       "/children/0/behaviours/0/clear",
       "GimmickMaster looks up an active object named \"ClearMesseage\" to show the clear "
       "message, as \"clear\" is set; this file holds none",
       true},
      {R"({"name": "S", "children": [
           {"name": "Messages", "active": false, "children": [{"name": "GameOverMesseage"}]},
           {"name": "Dog", "behaviours": [{"type": "GimmickMaster", "miss": true, "missNum": 1}]}]})",
       "/children/1/behaviours/0/miss",
       "\"GameOverMesseage\" to show the miss message, as \"miss\" is set; the one in this file "
       "is not active",
       true},
      {R"({"name": "S", "children": [
           {"name": "Door", "behaviours": [{"type": "GimmickMaster", "clear": true}],
            "children": [{"name": "ClearMesseage", "scale": [0, 0, 0]}]},
           {"name": "Counter", "behaviours": [{"type": "GimmickMaster", "miss": false}]}]})",
       "", "", true},
      // A table's rows say which messages it needs: only its ending rows do.
      {R"({"name": "S", "children": [{"name": "GameOverMesseage"},
           {"name": "Safe", "behaviours": [{"type": "GimmickSet", "Gimmick": [
             {"animeName": "Rattle"}, {"clearGimmick": true}]}]}]})",
       "/children/1/behaviours/0/Gimmick/1/clearGimmick",
       "GimmickSet looks up an active object named \"ClearMesseage\" to show the clear message, "
       "as \"clearGimmick\" is set in row 1 of \"Gimmick\"; this file holds none",
       true},
      {R"({"name": "S", "children": [{"name": "ClearMesseage"},
           {"name": "Safe", "behaviours": [{"type": "GimmickSet", "Gimmick": [
             {"miss": false}, {"noHave": true}]}]}]})",
       "/children/1/behaviours/0/Gimmick/1/noHave",
       "\"GameOverMesseage\" to show the miss message, as \"noHave\" is set in row 1 of "
       "\"Gimmick\"",
       true},
      {R"({"name": "S", "children": [
           {"name": "Safe", "behaviours": [{"type": "GimmickSet", "Gimmick": [
             {"animeName": "Rattle", "colOff": true}, {"miss": false}]}]}]})",
       "", "", true},
      // A behaviour taken from the parent must be on the parent itself, in the same file.
      {R"({"name": "Shelf", "behaviours": [{"type": "CountGimmickMaster"}],
           "children": [{"name": "Spot", "behaviours": [{"type": "CountGimmick"}]}]})",
       "", ""},
      {R"({"name": "Shelf", "behaviours": [{"type": "CountGimmickMaster"}],
           "children": [{"name": "Box", "children": [
             {"name": "Spot", "behaviours": [{"type": "CountGimmick"}]}]}]})",
       "/children/0/children/0/behaviours/0",
       "CountGimmick takes the CountGimmickMaster of its parent object to count its item; its "
       "parent \"Box\" has none"},
      {R"({"name": "Spot", "behaviours": [{"type": "CountGimmick"}]})", "/behaviours/0",
       "of its parent object to count its item; this object has no parent in its file"},
      {MainWith([](Json& o) {
         // The innermost braces form a key and value pair, the next pair an object, and the outer
         // one the array around it, which is the shape "behaviours" needs. The new root goes to
         // the end, so its index equals the number of roots in the unchanged scene.
         o.push_back(Json{{"name", "Spot"}, {"behaviours", {{{"type", "CountGimmick"}}}}});
       }),
       "/objects/" + std::to_string(BundledMainObjects().size()) + "/behaviours/0",
       "this object has no parent in its file", true, "main.json"},
      // A scene singleton: on one active object of the main scene, never in a template.
      {R"({"name": "S", "behaviours": [{"type": "NetCheck"}]})", "/behaviours/0",
       "NetCheck is a scene singleton and belongs in the main scene", true},
      {MainWith([](Json&) {}), "", "", true, "main.json"},
      {MainWith([](Json& o) { RootNamed(o, "NetCheck")["active"] = false; }),
       RootPath("NetCheck") + "/behaviours/0",
       "NetCheck is a scene singleton on an object that is not active", true, "main.json"},
      {MainWith([](Json& o) {
         // A copy is taken before the push, as growing the array could leave a reference into it
         // dangling. The new name shows that duplicates are found by class and not by the object's
         // name.
         Json copy = RootNamed(o, "AdMod");
         copy["name"] = "AdMod2";
         o.push_back(copy);
       }),
       "/objects/" + std::to_string(BundledMainObjects().size()) + "/behaviours/0",
       "a second AdMod (the first is at " + RootPath("AdMod") + "/behaviours/0)", true,
       "main.json"},
      {MainWith([](Json& o) { o.erase(RootIndex(o, "SpriteManager")); }), "/objects",
       "no object carries SpriteManager, a scene singleton: the main scene needs it on exactly "
       "one active object",
       true, "main.json"},
      // A list by stage has an entry for every stage of the catalogue (more are allowed),
      // and a list by miss number one for every number the stages use.
      {MainWith([](Json& o) {
         // With a single entry, index 0 is covered and the gap runs from 1 to the last stage.
         RootNamed(o, "SpriteManager")["behaviours"][0]["clearSprite"] = {"clear_pic_1"};
       }),
       RootPath("SpriteManager") + "/behaviours/0/clearSprite",
       "SpriteManager's \"clearSprite\" has 1 entry and needs one per stage: no entry 1 to " +
           std::to_string(BundledStageCount() - 1) + " (\"stages\" at " + RootPath("StageSet") +
           "/behaviours/0/stages has " + std::to_string(BundledStageCount()) + " entries)",
       true, "main.json"},
      {MainWith([](Json& o) {
         // An empty list moves the start of the reported gap to 0.
         RootNamed(o, "SpriteManager")["behaviours"][0]["stageSprite"] = Json::array();
       }),
       RootPath("SpriteManager") + "/behaviours/0/stageSprite",
       "no entry 0 to " + std::to_string(BundledStageCount() - 1), true, "main.json"},
      {MainWith([](Json& o) {
         // One entry more than the bundled list has, which must pass: the length is a minimum.
         Json& hints = RootNamed(o, "SpriteManager")["behaviours"][0]["hintSprite"];
         hints.push_back(hints[0]);
       }),
       "", "", true, "main.json"},
      {MainWith([](Json& o) {
         // The Japanese list is filled to the full stage count with dummy text so that only the
         // English one, with its single entry, can be reported.
         o.push_back(
             Json{{"name", "Info"},
                  {"behaviours",
                   {{{"type", "GameUI"},
                     {"objectiveJp", Json(std::vector<std::string>(BundledStageCount(), "a"))},
                     {"objectiveEng", Json::array({"a"})}}}}});
       }),
       "/objects/" + std::to_string(BundledMainObjects().size()) + "/behaviours/0/objectiveEng",
       "GameUI's \"objectiveEng\" has 1 entry and needs one per stage: no entry 1", true,
       "main.json"},
      {MainWith([](Json& o) {
         // Drops the last picture. With N pictures, the list is left with N - 1 entries and index
         // N - 1 is the first one missing, so the expected text uses the same number for the
         // count, the entry and the missNum.
         RootNamed(o, "SpriteManager")["behaviours"][0]["missSprite"].erase(BundledMissPictures() -
                                                                            1);
       }),
       RootPath("SpriteManager") + "/behaviours/0/missSprite",
       "SpriteManager's \"missSprite\" has " + std::to_string(BundledMissPictures() - 1) +
           " entries: no entry " + std::to_string(BundledMissPictures() - 1) + " for the missNum " +
           std::to_string(BundledMissPictures() - 1) + " used at stages/",
       true, "main.json"},
      // The opening shows three pictures in turn.
      {R"({"name": "T", "children": [{"name": "P"}, {"name": "Q"}],
           "behaviours": [{"type": "OPAnime", "animeObj": [{"ref": "P"}, {"ref": "Q"}],
             "titleObj": {"ref": "P"}, "skipButton": {"ref": "P"}, "clearObj": {"ref": "P"}}]})",
       "/behaviours/0/animeObj", "needs at least 3 entries, has 2: no entry 2"},
      {R"({"name": "T", "behaviours": [{"type": "OPAnime",
             "titleObj": {"ref": "."}, "skipButton": {"ref": "."}, "clearObj": {"ref": "."}}]})",
       "/behaviours/0", "missing \"animeObj\": OPAnime needs it with at least 3 entries"},
      // Cut short between characters, not inside one.
      {R"({"name": "A", "behaviours": [{"type": "Probe", "number": "ああああああああああああああ"}]})",
       "/behaviours/0/number", "got the string \"あああああああああああああ...\""},
  };
  for (const Case& c : cases) {
    // Names the row in a failure. The text is cut because rows built from the main scene are very
    // long.
    SCOPED_TRACE(c.file + ": " + c.json.substr(0, 300));
    // A new Content for each row, so the count of problems below belongs to this row alone.
    Content content(c.bundled ? kBundled : root_);
    const bool main = c.file == "main.json";
    auto file = content.Parse(c.file, c.json);
    // The scene-wide rules need a file that parsed, so a null result skips them and leaves the
    // problems from Parse to be compared.
    if (file && main) content.CheckMainScene(*file);
    if (c.says.empty()) {
      EXPECT_TRUE(file && content.Ok()) << ::testing::PrintToString(Problems(content));
      continue;
    }
    // A main scene can parse well and fail only in CheckMainScene, in which case file is still
    // set. For other files a problem must mean that no file is returned.
    if (!main) {
      EXPECT_FALSE(file);
    }
    // ASSERT and not EXPECT: the lines below read entry 0, which must exist.
    ASSERT_EQ(content.Problems().size(), 1u) << ::testing::PrintToString(Problems(content));
    EXPECT_EQ(content.Problems()[0].file, c.file);
    EXPECT_EQ(content.Problems()[0].where, c.where);
    EXPECT_NE(content.Problems()[0].message.find(c.says), std::string::npos)
        << content.Problems()[0].message;
  }
}

// Makes two instances from one parsed file and runs the same checks on both, so a reference that
// leaked from one instance into the other would show up as a wrong pointer.
TEST_F(ContentTest, EveryInstanceGetsItsOwnObjectsAndTheAuthoredValues) {
  Write("parts/lamp.json", R"({"name": "Lamp", "log": true, "sprite": {"image": "box"}})");
  Content content(root_);
  // In a file with one top object, "/Key" starts at that object and finds its child Key, the same
  // one that "../Key" reaches from Door. The number field and the row's count are left out on
  // purpose, to check their defaults.
  auto file = content.Parse("stage.json", R"({
    "name": "Stage", "position": [1, 2],
    "children": [
      {"name": "Key", "tag": "Item", "active": false},
      {"name": "Door", "children": [{"name": "Lock", "scale": [2, 3]}],
       "behaviours": [{"type": "Probe", "flag": true, "speed": 0.25, "label": "門",
                       "where": [1, 2, 3], "tint": "#ff000080",
                       "target": {"ref": "../Key"}, "others": [{"ref": "Lock"}, null, {"ref": "/Key"}],
                       "buddy": {"ref": "."}, "look": "box", "spawn": "parts/lamp.json",
                       "rows": [{"item": "Key", "show": {"ref": "Lock"}}], "pair": [3, 4]}]}
    ]})");
  ASSERT_TRUE(file) << ::testing::PrintToString(Problems(content));
  HeadlessPlatform platform;
  Scene scene(platform);
  auto a = content.Instantiate(*file, scene);
  auto b = content.Instantiate(*file, scene);
  ASSERT_EQ(a.size(), 1u);
  ASSERT_EQ(b.size(), 1u);
  for (auto* stage : {a[0].Get(), b[0].Get()}) {
    SceneObject* door = stage->FindChild("Door");
    auto* p = door->GetBehaviour<Probe>();
    ASSERT_TRUE(p);
    EXPECT_TRUE(p->flag);
    EXPECT_EQ(p->number, 7);  // not authored: the class's default
    EXPECT_FLOAT_EQ(p->speed, 0.25f);
    EXPECT_EQ(p->label, "門");
    EXPECT_EQ(p->where, (Vec3{1, 2, 3}));
    // The last two digits are the alpha: hex 80 is 128, and 128 / 255 is about 0.502. Hence a
    // tolerance and not an exact comparison.
    EXPECT_NEAR(p->tint.a, 128 / 255.f, 1e-6);
    EXPECT_EQ(p->target.Get(), stage->FindChild("Key"));
    ASSERT_EQ(p->others.size(), 3u);
    EXPECT_EQ(p->others[0].Get(), door->FindChild("Lock"));
    EXPECT_TRUE(p->others[1].IsNone());
    EXPECT_EQ(p->others[2].Get(), stage->FindChild("Key"));
    // The reference "." names the object that carries the behaviour, and its Probe is this very
    // one.
    EXPECT_EQ(p->buddy.Get(), p);
    EXPECT_EQ(p->look.Name(), "box");
    ASSERT_EQ(p->rows.size(), 1u);
    EXPECT_EQ(p->rows[0].count, 1);
    EXPECT_EQ(p->rows[0].show.Get(), door->FindChild("Lock"));
    EXPECT_EQ(p->pair, (std::vector<int>{3, 4}));
    // FindChild must find inactive objects too, or this line and the check of target above would
    // get null.
    EXPECT_FALSE(stage->FindChild("Key")->ActiveSelf());
    EXPECT_EQ(stage->FindChild("Door/Lock")->LocalScale(), (Vec3{2, 3, 1})) << "[x, y] keeps z 1";
    EXPECT_EQ(stage->FindChild("Key")->Tag(), "Item");
    ASSERT_TRUE(p->spawn.Valid());
    // The template is spawned from the live behaviour, after loading is over, and must bring its
    // own name and log setting with it.
    auto lamp = p->spawn.Instantiate(scene);
    EXPECT_EQ(lamp->Name(), "Lamp");
    EXPECT_TRUE(lamp->LogActive());
  }
  // Same path in both instances but different objects: nothing is shared between them.
  EXPECT_NE(a[0]->FindChild("Door/Lock"), b[0]->FindChild("Door/Lock"));
}

// Follows a call from JSON to a method twice, once through a button and once through a clip event.
// In a scene file "/Hub" names a root object, so a button under Canvas can reach another tree.
TEST_F(ContentTest, SceneRootsReferToEachOtherAndButtonsAndClipsCallMethods) {
  Write("main.json", R"({"objects": [
    {"name": "Main Camera", "position": [0, 0, -10], "camera": {}},
    {"name": "Hub", "animator": {"states": {"Go": "poke"}, "default": "Go"},
     "behaviours": [{"type": "Probe"}]},
    {"name": "Canvas", "canvas": {"mode": "ScreenPixels"}, "children": [
      {"name": "Btn", "rect": {"size": [100, 100]},
       "button": {"onClick": [{"target": {"ref": "/Hub"}, "method": "Count", "int": 10}]}}]}
  ]})");
  Content content(root_);
  auto file = content.File("main.json");
  ASSERT_TRUE(file) << ::testing::PrintToString(Problems(content));
  // Set because the file has an "objects" list at the top instead of being a single object.
  EXPECT_TRUE(file->scene);
  HeadlessPlatform platform;
  Scene scene(platform);
  auto roots = content.Instantiate(*file, scene);
  ASSERT_EQ(roots.size(), 3u);
  auto* probe = scene.Find("Hub")->GetBehaviour<Probe>();
  // Clicked before any frame runs, so the sum is exactly the authored 10 and the clip has added
  // nothing yet.
  scene.Find("Btn")->GetBehaviour<ScreenButton>()->Click();
  EXPECT_EQ(probe->pokes, 10);
  // 30 frames of 0.025 s make 0.75 s, which passes the event at 0.5 once. Poke adds 1, so 10
  // becomes 11.
  for (int i = 0; i < 30; ++i) scene.RunFrame(0.025);  // the clip's end event
  EXPECT_EQ(probe->pokes, 11);
  EXPECT_EQ(scene.Find("Canvas")->GetBehaviour<UiCanvas>()->mode, UiCanvas::Mode::ScreenPixels);
}

TEST_F(ContentTest, AComponentsOwnKeysComeFromItsDescription) {
  // Registered here and not in SetUp, as only this test uses it. It has to come before Parse and
  // SchemaJson, which learn of the "gauge" key from the registry.
  ClassDB::Instance().Register<Gauge>();
  Content content(root_);
  // "first" is written ahead of "marks" on purpose. Its result can only be right if the described
  // order decides and not the order in the file.
  auto file = content.Parse("g.json", R"({"name": "A", "children": [{"name": "B"}, {"name": "C"}],
    "gauge": {"first": "c", "max": 3, "marks": {"b": {"ref": "B"}, "c": {"ref": "C"}}}})");
  ASSERT_TRUE(file) << ::testing::PrintToString(Problems(content));
  HeadlessPlatform platform;
  Scene scene(platform);
  // Two rounds from the same parsed file: the functions returned by the parsers must be reusable
  // and give each instance its own objects.
  for (int i = 0; i < 2; ++i) {
    auto a = content.Instantiate(*file, scene);
    ASSERT_EQ(a.size(), 1u);
    auto* g = a[0]->GetBehaviour<Gauge>();
    ASSERT_TRUE(g);
    EXPECT_EQ(g->max, 3);
    ASSERT_EQ(g->marks.size(), 2u);
    EXPECT_EQ(g->marks[0].second.Get(), a[0]->FindChild("B"));
    EXPECT_EQ(g->first.Get(), a[0]->FindChild("C")) << "keys apply in the order described";
  }

  // Whole problem lines, so these rows check the path as well as the wording. The third one comes
  // from Gauge's own Error call, the others from the loader.
  const std::pair<std::string, std::string> bad[] = {
      {R"({"name": "A", "gauge": {"marks": {"b": {"ref": "Nope"}}}})",
       "g.json: /gauge/marks/b: no object \"Nope\" (nothing named \"Nope\" under this object)"},
      {R"({"name": "A", "gauge": {"mark": {}}})",
       "g.json: /gauge/mark: unknown field \"mark\" of Gauge (did you mean \"marks\"?)"},
      {R"({"name": "A", "gauge": {"first": "z", "marks": {}}})",
       "g.json: /gauge/first: not a mark"},
      {R"({"name": "A", "gaug": {}})",
       "g.json: /gaug: unknown key of an object (did you mean \"gauge\"?)"},
  };
  for (const auto& [json, says] : bad) {
    Content c(root_);
    EXPECT_FALSE(c.Parse("g.json", json));
    EXPECT_EQ(Problems(c), std::vector<std::string>{says});
  }

  // The schema is built from the registered descriptions, so a class from a test appears in it
  // just like one from the engine.
  const Json schema = SchemaJson();
  auto gauge = std::find_if(schema["classes"].begin(), schema["classes"].end(),
                            [](const Json& c) { return c["name"] == "Gauge"; });
  // Stops the test if the class is not listed, since the lines below dereference the iterator.
  ASSERT_NE(gauge, schema["classes"].end());
  EXPECT_EQ((*gauge)["key"], "gauge");
  ASSERT_EQ((*gauge)["keys"].size(), 2u);
  EXPECT_EQ((*gauge)["keys"][0]["name"], "marks");
  // The form is the text given to Key, quotes included.
  EXPECT_EQ((*gauge)["keys"][1]["form"], "\"Name\"");
}

// One clip uses six track properties correctly and another breaks several rules at once, so good
// and bad reading are checked in a single load.
TEST_F(ContentTest, ClipsReadEveryTrackKindAndReportBadOnes) {
  Write("clips/all.json", R"({"length": 1, "loop": true, "tracks": [
    {"path": "", "property": "localPosition", "keys": [[0, [0, 0]], [1, [1, 2, 3]]]},
    {"path": "", "property": "localScale", "keys": [[0, [1, 1, 1]], [1, [2, 2]]]},
    {"path": "A", "property": "localRotation", "keys": [[0, 0], [1, 90]]},
    {"path": "A", "property": "color", "keys": [[0, "#ffffff"], [1, [1, 0, 0, 0.5]]]},
    {"path": "A", "property": "sprite", "keys": [[0, "box"]]},
    {"path": "A/B", "property": "active", "keys": [[0, true], [0.5, false]]}],
    "events": [{"time": 0.5, "method": "Count", "int": 3}, {"time": 1, "method": "Poke", "string": "x"}]})");
  Write("clips/broken.json", R"({"length": 1, "tracks": [
    {"path": "", "property": "size", "keys": [[0, 1]]},
    {"path": "", "property": "active", "keys": [[0, "yes"]]},
    {"path": "", "property": "active", "keys": [[0, true]], "loop": true}],
    "events": [{"time": 0.5}]})");
  Content content(root_);
  content.LoadAssets();
  auto clip = content.FindClip("all");
  ASSERT_TRUE(clip) << ::testing::PrintToString(Problems(content));
  EXPECT_TRUE(clip->Loops());
  ASSERT_EQ(clip->tracks.size(), 6u);
  // The JSON word "color" becomes the property called Tint in the code.
  EXPECT_EQ(clip->tracks[3].GetProperty(), AnimationTrack::Property::Tint);
  EXPECT_EQ(clip->tracks[5].Path(), "A/B");
  // The key at time 1 is written [2, 2]. The missing z is filled with 1, since a scale of 0 would
  // flatten the object.
  EXPECT_EQ(clip->tracks[1].ValueAt<Vec3>(1), (Vec3{2, 2, 1})) << "[x, y] scale keys keep z 1";
  ASSERT_EQ(clip->events.size(), 2u);
  EXPECT_EQ(clip->events[0].arg.i, 3);
  EXPECT_EQ(clip->events[1].arg.s, "x");
  // A clip with any of these mistakes is not offered at all, rather than in part.
  EXPECT_FALSE(content.FindClip("broken"));
  const std::vector<std::string> expected = {
      "clips/broken.json: /tracks/0/property: unknown property \"size\" (localPosition, "
      "localScale, localRotation, color, sprite, active)",
      "clips/broken.json: /tracks/1/keys/0/1: expected true or false, got the string \"yes\"",
      "clips/broken.json: /tracks/2/loop: unknown key of a track (path, property, keys)",
      "clips/broken.json: /events/0: missing \"method\"",
  };
  EXPECT_EQ(Problems(content), expected);
}

// A broken template is reported once under its own name and once for each file that uses it, and
// different spellings of its path must not make it count as two files.
TEST_F(ContentTest, ATemplateIsOneFileHoweverItsPathIsSpeltAndItsUsersPointAtItsProblem) {
  Write("parts/ok.json", R"({"name": "Ok"})");
  Write("parts/lamp.json", R"({"name": "Lamp", "bogus": 1})");
  Write("a.json",
        R"({"name": "A", "behaviours": [{"type": "Probe", "spawn": "parts/lamp.json"}]})");
  Write("b.json",
        R"({"name": "B", "behaviours": [{"type": "Probe", "spawn": "./parts/lamp.json"}]})");
  Content content(root_);
  content.LoadAll();
  const std::vector<std::string> expected = {
      "a.json: /behaviours/0/spawn: template \"parts/lamp.json\" cannot be used (parts/lamp.json: "
      "/bogus: unknown key of an object)",
      "b.json: /behaviours/0/spawn: template \"./parts/lamp.json\" cannot be used "
      "(parts/lamp.json: /bogus: unknown key of an object)",
      "parts/lamp.json: /bogus: unknown key of an object",
  };
  std::vector<std::string> got = Problems(content);
  // Sorted, so that the check does not depend on the order in which the files are loaded.
  std::sort(got.begin(), got.end());
  EXPECT_EQ(got, expected);
  // Compares pointers: both spellings must lead to the same loaded file, not to two equal copies.
  EXPECT_EQ(content.File("./parts//ok.json"), content.File("parts/ok.json"));
}

// Reading goes on after a bad member, so one load lists them all. The list is compared in order:
// sprites before clips and, within the clip, loop before length although the file has them the
// other way round.
TEST_F(ContentTest, EveryBadMemberOfAnAssetIsReported) {
  Write("sprites/more.json", R"({"blob": {"size": "big", "color": "red"}})");
  Write("clips/worse.json",
        R"({"length": -1, "loop": 3, "events": [{"time": "soon", "method": 5}]})");
  Content content(root_);
  content.LoadAssets();
  const std::vector<std::string> expected = {
      "sprites/more.json: /blob/size: expected [x, y] of numbers, got the string \"big\"",
      "sprites/more.json: /blob/color: expected a colour: [r, g, b] or [r, g, b, a] from 0 to 1, "
      "or \"#rrggbb\", got the string \"red\"",
      "clips/worse.json: /loop: expected true or false, got the number 3",
      "clips/worse.json: /length: must not be negative",
      "clips/worse.json: /events/0/time: expected a number, got the string \"soon\"",
      "clips/worse.json: /events/0/method: expected a string, got the number 5",
  };
  EXPECT_EQ(Problems(content), expected);
}

// Tens of thousands of levels used to overflow the stack of whoever copied or walked the tree.
TEST_F(ContentTest, JsonNestedTooDeepIsRefusedInEveryKindOfFile) {
  // 200000 levels, far beyond the limit of 256, with matching brackets so that depth is the only
  // thing wrong.
  const std::string deep = std::string(200000, '[') + std::string(200000, ']');
  struct Case {
    const char* file;
    std::string text;
    const char* where;
  };
  // The column is that of the bracket that opens level 257, and objects count as levels too. In
  // the stage file the root object is level 1 and the first bracket is at column 14, so 255
  // brackets are allowed and the next stands at 14 + 255 = 269. In the clip three levels are
  // already open and the brackets begin at column 69, which gives 69 + 253 = 322. In the sprite
  // file two are open and they begin at column 19: 19 + 254 = 273.
  const Case cases[] = {
      {"stages/deep.json", "{\"name\": \"A\",\n \"position\": " + deep + "}", "line 2, column 269"},
      {"clips/deep.json",
       "{\"length\": 1, \"tracks\": [{\"path\": \"\", \"property\": \"active\", \"keys\": " + deep +
           "}]}",
       "line 1, column 322"},
      {"sprites/deep.json", "// shapes\n{\"box2\": {\"size\": " + deep + "}}",
       "line 2, column 273"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    Write(c.file, c.text);
    Content content(root_);
    content.LoadAll();
    const std::vector<std::string> expected = {std::string(c.file) + ": " + c.where +
                                               ": arrays and objects are nested deeper than 256 "
                                               "levels"};
    EXPECT_EQ(Problems(content), expected);
    // Removed before the next round, whose exact list must not contain this file's problem.
    fs::remove(root_ / c.file);
  }
  Content content(root_);
  // Text handed over directly meets the same limit. Nothing surrounds the brackets here, so the
  // 257th is at column 257.
  EXPECT_FALSE(content.Parse("t.json", deep));
  EXPECT_EQ(
      Problems(content),
      std::vector<std::string>{
          "t.json: line 1, column 257: arrays and objects are nested deeper than 256 levels"});
}

// A sprite is named after its file alone, without the folders or the @2x ending, so names have to
// be unique across the whole sprites folder.
TEST_F(ContentTest, SpritesComeFromSubfoldersAndA2xImageHasTwiceTheDensity) {
  const fs::path png = HK_SOURCE_DIR "/tests/sdl/fixtures/look/sprites/stripes.png";  // 60x40
  fs::create_directories(root_ / "sprites/stage-01/more");
  fs::copy_file(png, root_ / "sprites/plain.png");
  fs::copy_file(png, root_ / "sprites/stage-01/sharp@2x.png");
  // The clash is reported against the entry in shapes.json, which shows that images take their
  // names before the shapes do, even from a deeper folder.
  fs::copy_file(png, root_ / "sprites/stage-01/more/box.png");  // box is a shape already
  Write("sprites/stage-01/more/extra.json", R"({"dot": {"shape": "ellipse", "size": [10, 10]}})");
  Content content(root_);
  content.LoadAll();
  const SpriteRef plain = content.FindSprite("plain");
  const SpriteRef sharp = content.FindSprite("sharp");
  ASSERT_TRUE(plain && sharp);
  EXPECT_FALSE(content.FindSprite("sharp@2x"));
  // At 100 pixels per unit, 60x40 pixels give 0.6 by 0.4. The @2x copy has the same pixels at 200
  // per unit, hence half the size in the next line.
  EXPECT_EQ(plain.Get()->WorldSize(), (Vec2{0.6f, 0.4f}));
  EXPECT_EQ(sharp.Get()->WorldSize(), (Vec2{0.3f, 0.2f}));
  EXPECT_TRUE(content.FindSprite("dot"));
  EXPECT_EQ(Problems(content),
            (std::vector<std::string>{
                "sprites/shapes.json: /box: a sprite named \"box\" exists already"}));
}

// Puts unreadable files of three kinds into five folders and expects complaints only where the
// kind is one that the folder is read for: images and JSON in sprites/, JSON in clips/, stages/
// and the top folder, and sounds in Audio/SE/.
TEST_F(ContentTest, AFileThatIsASymlinkLoopIsReportedByName) {
  Write("stages/ok.json", R"({"name": "Ok"})");
  for (const char* dir : {"", "stages/", "sprites/", "clips/", "Audio/SE/"}) {
    fs::create_directories(root_ / dir);
    for (const char* ext : {".json", ".png", ".wav"}) {
      const std::string name = std::string("loop") + ext;
      // The link's target is a bare name, which is taken relative to the link's own folder, so
      // opening it never arrives at a file.
      fs::create_symlink(name, root_ / dir / name);  // points at itself
    }
  }
  Content content(root_);
  content.LoadAll();
  std::vector<std::string> got = Problems(content);
  // The sound folder names its files by their full path.
  for (auto& line : got)
    if (auto at = line.find(root_.string() + "/"); at != std::string::npos)
      line.erase(at, root_.string().size() + 1);
  // The last part is the system's own text for this error, passed on by the loader.
  const std::string loop = ": cannot read the file: Too many levels of symbolic links";
  const std::vector<std::string> expected = {
      "sprites/loop.png" + loop, "sprites/loop.json" + loop,
      "clips/loop.json" + loop,  "Audio/SE: Audio/SE/loop.wav" + loop,
      "loop.json" + loop,        "stages/loop.json" + loop,
  };
  EXPECT_EQ(got, expected);
  // Broken neighbours do not keep a good file from loading.
  EXPECT_TRUE(content.File("stages/ok.json"));
  Content one(root_);
  EXPECT_FALSE(one.File("stages/loop.json"));
  // Only the last problem is compared, so any that were listed before the requested file do not
  // matter.
  EXPECT_EQ(Problems(one).back(), "stages/loop.json" + loop);
}

// Uses no fixture: the codec is called directly and needs no content folder.
TEST(Fields, AnInfiniteDefaultIsWrittenAsNoValue) {
  const float inf = std::numeric_limits<float>::infinity();
  Json out;
  Codec<float>::Get().write(&inf, out);  // JSON cannot spell it; the docs show none
  EXPECT_TRUE(out.is_null());
}

// Two templates that spawn each other could never be fully resolved, so the loader has to notice
// the circle and show the whole chain. The third file checks that a path cannot climb out of the
// content folder.
TEST_F(ContentTest, TemplatesInACircleAreRefusedAndFilesStayInTheFolder) {
  Write("a.json", R"({"name": "A", "behaviours": [{"type": "Probe", "spawn": "b.json"}]})");
  Write("b.json", R"({"name": "B", "behaviours": [{"type": "Probe", "spawn": "a.json"}]})");
  Write("c.json", R"({"name": "C", "behaviours": [{"type": "Probe", "spawn": "../c.json"}]})");
  Content content(root_);
  content.LoadAll();
  // The problems are joined into one text and searched for two fragments, so other problems that
  // follow from the same circle do not affect the result.
  std::string all;
  for (auto& p : Problems(content)) all += p + "\n";
  EXPECT_NE(all.find("in a circle: a.json -> b.json -> a.json"), std::string::npos) << all;
  EXPECT_NE(all.find("c.json: /behaviours/0/spawn: template \"../c.json\": a content file is named "
                     "by its path inside the content folder"),
            std::string::npos)
      << all;
}

}  // namespace
}  // namespace hk
