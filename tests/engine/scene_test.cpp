/*
 * Drives a headless scene frame by frame and checks when behaviours are created, started, updated
 * and removed, and how references, templates, routines and frame hooks follow. Most tests share a
 * fixture with one platform, one scene and one journal; Recorder behaviours write their calls into
 * the journal, and the test compares it after RunFrame. Recorder copies its journal and tag from
 * static fields while it is constructed, so those must be set before it is added. Misuse is
 * checked through the error lines that the platform collects.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/scene/RoutineScheduler.hpp"
#include "engine/scene/Scene.hpp"
#include "engine/scene/Template.hpp"
#include "platform/headless/HeadlessPlatform.hpp"

namespace {

using hk::Ref;
using hk::SceneObject;

// Four of these frames make 0.1 s and forty make 1 s; the frame numbers and times expected below
// are worked out from that.
constexpr double kDt = 0.025;

// Writes every lifecycle call into a shared journal.
class Recorder : public hk::SceneBehaviour {
  HK_BEHAVIOUR(Recorder, hk::SceneBehaviour)
 public:
  // Code-made behaviours get their fields after OnCreate; the journal is known before.
  static inline std::vector<std::string>* nextJournal = nullptr;
  // AddRecorder resets only the journal pointer, so this keeps the last tag until somebody sets
  // another.
  static inline std::string nextTag;
  // The initialisers copy the statics during construction, so OnCreate can already write. Changing
  // the statics later does not affect a Recorder that exists.
  std::vector<std::string>* journal = nextJournal;
  std::string tag = nextTag;

  void Note(const std::string& what) {
    // A Recorder added directly, not through AddRecorder, usually has no journal and stays silent.
    if (journal) journal->push_back(tag + ":" + what);
  }

 protected:
  void OnCreate() override { Note("create"); }
  void OnStart() override { Note("start"); }
  void OnUpdate() override { Note("update"); }
};

class SceneTest : public ::testing::Test {
 protected:
  // Must be declared before the scene, which is built from it; members are destroyed in reverse
  // order, so the platform outlives the scene.
  hk::HeadlessPlatform platform;
  hk::Scene scene{platform};
  // Destroyed before the scene, while Recorders still hold its address, so Recorder must not gain
  // a hook that writes during teardown.
  std::vector<std::string> journal;

  // Sets the statics, adds the behaviour, then clears the pointer so that a Recorder made
  // elsewhere does not write here by accident. On an active object the "create" entry is in the
  // journal before this returns.
  Recorder& AddRecorder(SceneObject& o, std::string tag) {
    Recorder::nextJournal = &journal;
    Recorder::nextTag = std::move(tag);
    auto& r = o.AddBehaviour<Recorder>();
    Recorder::nextJournal = nullptr;
    return r;
  }
};

TEST_F(SceneTest, LifecycleOrderWithinFrames) {
  auto& a = scene.CreateObject("A");
  AddRecorder(a, "a");
  auto& b = scene.CreateObject("B");
  AddRecorder(b, "b");
  // No frame has run yet: creation happens inside AddBehaviour, while start waits for the next
  // frame.
  EXPECT_EQ(journal, (std::vector<std::string>{"a:create", "b:create"}));

  scene.RunFrame(kDt);
  // Starts of every new behaviour run before any update, in creation order.
  EXPECT_EQ(journal, (std::vector<std::string>{"a:create", "b:create", "a:start", "b:start",
                                               "a:update", "b:update"}));
  journal.clear();
  scene.RunFrame(kDt);
  EXPECT_EQ(journal, (std::vector<std::string>{"a:update", "b:update"}));
}

TEST_F(SceneTest, InactiveObjectsWaitForCreateAndStart) {
  auto& parent = scene.CreateObject("P");
  // Only the parent is turned off. The child's own flag is untouched, yet it counts as inactive,
  // so its OnCreate is held back.
  parent.SetActive(false);
  auto& child = scene.CreateObject("C", &parent);
  AddRecorder(child, "c");
  scene.RunFrame(kDt);
  EXPECT_TRUE(journal.empty());
  EXPECT_FALSE(child.ActiveInHierarchy());

  parent.SetActive(true);
  // Turning the parent on runs the held-back OnCreate at once, inside SetActive; start still waits
  // for a frame.
  EXPECT_EQ(journal, (std::vector<std::string>{"c:create"}));
  scene.RunFrame(kDt);
  EXPECT_EQ(journal, (std::vector<std::string>{"c:create", "c:start", "c:update"}));

  journal.clear();
  // The object stays active here; disabling the one behaviour is enough to stop its updates.
  child.GetBehaviour<Recorder>()->SetEnabled(false);
  scene.RunFrame(kDt);
  EXPECT_TRUE(journal.empty());
}

TEST_F(SceneTest, RefOfDestroyedObjectIsNoneFromTheEndOfTheFrame) {
  auto& obj = scene.CreateObject("Door");
  auto& child = scene.CreateObject("Knob", &obj);
  Ref<SceneObject> ref(obj), childRef(child);
  Ref<Recorder> behaviour(AddRecorder(child, "k"));

  // Destroying the parent must also clear references to the child and to the child's behaviour,
  // although neither was destroyed by name.
  scene.Destroy(&obj);
  EXPECT_TRUE(ref);  // still there for the rest of this frame
  EXPECT_EQ(scene.Find("Door"), &obj);
  scene.RunFrame(kDt);
  EXPECT_TRUE(ref == nullptr);
  EXPECT_TRUE(childRef == nullptr);
  EXPECT_TRUE(behaviour == nullptr);
  EXPECT_EQ(scene.Find("Door"), nullptr);
  EXPECT_TRUE(scene.Roots().empty());

  // Two none refs are equal, whatever they once held.
  EXPECT_TRUE(ref == Ref<SceneObject>());
}

TEST_F(SceneTest, DestroyNowAndAfterADelay) {
  auto& now = scene.CreateObject("Now");
  auto& later = scene.CreateObject("Later");
  Ref<SceneObject> nowRef(now), laterRef(later);
  // Takes effect before the call returns, so the reference is already none without any frame in
  // between.
  scene.DestroyNow(&now);
  EXPECT_TRUE(nowRef == nullptr);
  EXPECT_EQ(scene.Find("Now"), nullptr);

  // Three frames reach only 0.075 s, so the object must still be there; the fourth reaches the
  // delay of 0.1 s.
  scene.Destroy(&later, 0.1);
  for (int i = 0; i < 3; ++i) scene.RunFrame(kDt);
  EXPECT_TRUE(laterRef);
  scene.RunFrame(kDt);  // t = 0.1
  EXPECT_TRUE(laterRef == nullptr);
}

TEST_F(SceneTest, MissingReferenceIsOneLogLineAndTheFrameGoesOn) {
  struct UsesDeadRef : hk::SceneBehaviour {
    HK_BEHAVIOUR(UsesDeadRef, hk::SceneBehaviour)
   public:
    Ref<SceneObject> target;
    int updates = 0;

   protected:
    void OnUpdate() override {
      // Counted before the dead reference is used, so the count includes updates that fail
      // half-way and shows that the behaviour keeps being called.
      ++updates;
      target->SetActive(false);
    }
  };
  auto& gone = scene.CreateObject("Gone");
  auto& user = scene.CreateObject("User").AddBehaviour<UsesDeadRef>();
  user.target = gone;
  scene.DestroyNow(&gone);
  scene.RunFrame(kDt);
  scene.RunFrame(kDt);
  EXPECT_EQ(user.updates, 2);
  // One line for each of the two frames. It names both the object that is gone and the behaviour
  // that used it.
  ASSERT_EQ(platform.errors.size(), 2u);
  EXPECT_NE(platform.errors[0].find("object \"Gone\""), std::string::npos) << platform.errors[0];
  EXPECT_NE(platform.errors[0].find("UsesDeadRef on \"User\""), std::string::npos);
}

TEST_F(SceneTest, FindSeesOnlyActiveObjects) {
  auto& a = scene.CreateObject("Panel");
  scene.CreateObject("Inner", &a);
  EXPECT_NE(scene.Find("Inner"), nullptr);
  a.SetActive(false);
  EXPECT_EQ(scene.Find("Inner"), nullptr);
  // Null because no Recorder exists yet. The same call after the add is null for another reason:
  // the Recorder is there, but its object is inactive.
  EXPECT_EQ(scene.FindFirst<Recorder>(), nullptr);
  AddRecorder(a, "p");
  EXPECT_EQ(scene.FindFirst<Recorder>(), nullptr);
  a.SetActive(true);
  EXPECT_NE(scene.FindFirst<Recorder>(), nullptr);
  // The search starts at Inner, which has no Recorder, and climbs to Panel.
  EXPECT_EQ(a.FindChild("Inner")->GetBehaviourInParent<Recorder>(), a.GetBehaviour<Recorder>());
}

TEST_F(SceneTest, ReparentKeepsWorldOrLocalPlacement) {
  auto& anchor = scene.CreateObject("Anchor");
  anchor.SetLocalPosition({2, 1, 0});
  anchor.SetLocalScale({2, 2, 1});
  anchor.SetLocalRotation(90);
  auto& item = scene.CreateObject("Item");
  item.SetLocalPosition({3, 3, 0});

  // Keeping the world placement means that new local values are worked out: to look like scale 1
  // under an anchor of scale 2, the item needs a local scale of 0.5.
  item.SetParent(&anchor, true);
  EXPECT_NEAR(item.Position().x, 3, 1e-5);
  EXPECT_NEAR(item.Position().y, 3, 1e-5);
  EXPECT_NEAR(item.LossyScale().x, 1, 1e-5);

  item.SetParent(nullptr, true);
  item.SetLocalPosition({1, 0, 0});
  item.SetParent(&anchor, false);  // local values stay: (1,0) scaled by 2, turned 90 degrees
  // (1, 0) scaled by 2 is (2, 0); turned 90 degrees it is (0, 2); added to the anchor's (2, 1) it
  // gives (2, 3).
  EXPECT_NEAR(item.Position().x, 2, 1e-5);
  EXPECT_NEAR(item.Position().y, 3, 1e-5);
  // Attached, detached and attached again, the item must be listed once.
  EXPECT_EQ(anchor.Children().size(), 1u);
}

TEST_F(SceneTest, TemplateInstancesGetTheirOwnObjectsAndRefs) {
  struct Pointer : hk::SceneBehaviour {
    HK_BEHAVIOUR(Pointer, hk::SceneBehaviour)
   public:
    Ref<SceneObject> target;
    // Records whether the reference was already filled in when OnCreate ran.
    bool sawTargetOnCreate = false;

   protected:
    void OnCreate() override { sawTargetOnCreate = static_cast<bool>(target); }
  };
  auto root = std::make_shared<hk::TemplateNode>();
  root->name = "Stage";
  hk::TemplateNode& key = root->Child("Key");
  key.tag = "Item";
  // The setup function runs once for each instance, so it captures the address of the template
  // node, not an object. The instance map turns that address into the object made for the instance
  // at hand. The node must stay at this address as long as the template is used.
  const hk::TemplateNode* keyNode = &key;
  root->Child("Door").Add<Pointer>(
      [keyNode](Pointer& p, const hk::InstanceMap& m) { p.target = m.ObjectFor(keyNode); });
  hk::ObjectTemplate tpl(root);

  auto first = tpl.Instantiate(scene);
  auto second = tpl.Instantiate(scene, {5, 0, 0}, 0);
  auto* p1 = first->FindChild("Door")->GetBehaviour<Pointer>();
  auto* p2 = second->FindChild("Door")->GetBehaviour<Pointer>();
  // The setup function has to run before OnCreate, unlike fields set on a behaviour after
  // AddBehaviour returns.
  EXPECT_TRUE(p1->sawTargetOnCreate);
  EXPECT_EQ(p1->target.Get(), first->FindChild("Key"));
  // A reference shared between instances would lead to the first instance's Key here.
  EXPECT_EQ(p2->target.Get(), second->FindChild("Key"));
  EXPECT_EQ(second->FindChild("Key")->Tag(), "Item");
  EXPECT_FLOAT_EQ(second->Position().x, 5);
}

TEST_F(SceneTest, ActiveChangesOfLoggedObjectsReachTheEventLog) {
  std::vector<std::string> lines;
  // The sink receives a view, so the text is copied into a string that can be checked after the
  // call.
  scene.Events().SetSink([&](std::string_view l) { lines.emplace_back(l); });
  auto& panel = scene.CreateObject("Title");
  panel.SetLogActive(true);
  // Moves the clock on, so that the record carries frame 1 and t 0.025 rather than zeros.
  scene.RunFrame(kDt);
  panel.SetActive(false);
  panel.SetActive(false);  // no change, no record
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], R"({"frame":1,"t":0.025,"ev":"active","obj":"Title","on":false})");
}

// ----- routines

class Waiter : public hk::SceneBehaviour {
  HK_BEHAVIOUR(Waiter, hk::SceneBehaviour)
 public:
  std::vector<long long> frames;  // frame of each step
  // Notes the frame before each wait and once after the last, so two waits leave three entries.
  hk::Routine Wait(double seconds, int times) {
    for (int i = 0; i < times; ++i) {
      frames.push_back(GetScene().FrameCount());
      co_await hk::WaitSeconds(seconds);
    }
    frames.push_back(GetScene().FrameCount());
  }
  // Has no end of its own; it stops only when the scene or the behaviour ends it.
  hk::Routine EveryFrame() {
    for (;;) {
      frames.push_back(GetScene().FrameCount());
      co_await hk::NextFrame();
    }
  }
};

TEST_F(SceneTest, RoutineWaitsOnAFixedFrameTime) {
  // Expected frames for two waits in a row. A wait of 0.03 s takes two frames, as one gives only
  // 0.025 s, and a wait of zero still takes one.
  struct Case {
    double seconds;
    std::vector<long long> frames;
  };
  // Started before frame 1; 0.1 s is four frames of 0.025 s, and a wait never ends in the frame
  // it began.
  const Case cases[] = {
      {0.1, {0, 4, 8}},
      {1.0, {0, 40, 80}},
      {0.0, {0, 1, 2}},
      {0.03, {0, 2, 4}},
  };
  for (const Case& c : cases) {
    // Each case gets its own scene, so frame counting starts from 0 every time.
    hk::HeadlessPlatform p;
    hk::Scene s(p);
    auto& w = s.CreateObject("W").AddBehaviour<Waiter>();
    w.StartRoutine(w.Wait(c.seconds, 2));
    // More than the 80 frames that the longest case needs, so an extra step would also show.
    for (int i = 0; i < 100; ++i) s.RunFrame(kDt);
    EXPECT_EQ(w.frames, c.frames) << "wait " << c.seconds;
  }
}

TEST_F(SceneTest, DeactivationAndDestructionEndRoutines) {
  auto& obj = scene.CreateObject("W");
  auto& w = obj.AddBehaviour<Waiter>();
  // The routine runs up to its first wait inside StartRoutine, which is where the entry for frame
  // 0 comes from.
  w.StartRoutine(w.EveryFrame());
  scene.RunFrame(kDt);
  scene.RunFrame(kDt);
  EXPECT_EQ(w.frames, (std::vector<long long>{0, 1, 2}));
  obj.SetActive(false);
  obj.SetActive(true);  // a routine does not come back with its object
  scene.RunFrame(kDt);
  EXPECT_EQ(w.frames.size(), 3u);
  EXPECT_EQ(scene.Routines().Count(), 0u);

  // Adds the fourth entry at once; after the stop, the next frame must not add a fifth.
  w.StartRoutine(w.EveryFrame());
  w.StopAllRoutines();
  scene.RunFrame(kDt);
  EXPECT_EQ(w.frames.size(), 4u);

  w.StartRoutine(w.EveryFrame());
  scene.Destroy(&obj);
  scene.RunFrame(kDt);  // still runs in the frame of the destroy
  scene.RunFrame(kDt);
  EXPECT_EQ(scene.Routines().Count(), 0u);
}

TEST_F(SceneTest, ABehaviourTakenOffItsObjectGoesAtTheEndOfTheFrame) {
  auto& obj = scene.CreateObject("W");
  auto& w = obj.AddBehaviour<Waiter>();
  Recorder& other = AddRecorder(obj, "other");
  w.StartRoutine(w.EveryFrame());
  scene.RunFrame(kDt);
  const Ref<Waiter> ref(&w);
  // Takes off one behaviour and leaves the object. Its running routine must go with it, while the
  // Recorder next to it stays and goes on updating.
  scene.DestroyBehaviour(&w);
  EXPECT_TRUE(ref) << "it lives to the end of the frame";
  scene.RunFrame(kDt);
  EXPECT_TRUE(ref.IsNone());
  EXPECT_EQ(obj.GetBehaviour<Waiter>(), nullptr);
  EXPECT_EQ(obj.Behaviours().size(), 1u);
  EXPECT_EQ(obj.GetBehaviour<Recorder>(), &other);
  EXPECT_EQ(scene.Routines().Count(), 0u);
  journal.clear();
  scene.RunFrame(kDt);
  EXPECT_EQ(journal, (std::vector<std::string>{"other:update"}));
}

TEST_F(SceneTest, RoutineOnAnInactiveObjectDoesNotStart) {
  auto& obj = scene.CreateObject("W");
  auto& w = obj.AddBehaviour<Waiter>();
  obj.SetActive(false);
  w.StartRoutine(w.EveryFrame());
  // Not even the part before the first wait runs; the attempt leaves one error line instead.
  EXPECT_TRUE(w.frames.empty());
  ASSERT_EQ(platform.errors.size(), 1u);
  EXPECT_NE(platform.errors[0].find("inactive"), std::string::npos);
}

TEST_F(SceneTest, PostedWorkRunsOnTheNextFrameInArrivalOrder) {
  std::vector<int> order;
  scene.Post([&] { order.push_back(1); });
  scene.Post([&] { order.push_back(2); });
  // Posting only queues the work; nothing runs inside Post itself.
  EXPECT_TRUE(order.empty());
  scene.RunFrame(kDt);
  EXPECT_EQ(order, (std::vector<int>{1, 2}));
}

}  // namespace

namespace {

TEST(SceneLoad, UnloadKeepsOnlyKeptAliveRoots) {
  hk::HeadlessPlatform platform;
  hk::Scene scene(platform);
  auto& sound = scene.CreateObject("SoundManager");
  // The flag is set on the root alone, and the child under it must survive too.
  sound.SetKeepAlive(true);
  scene.CreateObject("Child", &sound);
  Ref<SceneObject> stage(scene.CreateObject("Stage"));
  scene.UnloadScene();
  scene.RunFrame(kDt);
  EXPECT_TRUE(stage == nullptr);
  EXPECT_NE(scene.Find("SoundManager"), nullptr);
  EXPECT_NE(scene.Find("Child"), nullptr);
}

}  // namespace

namespace {

TEST(SceneActivation, ASubtreeIsActiveBeforeAnyOfItIsCreated) {
  struct FindsChild : hk::SceneBehaviour {
    HK_BEHAVIOUR(FindsChild, hk::SceneBehaviour)
   public:
    bool found = false;

   protected:
    // Find sees only active objects, so this is true only if Slot was already active when the
    // panel's OnCreate ran.
    void OnCreate() override { found = GetScene().Find("Slot") != nullptr; }
  };
  hk::HeadlessPlatform platform;
  hk::Scene scene(platform);
  auto& panel = scene.CreateObject("Inventory");
  panel.SetActive(false);
  scene.CreateObject("Slot", &panel);
  // Added while the panel is off, so OnCreate waits for the SetActive(true) below.
  auto& finder = panel.AddBehaviour<FindsChild>();
  panel.SetActive(true);
  EXPECT_TRUE(finder.found);
}

}  // namespace

namespace {

// Misuse that game code can reach through a raw pointer it kept too long, or a callback that
// undoes what the engine is doing: never a crash, at most one log line.
TEST(SceneMisuse, DeadTargetsAndThrowsAreLoggedNotFatal) {
  struct Thrower : hk::SceneBehaviour {
    HK_BEHAVIOUR(Thrower, hk::SceneBehaviour)
   protected:
    // An int is not a std::exception, so it has no message to log and must be reported as an
    // unknown exception.
    void OnUpdate() override { throw 42; }
  };
  hk::HeadlessPlatform platform;
  hk::Scene scene(platform);
  auto& gone = scene.CreateObject("Gone");
  auto& kid = scene.CreateObject("Kid");
  scene.DestroyNow(&gone);
  gone.AddBehaviour<Recorder>();  // dead on arrival: never updated, freed with its object
  kid.SetParent(&gone);
  EXPECT_EQ(kid.Parent(), nullptr);
  scene.CreateObject("Thrower").AddBehaviour<Thrower>();
  scene.RunFrame(kDt);
  scene.RunFrame(kDt);
  // The steps on the dead object account for the first line, and two frames of throwing for the
  // other two.
  ASSERT_EQ(platform.errors.size(), 3u);
  EXPECT_NE(platform.errors[0].find("destroyed"), std::string::npos) << platform.errors[0];
  EXPECT_NE(platform.errors[1].find("unknown exception"), std::string::npos) << platform.errors[1];
}

TEST(SceneMisuse, CallbacksThatTurnTheirObjectBackAreSeenThrough) {
  struct Flipper : hk::SceneBehaviour {
    HK_BEHAVIOUR(Flipper, hk::SceneBehaviour)
   public:
    // Each flag works once. std::exchange clears it before the action, so a callback entered again
    // through SetActive does not flip the object back and forth for ever.
    bool hideOnActivate = false, showOnDeactivate = false, addOnDeactivate = false;

   protected:
    void OnActivated() override {
      if (std::exchange(hideOnActivate, false)) Object().SetActive(false);
    }
    void OnDeactivated() override {
      // Adds a behaviour to the object from inside its own deactivation callback, and before the
      // object is turned back on.
      if (std::exchange(addOnDeactivate, false)) Object().AddBehaviour<Recorder>();
      if (std::exchange(showOnDeactivate, false)) Object().SetActive(true);
    }
  };
  struct Tracker : hk::SceneBehaviour {
    HK_BEHAVIOUR(Tracker, hk::SceneBehaviour)
   public:
    // Holds the latest callback, which must agree with the object's final state however the calls
    // were nested.
    std::string last;
    int steps = 0;
    hk::Routine Loop() {
      for (;;) {
        ++steps;
        co_await hk::NextFrame();
      }
    }

   protected:
    void OnActivated() override {
      last = "activated";
      // Every activation starts a new loop, so a loop that survived deactivation would show up as
      // extra steps.
      StartRoutine(Loop());
    }
    void OnDeactivated() override { last = "deactivated"; }
  };
  hk::HeadlessPlatform platform;
  hk::Scene scene(platform);
  auto& obj = scene.CreateObject("O");
  auto& flip = obj.AddBehaviour<Flipper>();
  auto& track = obj.AddBehaviour<Tracker>();
  scene.RunFrame(kDt);

  flip.showOnDeactivate = flip.addOnDeactivate = true;
  obj.SetActive(false);  // turned back on from inside
  EXPECT_TRUE(obj.ActiveInHierarchy());
  EXPECT_EQ(track.last, "activated");
  const int before = track.steps;
  for (int i = 0; i < 3; ++i) scene.RunFrame(kDt);
  // Three frames give three steps; with an old loop still alive there would be six.
  EXPECT_EQ(track.steps - before, 3);  // one routine, not two

  // Both flags were used up above, so this time the object stays off.
  obj.SetActive(false);
  flip.hideOnActivate = true;
  obj.SetActive(true);  // turned off again from inside
  EXPECT_FALSE(obj.ActiveInHierarchy());
  EXPECT_EQ(track.last, "deactivated");
  // The part after << is evaluated only when the check fails, so errors[0] is not read from an
  // empty list.
  EXPECT_TRUE(platform.errors.empty()) << platform.errors[0];
}

}  // namespace

// The scene calls OnUpdate and OnInterface only on classes that have them; a class's hooks
// come from its own description, so a subclass without one (a test's probe on an engine
// component) still gets every step, and the steps keep creation order across classes.
class Quiet : public hk::SceneBehaviour {
  HK_BEHAVIOUR(Quiet, hk::SceneBehaviour)
};
class Drawer : public Quiet {
  HK_BEHAVIOUR(Drawer, Quiet)
 protected:
  // An empty body is enough: what counts for the frame hooks is that the class has the method.
  void OnInterface() override {}
};
// Leaves out HK_BEHAVIOUR on purpose, so it has no description of its own and must be given every
// frame hook.
class DrawerProbe : public Drawer {
 public:
  // Used without a null check, so it must be set before the first frame runs.
  std::vector<std::string>* journal = nullptr;

 protected:
  void OnUpdate() override { journal->push_back("probe:update"); }
  void OnInterface() override { journal->push_back("probe:interface"); }
};
class QuietRecorder : public Recorder {};

TEST_F(SceneTest, FrameStepsReachTheClassesThatHaveThem) {
  // FrameHooks can be asked of a temporary that belongs to no scene.
  const struct {
    const char* what;
    unsigned hooks, want;
  } cases[] = {
      {"neither", Quiet().FrameHooks(), 0u},
      {"interface only", Drawer().FrameHooks(), unsigned{hk::kInterfaceHook}},
      {"update, from a base with its description", Recorder().FrameHooks(),
       unsigned{hk::kUpdateHook}},
      {"a subclass without a description", DrawerProbe().FrameHooks(), hk::kEveryFrameHook},
  };
  for (const auto& c : cases) EXPECT_EQ(c.hooks, c.want) << c.what;

  AddRecorder(scene.CreateObject("A"), "a");
  scene.CreateObject("Q").AddBehaviour<Quiet>();
  scene.CreateObject("P").AddBehaviour<DrawerProbe>().journal = &journal;
  // Set by hand because AddRecorder can add only a plain Recorder.
  Recorder::nextJournal = &journal;
  Recorder::nextTag = "b";
  scene.CreateObject("B").AddBehaviour<QuietRecorder>();
  Recorder::nextJournal = nullptr;
  scene.RunFrame(kDt);
  // Drops the create, start and first-frame entries, leaving one steady frame to compare.
  journal.clear();
  scene.RunFrame(kDt);
  // Updates come in creation order across the classes, and the interface step follows after all of
  // them. Quiet has no hooks and leaves no trace.
  EXPECT_EQ(journal,
            (std::vector<std::string>{"a:update", "probe:update", "b:update", "probe:interface"}));
}
