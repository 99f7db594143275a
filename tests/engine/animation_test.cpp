/*
 * Checks how AnimationPlayer chooses a state, advances its time, fires clip events and writes
 * tracks, frame by frame on a headless platform. A World owns the scene, and its Make builds an
 * object that carries a Recorder and a player with the clip under state "S". Play only leaves a
 * request; the next RunFrame takes it up, advances the clip and calls the events' methods by name
 * on the object's behaviours. The Recorder turns these calls into entries such as "1@20", so that
 * one list shows both their order and their frame. The scene's own event log is collected
 * separately in records.
 */
#include "engine/anim/Animation.hpp"
#include "engine/view/Ui.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/Scene.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/view/Sprite.hpp"
#include "platform/headless/HeadlessPlatform.hpp"

namespace {

using hk::AnimationClip;
using hk::AnimationPlayer;
using hk::AnimationTrack;
using hk::ClipEvent;
using hk::Keyframe;
using hk::MethodArg;
using hk::Vec3;

// Forty frames to the second: an event at 0.5 s falls on frame 20 and one at 1.0 s on frame 40.
constexpr double kDt = 0.025;

// Writes "what@frame" for every call, into a list that outlives the object.
class Recorder : public hk::SceneBehaviour {
  HK_BEHAVIOUR(Recorder, hk::SceneBehaviour)

 public:
  // Events find their method by the name registered here. A method left out would be reported as
  // missing, as "AnimeEnd" is in a test below.
  static void Describe(hk::ClassBuilder<Recorder>& c) {
    c.Method("Ping", &Recorder::Ping).Method("Note", &Recorder::Note).Method("Say", &Recorder::Say);
  }

  // The call is written down before onPing runs, because the callback may destroy this very
  // object. Nothing in the object is used after it returns.
  void Ping() {
    Write("ping");
    if (onPing) onPing();
  }
  void Note(int v) { Write(std::to_string(v)); }
  void Say(const std::string& s) { Write(s); }

  // Not owned, and used without a null check: it must be set before the first call, which Make
  // does.
  std::vector<std::string>* out = nullptr;
  // Runs inside the event call, which lets a test act on the player halfway through a frame's
  // events.
  std::function<void()> onPing;

 private:
  void Write(const std::string& what) {
    out->push_back(what + "@" + std::to_string(GetScene().FrameCount()));
  }
};

std::shared_ptr<AnimationClip> Clip(std::string name, double length, bool loop,
                                    std::vector<ClipEvent> events = {},
                                    std::vector<AnimationTrack> tracks = {}) {
  // Shared, because a player keeps its clip and one clip may serve several worlds in a test.
  auto clip = std::make_shared<AnimationClip>();
  clip->name = std::move(name);
  clip->length = length;
  clip->loop = loop;
  clip->events = std::move(events);
  clip->tracks = std::move(tracks);
  return clip;
}

ClipEvent Note(double time, int v) {
  return {time, "Note", MethodArg::Int(v)};
}
ClipEvent Say(double time, std::string s) {
  return {time, "Say", MethodArg::String(std::move(s))};
}

struct World {
  // Declared before the scene, which is built on it, so that it is also destroyed after the scene.
  hk::HeadlessPlatform platform;
  hk::Scene scene{platform};
  std::vector<std::string> records;  // the event log
  std::vector<std::string> calls;    // what the recorders were called with

  World() {
    // The text is copied into a string, since the view need not outlast the call. The sink holds
    // this, so a World has to stay where it was built.
    scene.Events().SetSink([this](std::string_view line) { records.emplace_back(line); });
  }

  // A large dt gives one long frame, which the tests use to cross several events, or several laps,
  // in a single step.
  void Run(int frames, double dt = kDt) {
    for (int i = 0; i < frames; ++i) scene.RunFrame(dt);
  }

  struct Rig {
    hk::SceneObject* obj;
    Recorder* rec;
    AnimationPlayer* player;
  };
  // An object with a recorder and a player whose state "S" plays clip.
  Rig Make(const std::string& name, std::shared_ptr<const AnimationClip> clip,
           hk::SceneObject* parent = nullptr) {
    hk::SceneObject& obj = scene.CreateObject(name, parent);
    auto& rec = obj.AddBehaviour<Recorder>();
    // The list belongs to the World, so the entries remain when the object is destroyed.
    rec.out = &calls;
    auto& player = obj.AddBehaviour<AnimationPlayer>();
    player.AddState("S", std::move(clip));
    return {&obj, &rec, &player};
  }

  std::vector<std::string> AnimRecords() const {
    std::vector<std::string> out;
    // A plain text search on the JSON line, enough to tell state changes from other events.
    for (const auto& r : records)
      if (r.find("\"ev\":\"anim\"") != std::string::npos) out.push_back(r);
    return out;
  }
};

// A tolerance is needed because blended values are floating-point results.
void ExpectNear(Vec3 got, Vec3 want) {
  EXPECT_NEAR(got.x, want.x, 1e-4);
  EXPECT_NEAR(got.y, want.y, 1e-4);
  EXPECT_NEAR(got.z, want.z, 1e-4);
}

TEST(AnimationPlayer, TheLaterRequestBeforeTheStepWins) {
  World w;
  auto door = w.Make("Door", Clip("idle", 1, true));
  door.player->AddState("Open", Clip("open", 1, false));
  door.player->AddState("Shut", Clip("shut", 1, false));
  door.player->Play("Open");
  door.player->Play("Shut");
  // Both requests wait for this step, and only the last is kept: the log has one state change, to
  // "Shut", and none for "Open".
  w.Run(1);
  EXPECT_EQ(door.player->CurrentState(), "Shut");
  // A new state advances in the frame that starts it, so it stands at one step and not at zero.
  EXPECT_DOUBLE_EQ(door.player->StateTime(), kDt);
  EXPECT_EQ(
      w.AnimRecords(),
      std::vector<std::string>{R"({"frame":1,"t":0.025,"ev":"anim","obj":"Door","state":"Shut"})"});

  // A request from game code earlier in the same frame loses to a later one too.
  door.rec->onPing = [&] { door.player->Play("S"); };
  door.player->Play("Open");
  door.rec->Ping();
  w.Run(1);
  EXPECT_EQ(door.player->CurrentState(), "S");
  EXPECT_TRUE(w.platform.errors.empty());
}

TEST(AnimationPlayer, BecomingActiveRestartsTheDefaultState) {
  World w;
  auto door = w.Make("Door", Clip("idle", 1, true));
  door.player->AddState("Open", Clip("open", 1, false));
  door.player->SetDefaultState("S");  // after the player was already activated
  w.Run(1);
  EXPECT_EQ(door.player->CurrentState(), "S");

  door.player->Play("Open");
  // Four steps bring "Open" to 0.1 s, the value that must still be there after three inactive
  // frames.
  w.Run(4);
  EXPECT_EQ(door.player->CurrentState(), "Open");
  door.obj->SetActive(false);
  w.Run(3);
  EXPECT_DOUBLE_EQ(door.player->StateTime(), 4 * kDt) << "inactive players stand still";

  door.player->Play("Open");  // activation comes later, so the default wins
  door.obj->SetActive(true);
  w.Run(1);
  EXPECT_EQ(door.player->CurrentState(), "S");
  EXPECT_DOUBLE_EQ(door.player->StateTime(), kDt);
  // One each for the first default state, for "Open" and for the default again. The "Open"
  // requested while inactive leaves no record.
  EXPECT_EQ(w.AnimRecords().size(), 3u);
}

TEST(AnimationPlayer, AStateWithoutClipLogsOneLineAndTheCurrentStatePlaysOn) {
  struct Case {
    std::string state, says;
  };
  const Case cases[] = {
      {"Gimmik", R"(no state "Gimmik")"},
      {"Hollow", R"(state "Hollow" has no clip)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.state);
    World w;
    hk::SceneObject& stage = w.scene.CreateObject("Stage");
    auto door = w.Make("Door", Clip("idle", 0.5, true), &stage);
    // A state can be registered with a null clip. Asking for it is a different error from asking
    // for an unknown name, and the message says which.
    door.player->AddState("Hollow", nullptr);
    door.player->Play("S");
    w.Run(2);
    // Taken before the bad request, to show afterwards that it logged no state change.
    const size_t anims = w.AnimRecords().size();

    door.player->Play(c.state);
    w.Run(1);
    ASSERT_EQ(w.platform.errors.size(), 1u);
    const std::string& line = w.platform.errors[0];
    // The line gives the object's full path and lists the states that do exist, so a misspelt name
    // can be traced from the log alone.
    EXPECT_NE(line.find("\"Stage/Door\""), std::string::npos) << line;
    EXPECT_NE(line.find(c.says), std::string::npos) << line;
    EXPECT_NE(line.find(R"("S", "Hollow" (no clip))"), std::string::npos) << line;
    EXPECT_EQ(door.player->CurrentState(), "S");
    // Two frames before the request and one with it: a request that fails does not cost the
    // current state its step.
    EXPECT_NEAR(door.player->StateTime(), 3 * kDt, 1e-9);
    EXPECT_EQ(w.AnimRecords().size(), anims);

    w.Run(3);
    EXPECT_EQ(w.platform.errors.size(), 1u) << "one line per request, not per frame";
  }
}

TEST(AnimationPlayer, EventsFireOnceWhenCrossed) {
  // Listed out of order on purpose; they fire in time order.
  auto clip = Clip("door_opens", 1.0, false, {Note(1.0, 2), Note(0, 0), Note(0.5, 1)});
  {
    World w;
    auto door = w.Make("Door", clip);
    door.player->Play("S");
    // 1.5 s, half a second past the end. The event at time 0 fires on the first frame, and the one
    // at 1.0 fires although the clip ends there.
    w.Run(60);
    EXPECT_EQ(w.calls, (std::vector<std::string>{"0@1", "1@20", "2@40"}));
    EXPECT_FALSE(door.player->IsPlaying());
    // The time is held at the clip's length and does not run on to 1.5.
    EXPECT_DOUBLE_EQ(door.player->StateTime(), 1.0);
  }
  {
    SCOPED_TRACE("one long frame");
    World w;
    auto door = w.Make("Door", clip);
    door.player->Play("S");
    // Three seconds pass over all three events and the end at once; they still fire once each, in
    // time order.
    w.Run(1, 3.0);
    EXPECT_EQ(w.calls, (std::vector<std::string>{"0@1", "1@1", "2@1"}));
    w.Run(5);
    EXPECT_EQ(w.calls.size(), 3u);
    door.player->Play("S");  // a restart meets them all again
    // Frame 7 is the first long frame, the five idle ones and this one.
    w.Run(1, 3.0);
    EXPECT_EQ(w.calls, (std::vector<std::string>{"0@1", "1@1", "2@1", "0@7", "1@7", "2@7"}));
  }
}

TEST(AnimationPlayer, LoopingClipsFireOnEveryLapCrossed) {
  // A lap is four frames long. At the wrap the event at 0.1 s ends the old lap and the one at 0
  // opens the next, so "end" and "start" share a frame, in that order.
  auto clip = Clip("spin", 0.1, true, {Say(0, "start"), Say(0.05, "mid"), Say(0.1, "end")});
  {
    World w;
    auto wheel = w.Make("Wheel", clip);
    wheel.player->Play("S");
    w.Run(8);
    EXPECT_EQ(w.calls, (std::vector<std::string>{"start@1", "mid@2", "end@4", "start@4", "mid@6",
                                                 "end@8", "start@8"}));
    EXPECT_TRUE(wheel.player->IsPlaying());
  }
  {
    SCOPED_TRACE("one long frame");
    World w;
    auto wheel = w.Make("Wheel", clip);
    wheel.player->Play("S");
    // 0.25 s is two full laps and half of a third: three events, three events, then "start" and
    // "mid". An event exactly on the frame's end counts as crossed.
    w.Run(1, 0.25);  // ends exactly on the third "mid"
    EXPECT_EQ(w.calls, (std::vector<std::string>{"start@1", "mid@1", "end@1", "start@1", "mid@1",
                                                 "end@1", "start@1", "mid@1"}));
    EXPECT_NEAR(wheel.player->StateTime(), 0.05, 1e-9);
    w.calls.clear();
    // Goes on from 0.05 for one lap's length. "mid" at 0.05 already fired, so "end" comes first
    // and "mid" last, on the new lap.
    w.Run(1, 0.1);
    EXPECT_EQ(w.calls, (std::vector<std::string>{"end@2", "start@2", "mid@2"}));
  }
  {
    SCOPED_TRACE("zero-length loop");
    World w;
    // A lap of no length could be crossed endlessly within one frame, so such a clip fires its
    // event once and stops although it is marked as looping.
    auto blink = w.Make("Blink", Clip("blink", 0, true, {Say(0, "tick")}));
    blink.player->Play("S");
    w.Run(3);
    EXPECT_EQ(w.calls, std::vector<std::string>{"tick@1"});
    EXPECT_FALSE(blink.player->IsPlaying());
  }
}

TEST(AnimationPlayer, TracksBlendNumbersAndStepSpritesAndFlags) {
  World w;
  const hk::SpriteRef shut = hk::SpriteRef::Shape("shut", hk::SpriteAsset::Shape::Rect, 10, 10, {});
  const hk::SpriteRef open = hk::SpriteRef::Shape("open", hk::SpriteAsset::Shape::Rect, 10, 10, {});
  hk::SceneObject& robot = w.scene.CreateObject("Robot");
  hk::SceneObject& body = w.scene.CreateObject("Body", &robot);
  hk::SceneObject& arm = w.scene.CreateObject("Arm", &body);
  auto& view = arm.AddBehaviour<hk::SpriteView>();
  auto& badge = w.scene.CreateObject("Badge", &robot).AddBehaviour<hk::UiImage>();
  // Paths start at the animated object: "" is the robot itself and "Body/Arm" its grandchild. The
  // position keys are listed last first and are still blended by time. The path that leads nowhere
  // is passed over without an error line.
  auto clip = Clip("wave", 1.0, false, {},
                   {
                       AnimationTrack::LocalPosition("", {{1.0, {2, 4, 0}}, {0, {0, 0, 0}}}),
                       AnimationTrack::LocalRotation("Body", {{0, 0.f}, {1.0, 90.f}}),
                       AnimationTrack::Tint("Body/Arm", {{0, {1, 1, 1, 1}}, {1.0, {0, 0, 0, 0}}}),
                       AnimationTrack::Tint("Badge", {{0, {1, 0, 0, 1}}, {1.0, {0, 0, 1, 1}}}),
                       AnimationTrack::Sprite("Body/Arm", {{0, shut}, {0.5, open}}),
                       AnimationTrack::Active("Body/Arm", {{0, false}, {0.5, true}}),
                       AnimationTrack::LocalScale("Gone/Nowhere", {{0, {3, 3, 3}}}),
                   });
  auto& player = robot.AddBehaviour<AnimationPlayer>();
  player.AddState("Wave", clip);
  player.Play("Wave");

  // A quarter of the way: (2, 4, 0) gives (0.5, 1, 0). Sprites and flags do not blend, so they
  // keep the first key's value until 0.5 s is reached.
  w.Run(10);  // 0.25 s
  ExpectNear(robot.LocalPosition(), {0.5f, 1, 0});
  EXPECT_FALSE(arm.ActiveSelf());
  EXPECT_EQ(view.sprite, shut);

  w.Run(10);  // 0.5 s
  ExpectNear(robot.LocalPosition(), {1, 2, 0});
  EXPECT_NEAR(body.LocalRotation(), 45, 1e-3);
  EXPECT_NEAR(view.color.g, 0.5, 1e-4);
  EXPECT_NEAR(view.color.a, 0.5, 1e-4);
  // The badge is a UiImage and the arm a SpriteView; a tint track writes to either.
  EXPECT_NEAR(badge.color.b, 0.5, 1e-4);
  EXPECT_TRUE(arm.ActiveInHierarchy());
  EXPECT_EQ(view.sprite, open);

  // Fifty frames in all, 1.25 s, so the clip has ended and its last keys have been written.
  w.Run(30);  // held at the last keys
  ExpectNear(robot.LocalPosition(), {2, 4, 0});
  EXPECT_NEAR(body.LocalRotation(), 90, 1e-3);
  // A finished clip no longer writes, so the game may move the object.
  robot.SetLocalPosition({9, 9, 0});
  w.Run(1);
  ExpectNear(robot.LocalPosition(), {9, 9, 0});
  EXPECT_TRUE(w.platform.errors.empty());
}

TEST(AnimationPlayer, EventsCallBindableMethodsWithTheirArgument) {
  World w;
  // Three events at the same moment with an int, a string and no argument. They fire in the order
  // they are listed.
  auto cat = w.Make("Cat", Clip("cat", 1.0, false,
                                {Note(0.5, 7), Say(0.5, "hello"), ClipEvent{0.5, "Ping", {}}}));
  cat.player->Play("S");
  w.Run(40);
  EXPECT_EQ(w.calls, (std::vector<std::string>{"7@20", "hello@20", "ping@20"}));
  EXPECT_TRUE(w.platform.errors.empty());
}

TEST(AnimationPlayer, AnEventThatNobodyTakesLogsOneLine) {
  World w;
  auto door = w.Make("Door", Clip("door_opens", 1.0, false,
                                  {ClipEvent{0.5, "AnimeEnd", {}}, Note(0.5, 1), Note(1.0, 2)}));
  door.player->Play("S");
  w.Run(60);
  // The missing method costs one line and nothing else: the event listed after it at the same time
  // still fires, and so does the one at the end.
  EXPECT_EQ(w.platform.errors,
            std::vector<std::string>{R"(clip 'door_opens' event at 0.5 s: no behaviour on "Door" )"
                                     R"(has a method "AnimeEnd")"});
  EXPECT_EQ(w.calls, (std::vector<std::string>{"1@20", "2@40"}));
}

TEST(AnimationPlayer, AnEventMayStopTheRestOfTheFramesEvents) {
  struct Case {
    std::string name;
    std::function<void(World&, World::Rig&)> act;
    // Calls expected in the long frame: "1@1" is there if the action let the second event through.
    std::vector<std::string> calls;
  };
  const std::vector<Case> cases = {
      {"deactivate", [](World&, World::Rig& r) { r.obj->SetActive(false); }, {"ping@1"}},
      {"disable", [](World&, World::Rig& r) { r.player->SetEnabled(false); }, {"ping@1"}},
      {"destroy now", [](World& w, World::Rig& r) { w.scene.DestroyNow(r.obj); }, {"ping@1"}},
      // The object lives to the end of the frame, and a Play waits for the next step.
      {"destroy", [](World& w, World::Rig& r) { w.scene.Destroy(r.obj); }, {"ping@1", "1@1"}},
      {"play", [](World&, World::Rig& r) { r.player->Play("Other"); }, {"ping@1", "1@1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    World w;
    // The events at 0.5 and 0.6 both fall into one frame of 1 s, so the first has its chance to
    // stop the second.
    auto rig = w.Make("Trap", Clip("trap", 1.0, false, {ClipEvent{0.5, "Ping", {}}, Note(0.6, 1)}));
    rig.player->AddState("Other", Clip("other", 1.0, false));
    rig.rec->onPing = [&] { c.act(w, rig); };
    rig.player->Play("S");
    w.Run(1, 1.0);
    EXPECT_EQ(w.calls, c.calls);
    EXPECT_TRUE(w.platform.errors.empty());
    // The request made during the event is taken up one step later, which is why "Other" is looked
    // for after another frame.
    if (c.name == "play") {
      w.Run(1);
      EXPECT_EQ(rig.player->CurrentState(), "Other");
    }
    if (c.name.starts_with("destroy")) {
      w.Run(1);
      // The system lets go of dead players during a later step, so a frame is run before they are
      // counted.
      EXPECT_EQ(hk::AnimationSystem::Of(w.scene).PlayerCount(), 0u) << "dead players are dropped";
    }
  }
}

TEST(AnimationPlayer, OnlyPlayersOnActiveObjectsThatAreEnabledAdvance) {
  World w;
  hk::SceneObject& stage = w.scene.CreateObject("Stage");
  // Ten seconds long, so the clip cannot end during the test and a time that stands still is due
  // to the pause alone.
  auto fan = w.Make("Fan", Clip("fan", 10, false), &stage);
  fan.player->Play("S");
  w.Run(2);
  fan.player->SetEnabled(false);
  w.Run(2);
  EXPECT_DOUBLE_EQ(fan.player->StateTime(), 2 * kDt);
  fan.player->SetEnabled(true);
  stage.SetActive(false);  // inactive in the hierarchy through the parent
  w.Run(2);
  EXPECT_DOUBLE_EQ(fan.player->StateTime(), 2 * kDt);
  stage.SetActive(true);  // no default state: the current one resumes
  w.Run(1);
  EXPECT_EQ(fan.player->CurrentState(), "S");
  // Two steps before the pauses and one after: neither kind of pause rewound the state or let time
  // pass.
  EXPECT_DOUBLE_EQ(fan.player->StateTime(), 3 * kDt);
}

}  // namespace
