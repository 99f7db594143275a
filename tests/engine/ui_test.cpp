/*
 * Runs the UI and sprite behaviours through whole frames of a scene on a headless platform and
 * checks the results in screen pixels. Each fixture test builds objects under a camera and canvas,
 * feeds pointer states through Frame or Tap, then reads click counters, platform errors or the
 * last draw list. The draw list belongs to the frame that was run last, so a change to the scene
 * shows there only after another RunFrame. The final test goes one step further: it writes a draw
 * list to a PNG and reads the pixels back.
 */
#include <gtest/gtest.h>
#include <stb_image.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/scene/Scene.hpp"
#include "engine/view/Camera.hpp"
#include "engine/view/Sprite.hpp"
#include "engine/view/Ui.hpp"
#include "platform/headless/HeadlessPlatform.hpp"
#include "platform/headless/SoftwareRenderer.hpp"

namespace hk {
namespace {

constexpr float kDt = 0.025f;

// A portrait screen, a camera at the origin (ortho size 5: 192 px per unit) and a world
// canvas that follows it.
class UiTest : public ::testing::Test {
 protected:
  // The camera must exist before the canvas, because the canvas object is created as a child of
  // the camera's object. That parenting is what makes the canvas follow the camera when a test
  // moves it.
  UiTest() {
    platform.SetScreenSize({1080, 1920});
    camera = &scene.CreateObject("Camera").AddBehaviour<Camera>();
    canvas = &scene.CreateObject("Canvas", &camera->Object()).AddBehaviour<UiCanvas>();
  }

  // The listener keeps a copy of the pointer, not of the counter, so the counter must live for as
  // long as the button can still be clicked. The size is in canvas units: {1, 1} on the fixture's
  // canvas is 192 x 192 px.
  ScreenButton& MakeButton(const std::string& name, SceneObject& parent, Vec3 pos, Vec2 size,
                           int* clicks) {
    SceneObject& o = scene.CreateObject(name, &parent);
    o.SetLocalPosition(pos);
    o.AddBehaviour<UiRect>().size = size;
    auto& button = o.AddBehaviour<ScreenButton>();
    button.AddListener([clicks] { ++*clicks; });
    return button;
  }

  // Sets the pointer first and then runs one frame, so that frame sees this state. A press without
  // a release in the same frame counts as held; a later frame of the same drag is held only if the
  // caller passes held = true.
  void Frame(Vec2 pos, bool press, bool release, bool held = false) {
    PointerState p;
    p.position = pos;
    p.pressed = press;
    p.released = release;
    p.held = held || (press && !release);
    scene.SetPointer(p);
    scene.RunFrame(kDt);
  }
  // Press and release share a single frame here, so held is false and the click must complete
  // within that frame.
  void Tap(Vec2 pos) { Frame(pos, true, true); }

  // The platform is declared before the scene because the scene is constructed from it. Members
  // are destroyed in reverse, so the platform also outlives the scene.
  HeadlessPlatform platform;
  Scene scene{platform};
  // These two point at behaviours owned by objects in the scene; a test that destroys those
  // objects must not use them afterwards.
  Camera* camera = nullptr;
  UiCanvas* canvas = nullptr;
};

// Corners run bottom-left, bottom-right, top-right, top-left as the object itself sees them.
// Screen y grows downwards, so an upright box has the larger y in its first two corners. Both
// arguments must hold at least four entries, as no size is checked.
void ExpectCorners(const Vec2* got, std::vector<Vec2> want, const char* what) {
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(got[i].x, want[i].x, 0.01f) << what << " corner " << i;
    EXPECT_NEAR(got[i].y, want[i].y, 0.01f) << what << " corner " << i;
  }
}

// ----- buttons

TEST_F(UiTest, ButtonClicksOnlyOnPressAndReleaseOverIt) {
  // A 1x1 button at the centre of the screen covers pixels 444..636 x 864..1056.
  const Vec2 over{540, 960}, over2{600, 1000}, outside{540, 1200};
  // One step is one frame: where the pointer is, and whether it went down or up in that frame.
  struct Step {
    Vec2 pos;
    bool press, release;
  };
  struct Case {
    const char* name;
    bool interactable;
    std::vector<Step> steps;
    int clicks;
  };
  const std::vector<Case> cases = {
      {"press, then release over it", true, {{over, true, false}, {over2, false, true}}, 1},
      {"press and release in one frame", true, {{over, true, true}}, 1},
      {"dragged out and back before the release",
       true,
       {{over, true, false}, {outside, false, false}, {over, false, true}},
       1},
      {"press started elsewhere", true, {{outside, true, false}, {over, false, true}}, 0},
      {"released elsewhere", true, {{over, true, false}, {outside, false, true}}, 0},
      {"release with no press", true, {{over, false, true}}, 0},
      {"not interactable", false, {{over, true, false}, {over, false, true}}, 0},
  };
  for (const Case& c : cases) {
    int clicks = 0;
    // Each case gets a fresh button, so a press left over from one case cannot count towards the
    // next.
    ScreenButton& b = MakeButton(c.name, canvas->Object(), {0, 0, 0}, {1, 1}, &clicks);
    b.interactable = c.interactable;
    for (const Step& s : c.steps) Frame(s.pos, s.press, s.release);
    EXPECT_EQ(clicks, c.clicks) << c.name;
    // The button must go before the iteration ends: its listener holds the address of this
    // iteration's counter, and another button is about to take the same place.
    scene.DestroyNow(&b.Object());
  }
  EXPECT_TRUE(platform.errors.empty());
}

TEST_F(UiTest, ButtonStopsTakingClicksWhenDisabledOrHidden) {
  int clicks = 0;
  ScreenButton& b = MakeButton("B", canvas->Object(), {0, 0, 0}, {1, 1}, &clicks);
  // The disabled behaviour and the inactive object are tried separately. Each must stop both a
  // pointer tap and a direct call to Click(), so four attempts leave the counter at 0.
  b.SetEnabled(false);
  Tap({540, 960});
  b.Click();
  b.SetEnabled(true);
  b.Object().SetActive(false);
  Tap({540, 960});
  b.Click();
  EXPECT_EQ(clicks, 0);
  b.Object().SetActive(true);
  canvas->SetEnabled(false);  // a hidden canvas takes no presses
  Tap({540, 960});
  EXPECT_EQ(clicks, 0);
  canvas->SetEnabled(true);
  b.Click();
  Tap({540, 960});
  // One click from the direct call and one from the tap.
  EXPECT_EQ(clicks, 2);

  // A canvas inside a hidden one is hidden too.
  SceneObject& inner = scene.CreateObject("Inner", &canvas->Object());
  inner.AddBehaviour<UiCanvas>();
  b.Object().SetParent(&inner, false);
  // The outer canvas alone is switched off. The inner one is still enabled, so the count staying
  // at 2 comes from the state of its parent.
  canvas->SetEnabled(false);
  Tap({540, 960});
  EXPECT_EQ(clicks, 2);
  EXPECT_TRUE(scene.LastDrawList().items.empty());
}

TEST_F(UiTest, ClickRunsEveryListenerAndReportsAFailingOne) {
  int clicks = 0;
  ScreenButton& b = MakeButton("B", canvas->Object(), {0, 0, 0}, {1, 1}, &clicks);
  // Goes in front of the counting listener from MakeButton. With the next insertion the order is
  // throw, destroy, count, so a count of 1 shows that the click got past both.
  b.onClick.insert(b.onClick.begin(), [] { throw MissingReference("gone"); });
  // A listener that destroys its own button: the click still reaches the rest.
  b.onClick.insert(b.onClick.begin() + 1, [&] { scene.DestroyNow(&b.Object()); });
  // The button is destroyed during this tap, so b is a dangling reference from here on.
  Tap({540, 960});
  EXPECT_EQ(clicks, 1);
  // The exception ends up as one platform error that carries both the event and the exception's
  // own text, instead of leaving RunFrame.
  ASSERT_EQ(platform.errors.size(), 1u);
  EXPECT_NE(platform.errors[0].find("click"), std::string::npos) << platform.errors[0];
  EXPECT_NE(platform.errors[0].find("gone"), std::string::npos) << platform.errors[0];
}

TEST_F(UiTest, TopMostButtonTakesThePress) {
  int low = 0, high = 0;
  // Scene order: the later sibling is on top.
  MakeButton("Low", canvas->Object(), {0, 0, 0}, {2, 2}, &low);
  // Low covers x 348..732 and High, centred half a unit (96 px) to the right, covers 444..828.
  // They overlap at 540, while 400 lies in Low alone.
  MakeButton("High", canvas->Object(), {0.5f, 0, 0}, {2, 2}, &high);
  Tap({540, 960});
  EXPECT_EQ(low, 0);
  EXPECT_EQ(high, 1);
  Tap({400, 960});  // only Low is there
  EXPECT_EQ(low, 1);

  // A canvas of higher sortOrder is on top even when it comes earlier in the scene.
  SceneObject& overlay = scene.CreateObject("Overlay");
  overlay.AddBehaviour<UiCanvas>().sortOrder = 5;
  int front = 0, back = 0;
  MakeButton("Front", overlay, {3, 3, 0}, {1, 1}, &front);
  SceneObject& later = scene.CreateObject("Later");
  later.AddBehaviour<UiCanvas>().sortOrder = 1;
  MakeButton("Back", later, {3, 3, 0}, {1, 1}, &back);
  // Without a camera under them these canvases are still placed through the main camera.
  const Vec2 p{540 + 3 * 192.0f, 960 - 3 * 192.0f};
  // The point works out as (1116, 384): three units are 576 px, added to x and taken from y
  // because screen y grows downwards.
  Tap(p);
  EXPECT_EQ(front, 1);
  EXPECT_EQ(back, 0);

  // A greyed-out button on top keeps the press from the one below.
  MakeButton("Under", overlay, {3, 3, 0}, {1, 1}, &back);
  // Cover shares the front counter and Under the back counter, so both staying as they were shows
  // that neither button was clicked.
  ScreenButton& cover = MakeButton("Cover", overlay, {3, 3, 0}, {1, 1}, &front);
  cover.interactable = false;
  Tap(p);
  EXPECT_EQ(front, 1);
  EXPECT_EQ(back, 0);

  // So does an image that blocks the pointer.
  cover.Object().SetActive(false);
  // Created after Under in the same canvas, so it lies on top of it. At 4 x 4 units it covers the
  // tapped point with room to spare.
  SceneObject& panel = scene.CreateObject("Panel", &overlay);
  panel.SetLocalPosition({3, 3, 0});
  panel.AddBehaviour<UiRect>().size = {4, 4};
  panel.AddBehaviour<UiImage>().blocksPointer = true;
  Tap(p);
  EXPECT_EQ(back, 0);
  // The search ends at the blocking image and gives null; it does not go on to the button
  // underneath.
  EXPECT_EQ(hk::UiSystem::Of(scene).ButtonAt(p), nullptr);
  panel.SetActive(false);
  Tap(p);
  // Two buttons feed this counter, but Back sits on the canvas of sortOrder 1, below Overlay's 5,
  // so the single click is Under's.
  EXPECT_EQ(back, 1);  // Under, now the top-most
}

// ----- placement and the draw list

TEST_F(UiTest, WorldSpriteLandsOnTheCameraPixels) {
  SceneObject& o = scene.CreateObject("Box");
  o.SetPosition({1, 0.5f, 0});
  auto& view = o.AddBehaviour<SpriteView>();
  view.size = {1, 1};
  scene.RunFrame(kDt);
  const DrawList& list = scene.LastDrawList();
  EXPECT_EQ(list.width, 1080);
  EXPECT_EQ(list.height, 1920);
  EXPECT_EQ(list.clear, camera->background);
  ASSERT_EQ(list.items.size(), 1u);
  // The box centre (1, 0.5) lands at 540 + 192 = 732 and 960 - 96 = 864, and half a unit is 96 px.
  // That gives x 636..828 and y 768..960.
  ExpectCorners(list.items[0].corners, {{636, 960}, {828, 960}, {828, 768}, {636, 768}}, "box");

  // With the camera at x = 2 the box is one unit left of centre, at 540 - 192 = 348, so it spans
  // 252..444. The flip swaps the left and right corners but leaves the covered area alone.
  view.flipX = true;
  camera->Object().SetPosition({2, 0, 0});
  scene.RunFrame(kDt);
  ExpectCorners(scene.LastDrawList().items[0].corners,
                {{444, 960}, {252, 960}, {252, 768}, {444, 768}}, "flipped, camera moved");

  // The camera moves onto the box, so its centre is at (540, 960). Scaling comes before turning:
  // the bottom-left corner (-0.5, -0.5) becomes (-1, -0.5), then (0.5, -1) after the quarter turn,
  // which is pixel (636, 1152).
  o.SetLocalScale({2, 1, 1});
  o.SetLocalRotation(90);
  camera->Object().SetPosition({1, 0.5f, 0});
  view.flipX = false;
  scene.RunFrame(kDt);
  // Turned a quarter counter-clockwise: the bottom edge now runs up the screen.
  ExpectCorners(scene.LastDrawList().items[0].corners,
                {{636, 1152}, {636, 768}, {444, 768}, {444, 1152}}, "scaled and turned");
}

TEST_F(UiTest, DrawOrderIsSortOrderThenSceneOrderAndCanvasesOnTop) {
  // The red channel serves as the identity of each item, so the draw order can be read back as a
  // list of numbers. Every object in this test needs a red value that tells it apart where it
  // matters.
  auto sprite = [&](const char* name, int order, float r, SceneObject* parent = nullptr) {
    auto& v = scene.CreateObject(name, parent).AddBehaviour<SpriteView>();
    v.size = {1, 1};
    v.order = order;
    v.color = {r, 0, 0, 1};
    return &v;
  };
  auto image = [&](const char* name, SceneObject& parent, float r) {
    SceneObject& o = scene.CreateObject(name, &parent);
    o.AddBehaviour<UiRect>();
    o.AddBehaviour<UiImage>().color = {r, 0, 0, 1};
    return &o;
  };
  SceneObject* panel = image("Panel", canvas->Object(), 0.5f);
  // An item that sits in an inventory slot draws with its panel, above every world sprite.
  sprite("Held", -10, 0.6f, panel);
  sprite("A", 2, 0.2f);
  sprite("B", 1, 0.1f);
  // Both sprites that must not be drawn carry 0.9, a value missing from the expected list, so
  // either one slipping through fails the comparison.
  SpriteView* hidden = sprite("Hidden", 0, 0.9f);
  hidden->Object().SetActive(false);
  sprite("Disabled", 0, 0.9f)->SetEnabled(false);
  sprite("C", 2, 0.3f);
  auto& text = scene.CreateObject("Count").AddBehaviour<WorldText>();
  text.text = "3";
  text.order = 1;
  text.color = {0.15f, 0, 0, 1};
  SceneObject& top = scene.CreateObject("Top");
  top.AddBehaviour<UiCanvas>().sortOrder = 1;
  image("OnTop", top, 0.8f);
  SceneObject& orphan = scene.CreateObject("Orphan");  // no canvas: a world canvas of order 0
  orphan.AddBehaviour<UiImage>().color = {0.7f, 0, 0, 1};
  // The rectangle is added after the image, the reverse of what the image lambda does, and the
  // item must still be drawn.
  orphan.AddBehaviour<UiRect>();

  scene.RunFrame(kDt);
  std::vector<float> reds;
  for (const DrawItem& item : scene.LastDrawList().items) reds.push_back(item.color.r);
  // B and the text share order 1, and A and C share order 2, so scene order settles both ties.
  // Panel, Held and Orphan follow at canvas order 0, then OnTop at order 1. The floats can be
  // compared exactly because the colours pass through unchanged.
  EXPECT_EQ(reds, (std::vector<float>{0.1f, 0.15f, 0.2f, 0.3f, 0.5f, 0.6f, 0.7f, 0.8f}));
}

TEST_F(UiTest, GridPlacesActiveChildrenInRowsAndALockedButtonLooksLocked) {
  SceneObject& grid = scene.CreateObject("Grid", &canvas->Object());
  auto& layout = grid.AddBehaviour<UiGridLayout>();
  // A step from cell to cell is size plus spacing: 1.5 across and 2.5 down. Three columns centred
  // on the grid therefore sit at x -1.5, 0 and 1.5.
  layout.cellSize = {1, 2};
  layout.spacing = {0.5f, 0.5f};
  layout.columns = 3;
  std::vector<SceneObject*> cells;
  for (int i = 0; i < 5; ++i) {
    SceneObject& cell = scene.CreateObject("Cell" + std::to_string(i), &grid);
    // Starts far from any cell, so a child that the layout skips is easy to tell; the z value must
    // survive the layout.
    cell.SetLocalPosition({9, 9, 0.25f});
    cells.push_back(&cell);
  }
  cells[1]->SetActive(false);  // an inactive child takes no cell
  auto& image = cells[0]->AddBehaviour<UiImage>();
  image.color = {1, 0.5f, 1, 1};
  cells[0]->AddBehaviour<UiRect>();
  auto& button = cells[0]->AddBehaviour<ScreenButton>();
  button.interactable = false;
  // Multiplied into the image colour channel by channel: green 0.5 * 0.5 = 0.25, and red and alpha
  // 1 * 0.5 = 0.5.
  button.disabledColor = {0.5f, 0.5f, 0.5f, 0.5f};
  scene.RunFrame(kDt);
  // Cells 0, 2, 3 and 4 take slots 0 to 3, which puts cell 4 first in the second row at y -2.5.
  // Cell 1 is inactive and stays at (9, 9).
  const std::vector<Vec3> want = {
      {-1.5f, 0, 0.25f}, {9, 9, 0.25f}, {0, 0, 0.25f}, {1.5f, 0, 0.25f}, {-1.5f, -2.5f, 0.25f}};
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    const Vec3 p = cells[i]->LocalPosition();
    EXPECT_FLOAT_EQ(p.x, want[i].x);
    EXPECT_FLOAT_EQ(p.y, want[i].y);
    EXPECT_FLOAT_EQ(p.z, want[i].z);
  }
  ASSERT_EQ(scene.LastDrawList().items.size(), 1u);
  const Color c = scene.LastDrawList().items[0].color;
  EXPECT_FLOAT_EQ(c.r, 0.5f);
  EXPECT_FLOAT_EQ(c.g, 0.25f);
  EXPECT_FLOAT_EQ(c.a, 0.5f);
  button.interactable = true;
  scene.RunFrame(kDt);
  // Green is back at the image's own 0.5, so the locked look did not overwrite the stored colour.
  EXPECT_FLOAT_EQ(scene.LastDrawList().items[0].color.g, 0.5f);
}

TEST_F(UiTest, WorldCanvasFollowsTheCameraAndScalesItsText) {
  SceneObject& label = scene.CreateObject("Label", &canvas->Object());
  label.SetLocalPosition({0, 1, 0});
  label.AddBehaviour<UiRect>().size = {2, 0.5f};
  auto& text = label.AddBehaviour<UiText>();
  text.text = "Stage 1";
  text.fontSize = 0.25f;
  // The label hangs under the camera through the canvas, so this move must not change its place on
  // screen.
  camera->Object().SetPosition({7, -3, 0});
  label.SetLocalScale({2, 2, 1});
  scene.RunFrame(kDt);
  const DrawItem& item = scene.LastDrawList().items.at(0);
  EXPECT_EQ(item.kind, DrawItem::Kind::Text);
  EXPECT_EQ(item.text, "Stage 1");
  // The font size is in canvas units and goes through the object's scale as well: 0.25 * 2 * 192 =
  // 96 px.
  EXPECT_NEAR(item.fontSize, 0.25f * 2 * 192, 0.01f);
  // The label's centre, one unit up, is at (540, 768). The size 2 x 0.5 doubles to 4 x 1 units, or
  // 768 x 192 px, which gives x 156..924 and y 672..864.
  ExpectCorners(item.corners, {{156, 864}, {924, 864}, {924, 672}, {156, 672}}, "label");
  const auto corners = label.GetBehaviour<UiRect>()->ScreenCorners();
  ExpectCorners(corners.data(), {{156, 864}, {924, 864}, {924, 672}, {156, 672}}, "ScreenCorners");
}

TEST_F(UiTest, TextChangesOfLoggedObjectsReachTheEventLog) {
  std::vector<std::string> lines;
  // Keeps each record from its "ev" key onwards, so whatever stands before it does not enter the
  // comparison. A record without that key would make substr throw std::out_of_range.
  scene.Events().SetSink(
      [&](std::string_view l) { lines.emplace_back(l.substr(l.find("\"ev\""))); });
  SceneObject& clock = scene.CreateObject("Clock");
  clock.SetLogActive(true);
  auto& digits = clock.AddBehaviour<WorldText>();
  auto& label = scene.CreateObject("Objective", &canvas->Object()).AddBehaviour<UiText>();
  label.Object().SetLogActive(true);
  auto& quiet = scene.CreateObject("Quiet").AddBehaviour<WorldText>();
  // Runs before any text is changed; the expected list has no line for it.
  scene.RunFrame(kDt);
  digits.SetText("00:20");
  digits.SetText("00:20");  // no change, no record
  label.SetText("Open the door");
  // Logging is switched on per object. This one never asked for it, so its text changes without
  // leaving a record.
  quiet.SetText("not logged");
  digits.SetText("00:19");
  const std::vector<std::string> want = {
      R"("ev":"text","obj":"Clock","text":"00:20"})",
      R"("ev":"text","obj":"Objective","text":"Open the door"})",
      R"("ev":"text","obj":"Clock","text":"00:19"})",
  };
  EXPECT_EQ(lines, want);
  EXPECT_EQ(quiet.text, "not logged");
}

TEST_F(UiTest, ScreenPixelCanvasMapsOneToOne) {
  SceneObject& overlay = scene.CreateObject("TapEffectUI", &camera->Object());
  overlay.AddBehaviour<UiCanvas>().mode = UiCanvas::Mode::ScreenPixels;
  camera->Object().SetPosition({3, 2, 0});  // the overlay does not care
  SceneObject& fx = scene.CreateObject("Fx", &overlay);
  // In this mode a canvas unit is one pixel and local y grows downwards from the top of the
  // screen, so (100, 200) is also the screen position.
  fx.SetLocalPosition({100, 200, 0});
  auto& rect = fx.AddBehaviour<UiRect>();
  rect.size = {50, 40};
  fx.AddBehaviour<UiImage>();
  int clicks = 0;
  fx.AddBehaviour<ScreenButton>().AddListener([&] { ++clicks; });

  scene.RunFrame(kDt);
  ExpectCorners(scene.LastDrawList().items.at(0).corners,
                {{75, 220}, {125, 220}, {125, 180}, {75, 180}}, "centred");
  EXPECT_TRUE(rect.ContainsScreenPoint({100, 200}));
  // One pixel inside the top-right corner of the area 75..125 x 180..220; the next point is 5 px
  // past its right edge.
  EXPECT_TRUE(rect.ContainsScreenPoint({124, 181}));
  EXPECT_FALSE(rect.ContainsScreenPoint({130, 200}));
  Tap({100, 200});
  EXPECT_EQ(clicks, 1);

  // Pivot (0, 0) is the bottom-left corner as seen on screen.
  rect.pivot = {0, 0};
  // The rectangle now reaches right and up from (100, 200), hence 160 for the top edge. The
  // corners are asked for directly after the change, with no frame run in between.
  ExpectCorners(rect.ScreenCorners().data(), {{100, 200}, {150, 200}, {150, 160}, {100, 160}},
                "pivot bottom-left");
}

// ----- immediate mode

// Labels asked for in one frame's interface pass: on top of that frame's draw list, placed
// one under the other from the top-left corner, and gone from the next frame's.
TEST_F(UiTest, ImmediateLabelsDrawOnTopForTheirFrameOnly) {
  // Asks for its labels again in each interface pass, since a label lasts for one frame. The flag
  // lets the test stop and restart them without removing the object.
  struct Labeller : SceneBehaviour {
    bool on = true;
    void OnInterface() override {
      if (!on) return;
      UiSystem& ui = UiSystem::Of(GetScene());
      ui.Label("first", ui.Skin().label);
      ui.Label("two\nlines", ui.Skin().label);
      ui.Label(GuiRect{10, 20, 100, 30}, "placed", ui.Skin().label);
    }
  };
  // Supplies one ordinary canvas item, which must come first in the list, below the labels.
  SceneObject& panel = scene.CreateObject("Panel", &canvas->Object());
  panel.AddBehaviour<UiRect>();
  panel.AddBehaviour<UiImage>();
  Labeller& labeller = scene.CreateObject("Labeller").AddBehaviour<Labeller>();
  UiSystem::Of(scene).Skin().label.normal.textColor = {1, 0, 0, 0.2f};

  scene.RunFrame(kDt);
  const auto& items = scene.LastDrawList().items;
  ASSERT_EQ(items.size(), 4u);
  EXPECT_EQ(items[1].text, "first");
  EXPECT_EQ(items[2].text, "two\nlines");
  EXPECT_EQ(items[3].text, "placed");
  const GuiStyle& style = UiSystem::Of(scene).Skin().label;
  // Height of a label with one line of text: the font size plus padding above and below.
  const float line = style.fontSize + 2 * style.padding;
  // The right edge is compared with itself, so the width of the text is left open while the
  // position, height and shape are pinned.
  ExpectCorners(items[1].corners,
                {{0, line}, {items[1].corners[1].x, line}, {items[1].corners[1].x, 0}, {0, 0}},
                "first");
  EXPECT_FLOAT_EQ(items[2].corners[3].y, line);
  // The second label starts where the first ended. Its two lines add two font sizes but only one
  // pair of paddings.
  EXPECT_FLOAT_EQ(items[2].corners[0].y, line + 2 * style.fontSize + 2 * style.padding);
  // The GuiRect reads as x, y, width, height: 10 + 100 = 110 and 20 + 30 = 50. A label given its
  // own rectangle ignores the running position.
  ExpectCorners(items[3].corners, {{10, 50}, {110, 50}, {110, 20}, {10, 20}}, "placed");
  EXPECT_EQ(items[1].color, (Color{1, 0, 0, 0.2f}));
  EXPECT_EQ(items[1].fontSize, style.fontSize);

  labeller.on = false;
  scene.RunFrame(kDt);
  EXPECT_EQ(scene.LastDrawList().items.size(), 1u);
  labeller.on = true;
  scene.RunFrame(kDt);
  ASSERT_EQ(scene.LastDrawList().items.size(), 4u);
  EXPECT_FLOAT_EQ(scene.LastDrawList().items[1].corners[3].y, 0) << "the layout starts afresh";
}

// ----- the software raster

class TempDir {
 public:
  // The process id and test name keep folders apart when tests run at the same time. GoogleTest
  // has a current test only while one is running, so this must be constructed inside a test body.
  TempDir()
      : path_(std::filesystem::temp_directory_path() /
              ("hk_ui_test_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name())) {
    std::filesystem::create_directories(path_);
  }
  // Also runs when a failed ASSERT returns early from the test, taking the folder's contents with
  // it.
  ~TempDir() { std::filesystem::remove_all(path_); }
  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// A run that draws no frames (the headless runner, the solver) keeps no labels from them: the
// next drawn frame has its own only. A frame with a capture to write is drawn for it.
TEST_F(UiTest, UndrawnFramesKeepNoLabelsAndACaptureStillDraws) {
  struct Labeller : SceneBehaviour {
    void OnInterface() override {
      UiSystem& ui = UiSystem::Of(GetScene());
      ui.Label("fps", ui.Skin().label);
    }
  };
  SceneObject& panel = scene.CreateObject("Panel", &canvas->Object());
  panel.AddBehaviour<UiRect>();
  panel.AddBehaviour<UiImage>();
  scene.CreateObject("Labeller").AddBehaviour<Labeller>();
  scene.SetDrawing(false);
  // If undrawn frames kept their labels, five of them would be waiting by the time a frame is
  // drawn.
  for (int i = 0; i < 5; ++i) scene.RunFrame(kDt);
  EXPECT_TRUE(scene.LastDrawList().items.empty());

  TempDir dir;
  // The request is made before the frame that serves it: the capture is looked for only after the
  // next RunFrame, which is drawn although drawing is off.
  platform.CaptureScreenshot(dir.Path() / "shot.png");
  scene.RunFrame(kDt);
  ASSERT_EQ(platform.captures.size(), 1u);
  const auto& items = scene.LastDrawList().items;
  ASSERT_EQ(items.size(), 2u) << "the panel and this frame's label";
  EXPECT_EQ(items[1].text, "fps");
  EXPECT_FLOAT_EQ(items[1].corners[3].y, 0) << "placed from the top";
  scene.RunFrame(kDt);
  // The capture lifted the setting for one frame only; this one goes undrawn and leaves an empty
  // list.
  EXPECT_TRUE(scene.LastDrawList().items.empty());
}

TEST(SoftwareRendererTest, WritesThePixelsOfTheDrawList) {
  HeadlessPlatform platform;
  // The fixture is not used, so the scale differs: 100 px of height over 10 units, with the world
  // origin at pixel (100, 50).
  platform.SetScreenSize({200, 100});  // 10 px per unit
  Scene scene(platform);
  auto& cam = scene.CreateObject("Camera").AddBehaviour<Camera>();
  cam.background = {0.2f, 0.4f, 0.6f, 1};
  // Adds one sprite, placed in world units. The colour is a tint over the sprite's own colours, so
  // white leaves them as they are.
  auto view = [&](Vec3 pos, Vec2 size, SpriteRef sprite, Color color, int order = 0) {
    SceneObject& o = scene.CreateObject("V");
    o.SetPosition(pos);
    auto& v = o.AddBehaviour<SpriteView>();
    v.sprite = std::move(sprite);
    v.size = size;
    v.color = color;
    v.order = order;
  };
  // Centred at pixel (50, 50), the box covers 40..60 each way. The white square over it covers
  // 45..55, so the probe at 41 sees pure red and the one at 50 the blend.
  view({-5, 0, 0}, {2, 2}, SpriteRef::Shape("r", SpriteAsset::Shape::Rect, 10, 10, {1, 0, 0, 1}),
       {1, 1, 1, 1});
  // Half-transparent white over the red box: pink.
  view({-5, 0, 0}, {1, 1}, {}, {1, 1, 1, 0.5f}, 1);
  view({0, 0, 0}, {4, 4},
       SpriteRef::Shape("e", SpriteAsset::Shape::Ellipse, 10, 10, {0, 1, 0, 1}, "E"), {1, 1, 1, 1});
  auto image = std::make_shared<SpriteAsset>();
  image->shape = SpriteAsset::Shape::Image;
  image->width = image->height = 2;
  // Four bytes per pixel in RGBA order, rows from the top down. Drawn 4 x 4 units wide, each
  // source pixel fills a 20 x 20 px quarter of the area 130..170 x 30..70.
  image->SetPixels({255, 0, 0, 255, 0, 255, 0, 255,  // top row: red, green
                    0, 0, 255, 255, 255, 255, 255, 255});
  view({5, 0, 0}, {4, 4}, SpriteRef(image), {1, 1, 0.5f, 1});
  scene.RunFrame(kDt);

  TempDir dir;
  const auto file = dir.Path() / "shot.png";
  const Status written = SoftwareRenderer::WritePng(scene.LastDrawList(), file);
  ASSERT_TRUE(written.Ok()) << written.Error().Message();

  int w = 0, h = 0, n = 0;
  // The last argument forces four channels whatever the file holds, which the offsets of 4 below
  // rely on; n receives the file's own count. The buffer stays ours until stbi_image_free.
  unsigned char* px = stbi_load(file.string().c_str(), &w, &h, &n, 4);
  ASSERT_NE(px, nullptr);
  ASSERT_EQ(w, 200);
  ASSERT_EQ(h, 100);
  struct Probe {
    const char* what;
    int x, y;
    int r, g, b;
  };
  // The expected bytes are the colours times 255: the background 0.2, 0.4, 0.6 gives 51, 102, 153,
  // and the tint's half blue turns 255 into 128. The probe at (81, 31) is 19 px off the ellipse's
  // centre both ways, about 27 px away against a radius of 20.
  const Probe probes[] = {
      {"background", 2, 2, 51, 102, 153},
      {"red box edge", 41, 41, 255, 0, 0},
      {"pink where white covers red", 50, 50, 255, 128, 128},
      {"ellipse, above its label", 100, 38, 0, 255, 0},
      {"outside the ellipse, inside its box", 81, 31, 51, 102, 153},
      {"image top-left: red", 135, 35, 255, 0, 0},
      {"image top-right: green", 165, 35, 0, 255, 0},
      {"image bottom-left: blue, tint drops blue", 135, 65, 0, 0, 128},
      {"image bottom-right: white tinted", 165, 65, 255, 255, 128},
  };
  for (const Probe& p : probes) {
    // Rows are stored from the top without gaps, so a pixel starts at (y * w + x) * 4.
    const unsigned char* c = px + (p.y * w + p.x) * 4;
    // A tolerance of 2 allows for rounding in the blend and the conversion to bytes.
    EXPECT_NEAR(c[0], p.r, 2) << p.what;
    EXPECT_NEAR(c[1], p.g, 2) << p.what;
    EXPECT_NEAR(c[2], p.b, 2) << p.what;
    EXPECT_EQ(c[3], 255) << p.what;
  }
  // The label draws in dark ink on the light green ellipse somewhere around its centre.
  int ink = 0;
  // Looks at the green byte alone: the ellipse has 255 there, so a value under 128 must come from
  // the label. Counting over 400 pixels avoids depending on the exact glyph shape.
  for (int y = 40; y < 60; ++y)
    for (int x = 90; x < 110; ++x)
      if (px[(y * w + x) * 4 + 1] < 128) ++ink;
  EXPECT_GT(ink, 10);
  stbi_image_free(px);

  // The parent folder does not exist, so the write must come back as a failed Status that names
  // the path.
  const Status refused =
      SoftwareRenderer::WritePng(scene.LastDrawList(), dir.Path() / "no/such/dir.png");
  ASSERT_FALSE(refused.Ok());
  EXPECT_NE(refused.Error().Message().find("dir.png"), std::string::npos)
      << refused.Error().Message();
}

}  // namespace
}  // namespace hk
