/*
 * Drives trigger notifications and pointer picks through whole scene frames. The pair tests place
 * boxes that carry a Recorder, run one frame at a time and compare the shared log with the exact
 * lines expected, so order and repeats count as much as content. Tables of cases cover how a pair
 * ends, what a handler may change during its own notification, and which transformed shapes
 * overlap. The pick tests cast at a point and expect the box that is drawn on top, which the
 * canvas cases confirm against the scene's draw list.
 */
#include <gtest/gtest.h>

#include <cmath>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/physics/Physics.hpp"
#include "engine/scene/Scene.hpp"
#include "engine/view/Camera.hpp"
#include "engine/view/Sprite.hpp"
#include "engine/view/Ui.hpp"
#include "platform/headless/HeadlessPlatform.hpp"

namespace {

using hk::HitBox;
using hk::SceneObject;
using hk::Vec2;
using hk::Vec3;
using Lines = std::vector<std::string>;

// Writes "<own object> enter|exit <other object>" to a log shared by the whole scene.
class Recorder : public hk::SceneBehaviour {
  HK_BEHAVIOUR(Recorder, hk::SceneBehaviour)

 public:
  // Must be set before the first notification, since Write uses it unchecked; PhysicsTest::Box
  // does so as it adds the Recorder.
  Lines* log = nullptr;
  std::function<void(HitBox&)> onEnter;

 protected:
  void OnTriggerEnter(HitBox& other) override {
    // Logged before the handler runs, because the handler may destroy either object.
    Write("enter", other);
    if (onEnter) onEnter(other);
  }
  void OnTriggerExit(HitBox& other) override { Write("exit", other); }

 private:
  // Reads the name of the other object even after it was destroyed, so these tests also require
  // that a destroyed partner stays readable until its last notification has gone out.
  void Write(const char* what, HitBox& other) {
    std::string line = Object().Name() + " " + what + " " + other.Object().Name();
    if (!other.IsAlive()) line += " (destroyed)";
    log->push_back(line);
  }
};

class PhysicsTest : public testing::Test {
 protected:
  // Makes an object with one box of the default size, 1 by 1 around its position, and a Recorder
  // that writes to the fixture's log. Without a parent it is a root of the scene.
  SceneObject& Box(const std::string& name, Vec3 pos, bool trigger, SceneObject* parent = nullptr) {
    SceneObject& o = scene.CreateObject(name, parent);
    o.SetLocalPosition(pos);
    o.AddBehaviour<HitBox>().trigger = trigger;
    o.AddBehaviour<Recorder>().log = &log;
    return o;
  }
  // The notifications of one frame.
  Lines Frame() {
    // Clearing first means the result holds this frame's lines alone, so an empty result proves
    // that nothing was raised again.
    log.clear();
    scene.RunFrame(0.025);
    return log;
  }

  // Declared before the scene, which is built on it: members are destroyed in reverse order, so
  // the platform outlives the scene.
  hk::HeadlessPlatform platform;
  hk::Scene scene{platform};
  Lines log;
};

// ----- pairs ending and coming back

enum class Side { A, B };
// MoveOut, Disable and Deactivate can be undone, and the test then expects a fresh enter; Destroy
// cannot.
enum class Change { MoveOut, Disable, Deactivate, Destroy };

struct EndCase {
  const char* name;
  Side side;
  Change change;
  // The lines due in the first frame that no longer sees the pair.
  Lines exits;
};

class PairEnds : public PhysicsTest, public testing::WithParamInterface<EndCase> {};

TEST_P(PairEnds, ExitsGoToTheLiveSidesAndUndoingEntersAgain) {
  const EndCase& c = GetParam();
  // The boxes reach from -0.5 to 0.5 and from 0 to 1, so they overlap by half a unit. The second
  // frame is silent because a lasting overlap is reported once.
  SceneObject& a = Box("A", {0, 0, 0}, true);
  SceneObject& b = Box("B", {0.5f, 0, 0}, false);
  ASSERT_EQ(Frame(), (Lines{"A enter B", "B enter A"}));
  ASSERT_EQ(Frame(), Lines{});

  SceneObject& x = c.side == Side::A ? a : b;
  Lines exits;
  switch (c.change) {
    case Change::MoveOut:
      // Each side moves away from its partner: A goes left to -3, B right to 3.5. The same vector
      // is subtracted later to bring it back.
      x.SetLocalPosition(x.LocalPosition() + Vec3{c.side == Side::A ? -3.f : 3.f, 0, 0});
      break;
    case Change::Disable:
      x.GetBehaviour<HitBox>()->SetEnabled(false);
      break;
    case Change::Deactivate:
      x.SetActive(false);
      break;
    case Change::Destroy:
      // Gone (and freed) at the end of this frame, which still sees the pair.
      scene.Destroy(&x);
      // Destroy is deferred, so this frame raises no exit; the exit comes in the next one. From
      // here on x refers to a freed object.
      ASSERT_EQ(Frame(), Lines{});
      break;
  }
  EXPECT_EQ(Frame(), c.exits);
  EXPECT_EQ(Frame(), Lines{});
  EXPECT_TRUE(platform.errors.empty());

  // Returns before x is touched again, as its object no longer exists.
  if (c.change == Change::Destroy) return;
  switch (c.change) {
    case Change::MoveOut:
      x.SetLocalPosition(x.LocalPosition() - Vec3{c.side == Side::A ? -3.f : 3.f, 0, 0});
      break;
    case Change::Disable:
      x.GetBehaviour<HitBox>()->SetEnabled(true);
      break;
    // Deactivate is the one change left here, since Destroy has returned.
    default:
      x.SetActive(true);
      break;
  }
  EXPECT_EQ(Frame(), (Lines{"A enter B", "B enter A"}));
}

// Disabling a box leaves its object's Recorder enabled, so both sides hear the exit. Deactivating
// or destroying the object silences its Recorder too, and the partner alone hears it. A destroyed
// partner is marked in the line, which shows that the exit is raised after its destruction.
INSTANTIATE_TEST_SUITE_P(
    Physics, PairEnds,
    testing::Values(EndCase{"MoveA", Side::A, Change::MoveOut, {"A exit B", "B exit A"}},
                    EndCase{"MoveB", Side::B, Change::MoveOut, {"A exit B", "B exit A"}},
                    EndCase{"DisableA", Side::A, Change::Disable, {"A exit B", "B exit A"}},
                    EndCase{"DisableB", Side::B, Change::Disable, {"A exit B", "B exit A"}},
                    EndCase{"DeactivateA", Side::A, Change::Deactivate, {"B exit A"}},
                    EndCase{"DeactivateB", Side::B, Change::Deactivate, {"A exit B"}},
                    EndCase{"DestroyA", Side::A, Change::Destroy, {"B exit A (destroyed)"}},
                    EndCase{"DestroyB", Side::B, Change::Destroy, {"A exit B (destroyed)"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, MovingFromOneTriggerToAnotherExitsBeforeItEnters) {
  // T2 is registered before T1, so registration order alone would put the enter first.
  Box("T2", {5, 0, 0}, true);
  Box("T1", {0, 0, 0}, true);
  SceneObject& item = Box("Item", {0, 0, 0}, false);
  ASSERT_EQ(Frame(), (Lines{"T1 enter Item", "Item enter T1"}));

  // The item leaves T1 and reaches T2 within one step, so both pairs change in the same frame. All
  // exits are due before the first enter.
  item.SetLocalPosition({5, 0, 0});
  EXPECT_EQ(Frame(), (Lines{"T1 exit Item", "Item exit T1", "T2 enter Item", "Item enter T2"}));
}

TEST_F(PhysicsTest, OnlyEnabledBehavioursHear) {
  SceneObject& a = Box("A", {0, 0, 0}, true);
  // A second Recorder on A that shares the log; if it heard anything, the line \"A enter B\" would
  // appear twice.
  Recorder& muted = a.AddBehaviour<Recorder>();
  muted.log = &log;
  muted.SetEnabled(false);
  Box("B", {0.5f, 0, 0}, false);
  EXPECT_EQ(Frame(), (Lines{"A enter B", "B enter A"}));
}

TEST_F(PhysicsTest, TwoBoxesOnOneObjectDoNotPair) {
  SceneObject& o = Box("O", {0, 0, 0}, true);
  // Both boxes are triggers and lie exactly on each other, so the shared object is what keeps them
  // from pairing.
  o.AddBehaviour<HitBox>().trigger = true;
  EXPECT_EQ(Frame(), Lines{});
}

// ----- a handler changes the world during its notification

enum class Reaction {
  // Takes effect at the end of the frame, so the partner still hears its own enter.
  DestroyPartner,
  // Takes effect at once, so the partner is dead before its turn and hears neither enter nor exit.
  DestroyPartnerNow,
  // The partner is still told of the enter already under way; at the next step it alone hears the
  // exit.
  DeactivateSelf,
  // The object stays active with its Recorder enabled, so both sides hear the exit.
  DisableOwnBox,
  // The partner still hears the enter, with this side marked as destroyed.
  DestroySelfNow
};

struct ReactionCase {
  const char* name;
  Reaction reaction;
  // The lines of the frame in which the handler runs, and of the one after it. The third frame
  // must be silent in every case.
  Lines first, second;
};

class HandlerChanges : public PhysicsTest, public testing::WithParamInterface<ReactionCase> {};

TEST_P(HandlerChanges, TakeEffectAtTheNextStep) {
  const ReactionCase& c = GetParam();
  SceneObject& t = Box("T", {0, 0, 0}, true);
  Box("I", {0.2f, 0, 0}, false);
  // Runs inside T's own Recorder. With DestroySelfNow it destroys the object that holds this very
  // function, so the memory has to stay valid until the call has returned. The captured references
  // are good for the whole test.
  t.GetBehaviour<Recorder>()->onEnter = [&](HitBox& other) {
    switch (c.reaction) {
      case Reaction::DestroyPartner:
        scene.Destroy(&other.Object());
        break;
      case Reaction::DestroyPartnerNow:
        scene.DestroyNow(&other.Object());
        break;
      case Reaction::DeactivateSelf:
        t.SetActive(false);
        break;
      case Reaction::DisableOwnBox:
        t.GetBehaviour<HitBox>()->SetEnabled(false);
        break;
      case Reaction::DestroySelfNow:
        scene.DestroyNow(&t);
        break;
    }
  };
  EXPECT_EQ(Frame(), c.first);
  EXPECT_EQ(Frame(), c.second);
  EXPECT_EQ(Frame(), Lines{});
  EXPECT_TRUE(platform.errors.empty());
}

INSTANTIATE_TEST_SUITE_P(Physics, HandlerChanges,
                         testing::Values(ReactionCase{"DestroyPartner",
                                                      Reaction::DestroyPartner,
                                                      {"T enter I", "I enter T"},
                                                      {"T exit I (destroyed)"}},
                                         ReactionCase{"DestroyPartnerNow",
                                                      Reaction::DestroyPartnerNow,
                                                      {"T enter I"},
                                                      {"T exit I (destroyed)"}},
                                         ReactionCase{"DeactivateSelf",
                                                      Reaction::DeactivateSelf,
                                                      {"T enter I", "I enter T"},
                                                      {"I exit T"}},
                                         ReactionCase{"DisableOwnBox",
                                                      Reaction::DisableOwnBox,
                                                      {"T enter I", "I enter T"},
                                                      {"T exit I", "I exit T"}},
                                         ReactionCase{"DestroySelfNow",
                                                      Reaction::DestroySelfNow,
                                                      {"T enter I", "I enter T (destroyed)"},
                                                      {"I exit T (destroyed)"}}),
                         [](const auto& info) { return std::string(info.param.name); });

// ----- world shapes

struct Placement {
  // The cases name these members in braces, and C++ requires such names to follow the order of
  // declaration, so moving a member can stop the table from compiling. An empty pair of braces
  // means a unit box at the origin.
  Vec3 position{};
  float rotation = 0;
  Vec3 scale{1, 1, 1};
  Vec2 size{1, 1};
  Vec2 offset{};
  float parentRotation = 0;
  Vec3 parentScale{1, 1, 1};
};

struct ShapeCase {
  const char* name;
  Placement a, b;
  bool overlap;
};

class Shapes : public PhysicsTest, public testing::WithParamInterface<ShapeCase> {
 protected:
  // The box hangs under a parent that stays at the origin, and its position is local to that
  // parent. Rotation and scale are thus applied at two levels, as the cases with a turned or
  // scaled parent need.
  void Place(const std::string& name, const Placement& p, bool trigger) {
    SceneObject& parent = scene.CreateObject(name + "Parent");
    parent.SetLocalRotation(p.parentRotation);
    parent.SetLocalScale(p.parentScale);
    SceneObject& o = Box(name, p.position, trigger, &parent);
    o.SetLocalRotation(p.rotation);
    o.SetLocalScale(p.scale);
    HitBox& box = *o.GetBehaviour<HitBox>();
    box.size = p.size;
    box.offset = p.offset;
  }
};

// A is the trigger, so one overlap gives exactly the two enter lines and a miss gives an empty
// log.
TEST_P(Shapes, OverlapFollowsTheWorldTransform) {
  const ShapeCase& c = GetParam();
  Place("A", c.a, true);
  Place("B", c.b, false);
  const Lines expected = c.overlap ? Lines{"A enter B", "B enter A"} : Lines{};
  EXPECT_EQ(Frame(), expected);
}

// Two unit boxes touch at distance 1; at 0.99 they share 0.01. In RotationMisses the diamond holds
// points whose |x| + |y| is at most 0.707, while the small box's nearest corner is at (0.65,
// 0.65), a sum of 1.3. A parent scale of 3 reaches 1.5, past the partner's edge at 1.3; turned by
// 90 degrees that reach lies along y, and along x 0.5 remains. In OffsetIsScaled the offset 1
// becomes 2, so the box spans 1 to 3 and meets an edge at 2.4.
INSTANTIATE_TEST_SUITE_P(
    Physics, Shapes,
    testing::Values(
        ShapeCase{"EdgesTouch", {}, {.position = {1, 0, 0}}, false},
        ShapeCase{"SlightOverlap", {}, {.position = {0.99f, 0, 0}}, true},
        ShapeCase{"CornersTouch", {}, {.position = {1, 1, 0}}, false},
        // 45 degrees reaches 0.707 along x; unrotated it would stop at 0.5.
        ShapeCase{"RotationReaches", {.rotation = 45}, {.position = {1.15f, 0, 0}}, true},
        // The bounding boxes overlap; the diamond and the box do not.
        ShapeCase{"RotationMisses",
                  {.rotation = 45},
                  {.position = {0.9f, 0.9f, 0}, .size = {0.5f, 0.5f}},
                  false},
        ShapeCase{"RotatedPartnerMisses",
                  {.position = {0.9f, 0.9f, 0}, .size = {0.5f, 0.5f}},
                  {.rotation = 45},
                  false},
        // Rounding must not turn touching into overlapping.
        ShapeCase{"DecimalNeighboursTouch",
                  {.position = {0.6f, 0, 0}, .size = {0.1f, 0.1f}},
                  {.position = {0.7f, 0, 0}, .size = {0.1f, 0.1f}},
                  false},
        // A quarter turn swaps the extents; cos(90) is not quite 0 in floats.
        ShapeCase{
            "QuarterTurnTouches", {.rotation = 90, .size = {2, 1}}, {.position = {1, 0, 0}}, false},
        ShapeCase{
            "ParentScaleReaches", {.parentScale = {3, 1, 1}}, {.position = {1.8f, 0, 0}}, true},
        ShapeCase{"ParentTurnsScaledChildUp",
                  {.scale = {3, 1, 1}, .parentRotation = 90},
                  {.position = {0, 1.8f, 0}},
                  true},
        ShapeCase{"ParentTurnsScaledChildAway",
                  {.scale = {3, 1, 1}, .parentRotation = 90},
                  {.position = {1.8f, 0, 0}},
                  false},
        ShapeCase{"OffsetIsScaled",
                  {.scale = {2, 2, 1}, .offset = {1, 0}},
                  {.position = {2.9f, 0, 0}},
                  true},
        ShapeCase{"ZeroScaleHasNoArea", {.scale = {0, 1, 1}}, {}, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, BoxesWithoutATriggerDoNotPair) {
  Box("A", {0, 0, 0}, false);
  Box("B", {0.5f, 0, 0}, false);
  EXPECT_EQ(Frame(), Lines{});
}

TEST_F(PhysicsTest, BoxesThatAreNotANumberTouchNothing) {
  Box("Trigger", {0, 0, 0}, true);
  // Comparisons with NaN are false, so a test that looks for a gap and finds none would report an
  // overlap at any distance. These boxes sit 1000 units from the trigger to expose that.
  Box("NanSize", {1000, 0, 0}, false).GetBehaviour<HitBox>()->size = {NAN, 1};
  Box("NanScale", {1000, 0, 0}, false).SetLocalScale({NAN, 1, 1});
  EXPECT_EQ(Frame(), Lines{});
  // The ray goes through the very position of both boxes, and must still hit neither.
  EXPECT_FALSE(hk::Physics2D::Of(scene).Raycast({1000, 0}));
}

// ----- the pointer pick

enum class Off { None, Back, Front };

struct PickCase {
  const char* name;
  int backOrder, frontOrder;
  Off disabled;
  Vec2 point;
  const char* expected;  // nullptr: no hit
  // Kept last with a default, so that cases without a turn can leave it out.
  float frontRotation = 0;
};

class Pick : public PhysicsTest, public testing::WithParamInterface<PickCase> {};

TEST_P(Pick, ReturnsTheBoxDrawnOnTop) {
  const PickCase& c = GetParam();
  // Back comes first in scene order but its box is registered last.
  SceneObject& back = scene.CreateObject("Back");
  SceneObject& front = scene.CreateObject("Front");
  front.SetLocalPosition({0.5f, 0, 0});
  front.SetLocalRotation(c.frontRotation);
  HitBox& frontBox = front.AddBehaviour<HitBox>();
  HitBox& backBox = back.AddBehaviour<HitBox>();
  backBox.trigger = true;  // triggers are pickable too
  back.AddBehaviour<hk::SpriteView>().order = c.backOrder;
  // With order 0 Front gets no SpriteView at all, so those cases also check that a bare box ranks
  // as order 0.
  if (c.frontOrder != 0) front.AddBehaviour<hk::SpriteView>().order = c.frontOrder;
  if (c.disabled == Off::Back) backBox.SetEnabled(false);
  if (c.disabled == Off::Front) frontBox.SetEnabled(false);
  scene.RunFrame(0.025);

  // The same point is asked for twice, directly and as a ray along z from depth -10; both must
  // give the same box, or none.
  const hk::RayHit hit = hk::Physics2D::Of(scene).Raycast(c.point);
  const hk::RayHit viaRay =
      hk::Physics2D::Of(scene).GetRayIntersection({{c.point.x, c.point.y, -10}, {0, 0, 1}});
  EXPECT_EQ(hit.box, viaRay.box);
  if (!c.expected) {
    EXPECT_FALSE(hit);
    return;
  }
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit.object->Name(), c.expected);
  EXPECT_EQ(hit.box, hit.object->GetBehaviour<HitBox>());
}

// Back spans -0.5 to 0.5 and Front 0 to 1 along x, so 0.25 lies in both and 0.9 in Front alone.
// EdgeIncluded hits Back's exact corner: a pick counts the edge, while a pair does not. Turned by
// 45 degrees, Front reaches 0.707 from its centre at 0.5; the point at 1.15 is 0.65 away and
// inside, but raised by 0.6 it leaves the diamond.
INSTANTIATE_TEST_SUITE_P(
    Physics, Pick,
    testing::Values(PickCase{"LaterInSceneOrder", 0, 0, Off::None, {0.25f, 0}, "Front"},
                    PickCase{"HigherOrder", 1, 0, Off::None, {0.25f, 0}, "Back"},
                    PickCase{"NegativeOrderLoses", 0, -1, Off::None, {0.25f, 0}, "Back"},
                    PickCase{"DisabledSkipped", 0, 0, Off::Front, {0.25f, 0}, "Back"},
                    PickCase{"OnlyOneUnder", 5, 0, Off::None, {0.9f, 0}, "Front"},
                    PickCase{"EdgeIncluded", 0, 0, Off::Front, {-0.5f, 0.5f}, "Back"},
                    PickCase{"Outside", 0, 0, Off::None, {0.25f, 0.6f}, nullptr},
                    // Inside the turned box's bounds but outside the box itself.
                    PickCase{"RotatedCornerMisses", 0, 0, Off::Back, {1.15f, 0.6f}, nullptr, 45},
                    PickCase{"RotatedTipHits", 0, 0, Off::Back, {1.15f, 0}, "Front", 45}),
    [](const auto& info) { return std::string(info.param.name); });

// ----- the pick follows the drawing across canvases

struct LayerPiece {
  const char* name;
  int canvas;  // index into the case's canvases; kWorld, or kOrphan (an interface element
               // with no canvas above it)
  int order;   // its SpriteView's
};
constexpr int kWorld = -1, kOrphan = -2;

struct CanvasSpec {
  int sortOrder;
  // Must be smaller than this canvas's own index, because the parent has to exist already when the
  // child is made.
  int parent = -1;  // an earlier canvas of the case, or none (a root)
};

struct LayerCase {
  const char* name;
  std::vector<CanvasSpec> canvases;  // made first, in this order
  std::vector<LayerPiece> pieces;    // then these, in this order, all over the origin
  const char* expected;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name for the parameter,
// instead of its raw bytes.
void PrintTo(const LayerCase& c, std::ostream* os) {
  *os << c.name;
}

class PickLayers : public PhysicsTest, public testing::WithParamInterface<LayerCase> {};

TEST_P(PickLayers, TakesTheBoxThatDrawsOnTop) {
  const LayerCase& c = GetParam();
  std::vector<SceneObject*> canvases;
  for (const CanvasSpec& spec : c.canvases) {
    // The first canvas gets index 0, the next 1, matching the numbers in the table. A wrong index
    // makes at() throw, which fails the test.
    SceneObject& o = scene.CreateObject("Canvas" + std::to_string(canvases.size()),
                                        spec.parent < 0 ? nullptr : canvases.at(spec.parent));
    o.AddBehaviour<hk::UiCanvas>().sortOrder = spec.sortOrder;
    canvases.push_back(&o);
  }
  std::vector<float> reds;  // tells the pieces apart in the draw list
  for (const LayerPiece& p : c.pieces) {
    // Both kWorld and kOrphan are negative, so these pieces become roots; kOrphan is told apart
    // further down by its UiText.
    SceneObject& o = scene.CreateObject(p.name, p.canvas >= 0 ? canvases.at(p.canvas) : nullptr);
    auto& view = o.AddBehaviour<hk::SpriteView>();
    view.order = p.order;
    view.size = {1, 1};
    // Sixteenths are exact in floats and differ for each piece, starting at 1/16 so that none is
    // 0. This is what allows the plain == on the red value below.
    view.color = {static_cast<float>(reds.size() + 1) / 16, 0, 0, 1};
    reds.push_back(view.color.r);
    if (p.canvas == kOrphan) o.AddBehaviour<hk::UiText>();  // an empty label: draws nothing
    o.AddBehaviour<HitBox>();
  }
  scene.RunFrame(0.025);

  // Slightly off the centre but well inside every piece, so the choice rests on drawing order
  // alone.
  const hk::RayHit hit = hk::Physics2D::Of(scene).Raycast({0.1f, 0.1f});
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit.object->Name(), c.expected);

  // The last of the pieces in the draw list is the one the player sees on top.
  std::string drawnLast;
  // No early exit: each later match overwrites the name, and the one left is drawn last. This
  // checks the expected name against the drawing itself, so a wrong table entry cannot pass just
  // because the pick agrees with it.
  for (const hk::DrawItem& item : scene.LastDrawList().items)
    for (size_t i = 0; i < reds.size(); ++i)
      if (item.color.r == reds[i]) drawnLast = c.pieces[i].name;
  EXPECT_EQ(drawnLast, c.expected) << "the test's own drawing premise";
}

// A canvas beats the world even at sort order -3 against a sprite order of 100. Between canvases
// the higher sort order wins, and the later canvas when they are equal. In
// NestedCanvasByItsOwnSortOrder the inner canvas is a child of the first but counts with its own
// 5, so Inner is on top although its piece was made first.
INSTANTIATE_TEST_SUITE_P(
    Physics, PickLayers,
    testing::Values(
        // An item in an inventory slot over a stage object of a higher sprite order.
        LayerCase{
            "CanvasAboveEveryWorldOrder", {{1}}, {{"Held", 0, 5}, {"Stage", kWorld, 20}}, "Held"},
        LayerCase{"NegativeSortOrderStillAboveTheWorld",
                  {{-3}},
                  {{"Stage", kWorld, 100}, {"Held", 0, -50}},
                  "Held"},
        LayerCase{"HigherSortOrderFirst", {{2}, {1}}, {{"High", 0, 0}, {"Low", 1, 0}}, "High"},
        LayerCase{"EqualSortOrdersLaterCanvas", {{1}, {1}}, {{"A", 0, 0}, {"B", 1, 0}}, "B"},
        // Inside a canvas things draw in scene order, and so the sprite order plays no part.
        LayerCase{"InsideACanvasLaterInSceneOrder", {{0}}, {{"A", 0, 9}, {"B", 0, 0}}, "B"},
        LayerCase{"NestedCanvasByItsOwnSortOrder",
                  {{1}, {5, 0}},
                  {{"Inner", 1, 0}, {"Outer", 0, 0}},
                  "Inner"},
        LayerCase{"OrphanInterfaceDrawsAsACanvas",
                  {},
                  {{"Label", kOrphan, 0}, {"Stage", kWorld, 50}},
                  "Label"},
        LayerCase{"WorldHighestOrder", {}, {{"A", kWorld, 3}, {"B", kWorld, 1}}, "A"},
        LayerCase{"WorldLaterInSceneOrder", {}, {{"A", kWorld, 2}, {"B", kWorld, 2}}, "B"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, PickSkipsInactiveAndDestroyedObjects) {
  SceneObject& a = Box("A", {0, 0, 0}, false);
  SceneObject& b = Box("B", {0, 0, 0}, false);
  scene.RunFrame(0.025);
  // Both boxes cover the point and neither has a sprite; B is later in scene order, so it is on
  // top.
  ASSERT_EQ(hk::Physics2D::Of(scene).Raycast({0, 0}).object, &b);
  b.SetActive(false);
  // No frame runs between the change and the cast, so the pick has to look at the current state
  // and not at that of the last step.
  EXPECT_EQ(hk::Physics2D::Of(scene).Raycast({0, 0}).object, &a);
  scene.DestroyNow(&a);
  EXPECT_FALSE(hk::Physics2D::Of(scene).Raycast({0, 0}));
}

}  // namespace
