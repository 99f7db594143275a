#pragma once
// Interface controls (canvases, rects, images, texts, buttons), text in the world, and the
// system that turns the live scene into the frame's draw list.
//
// Drawing order: world SpriteViews and WorldTexts that are not inside a canvas, sorted by
// their order and then scene order; then the canvases, by sortOrder and then scene order,
// each with its contents in scene order. Anything inside a canvas (images, texts, and also
// SpriteViews and WorldTexts, such as an item sitting in an inventory slot) draws with that
// canvas, on top of the world. Interface elements with no canvas above them behave as if they
// were on a world canvas of sortOrder 0. The pointer pick of hit boxes (Physics2D::Raycast)
// follows the same order, so that what is seen on top takes the press.
#include <array>
#include <compare>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/platform/Input.hpp"
#include "engine/base/Math.hpp"
#include "engine/scene/Ref.hpp"
#include "engine/platform/Render.hpp"
#include "engine/scene/SceneBehaviour.hpp"
#include "engine/scene/Scene.hpp"
#include "engine/view/Immediate.hpp"
#include "engine/view/Sprite.hpp"

namespace hk {

class Scene;
class SceneObject;

// The root of a group of interface elements. A disabled canvas hides its contents, which
// then take no presses either.
class UiCanvas : public SceneBehaviour {
  HK_BEHAVIOUR(UiCanvas, SceneBehaviour)

 public:
  void OnAttached() override;
  static void Describe(ClassBuilder<UiCanvas>& c) {
    c.Doc("The root of a group of interface elements")
        .AuthoredKey("canvas")
        .Enum(
            "mode", &UiCanvas::mode,
            {{"WorldFollowCamera", Mode::WorldFollowCamera}, {"ScreenPixels", Mode::ScreenPixels}})
        .Field("sortOrder", &UiCanvas::sortOrder);
  }
  enum class Mode {
    // Elements are placed in world units. The canvas object is meant to be a child of the
    // camera, so its panels move with the view while sharing the world with the stage.
    WorldFollowCamera,
    // An overlay whose local units are screen pixels: origin at the top-left corner, y down,
    // like PointerState. The y axis points down, so a positive rotation turns clockwise.
    ScreenPixels,
  };
  Mode mode = Mode::WorldFollowCamera;
  // Higher draws later (on top) and takes presses first.
  int sortOrder = 0;
};

// The placement of an interface element. Its position, rotation and scale are those of its
// object (scale tweens target the object); the rect adds the size and the pivot.
class UiRect : public SceneBehaviour {
  HK_BEHAVIOUR(UiRect, SceneBehaviour)

 public:
  void OnAttached() override;
  static void Describe(ClassBuilder<UiRect>& c) {
    c.Doc("The size and pivot of an interface element")
        .AuthoredKey("rect")
        .Field("size", &UiRect::size)
        .Field("pivot", &UiRect::pivot);
  }
  // In the canvas's units: world units, or pixels on a ScreenPixels canvas.
  Vec2 size{1, 1};
  // The point of the box that sits on the object's position; (0, 0) is the bottom-left
  // corner as seen on screen, (1, 1) the top-right.
  Vec2 pivot{0.5f, 0.5f};

  // Corners in screen pixels: bottom-left, bottom-right, top-right, top-left (as DrawItem).
  std::array<Vec2, 4> ScreenCorners() const;
  bool ContainsScreenPoint(Vec2 screen) const;
  // The nearest canvas above (or on) this object, or none.
  UiCanvas* Canvas() const;
};

// An interface image drawn as its UiRect's box; without a sprite, a plain box in color.
// Without a UiRect it takes the sprite's own size (world size, or pixels on a screen canvas).
class UiImage : public SceneBehaviour {
  HK_BEHAVIOUR(UiImage, SceneBehaviour)

 public:
  void OnAttached() override;
  static void Describe(ClassBuilder<UiImage>& c) {
    c.Doc("An interface image, or a plain box in its colour")
        .AuthoredKey("image")
        .Field("sprite", &UiImage::sprite)
        .Field("color", &UiImage::color)
        .Field("blocksPointer", &UiImage::blocksPointer);
  }
  SpriteRef sprite;
  Color color{};
  // Takes presses over it, so that buttons below a panel cannot be pressed through it.
  bool blocksPointer = false;
};

// Interface text, centred in its UiRect (or on its object when there is none).
class UiText : public SceneBehaviour {
  HK_BEHAVIOUR(UiText, SceneBehaviour)

 public:
  void OnAttached() override;
  static void Describe(ClassBuilder<UiText>& c) {
    c.Doc("Interface text, centred in its rect")
        .AuthoredKey("text")
        .Field("text", &UiText::text)
        .Field("color", &UiText::color)
        .Field("fontSize", &UiText::fontSize);
  }
  std::string text;  // UTF-8; '\n' breaks lines
  Color color{0, 0, 0, 1};
  // In the canvas's units; zero or less takes half the rect's height.
  float fontSize = 0;

  // Game code writes through here: a change on an object marked "log" is logged as
  // {"ev":"text"}, so a test sees what the player reads.
  void SetText(std::string value);
};

// Text in the 2D world, centred on its object and sorted with the sprites by order.
class WorldText : public SceneBehaviour {
  HK_BEHAVIOUR(WorldText, SceneBehaviour)

 public:
  void OnAttached() override;
  static void Describe(ClassBuilder<WorldText>& c) {
    c.Doc("Text in the world, sorted with the sprites")
        .AuthoredKey("worldText")
        .Field("text", &WorldText::text)
        .Field("color", &WorldText::color)
        .Field("fontSize", &WorldText::fontSize)
        .Field("order", &WorldText::order);
  }
  std::string text;
  Color color{0, 0, 0, 1};
  float fontSize = 0.5f;  // world units
  int order = 0;

  // As UiText::SetText.
  void SetText(std::string value);
};

// A push button over its object's UiRect. A click is a press and a release both over it
// (the release in the same or a later frame); only the top-most button under the press point
// takes the press. A button without a UiRect can only be clicked through Click().
class ScreenButton : public SceneBehaviour {
  HK_BEHAVIOUR(ScreenButton, SceneBehaviour)

 public:
  static void Describe(ClassBuilder<ScreenButton>& c) {
    c.Doc("A push button over its rect")
        .AuthoredKey("button")
        .Field("interactable", &ScreenButton::interactable)
        .Field("disabledColor", &ScreenButton::disabledColor)
        .Key("onClick", R"([{"method": "Name", "target": {"ref": path}, "int": n or "string": s}])",
             "each click calls the method on every behaviour of the target (default: this "
             "object) that offers it, in the order written",
             &ScreenButton::ParseOnClick)
        .Method("Click", &ScreenButton::Click);
  }
  // The "onClick" key: bindings that become listeners of each new button (ButtonBindings.cpp).
  static KeyApply<ScreenButton> ParseOnClick(const Json& value, const Json& component,
                                             FieldReader& reader);

  bool interactable = true;
  // Multiplies the colour of the image on the button's object while it is not interactable,
  // so a locked button looks locked.
  Color disabledColor{0.6f, 0.6f, 0.6f, 0.6f};
  std::vector<std::function<void()>> onClick;
  // What the authored "onClick" calls, for tools that follow a click without making one.
  struct Call {
    Ref<SceneObject> target;
    std::string method;
  };
  std::vector<Call> bindings;

  void AddListener(std::function<void()> listener) { onClick.push_back(std::move(listener)); }
  void RemoveAllListeners() { onClick.clear(); }
  bool CanClick() const { return interactable && IsActiveAndEnabled(); }
  // Runs the listeners as a click would, each guarded; nothing when it cannot be clicked.
  void Click();

 protected:
  void OnAttached() override;
};

// Places the active children of its object in a grid, in child order: left to right, then
// row after row downwards, the columns centred on the object. Applied each frame, so that
// children made at run time (stage buttons) find their cells.
class UiGridLayout : public SceneBehaviour {
  HK_BEHAVIOUR(UiGridLayout, SceneBehaviour)

 public:
  static void Describe(ClassBuilder<UiGridLayout>& c) {
    c.Doc("Places its active children in rows and columns")
        .AuthoredKey("grid")
        .Field("cellSize", &UiGridLayout::cellSize)
        .Field("spacing", &UiGridLayout::spacing)
        .Field("columns", &UiGridLayout::columns);
  }
  // In the canvas's units.
  Vec2 cellSize{1, 1};
  Vec2 spacing{0, 0};
  int columns = 3;  // less than 1 counts as 1

  void Apply();

 protected:
  void OnUpdate() override { Apply(); }
};

// Where an object stands in the frame's drawing: a greater rank draws later, on top.
struct DrawRank {
  int layer = -1;           // -1: not drawn (inactive); 0: the world; 1 on: canvases, from the back
  int order = 0;            // in the world, the order of the object's SpriteView; 0 in a canvas
  std::uint32_t index = 0;  // scene order
  friend auto operator<=>(const DrawRank&, const DrawRank&) = default;
};

class UiSystem : public SceneSystem {
 public:
  explicit UiSystem(Scene& scene);
  // Made by the first component that is drawn or clicked.
  static UiSystem& Of(Scene& scene) { return scene.System<UiSystem>(); }

  void Register(ScreenButton& button) { buttons_.emplace_back(&button); }

  // Step 1: presses and releases become clicks.
  void HandleInput(const PointerState& pointer);
  // Step 9: everything visible this frame, in drawing order.
  DrawList BuildDrawList();
  void RunStep(FrameStep step, FrameContext& frame) override;

  // What a press at this screen point would take: the top-most button, or none when nothing
  // (or a blocking image) is there.
  ScreenButton* ButtonAt(Vec2 screen);
  // Where these objects stand in the drawing order above, as a draw list built now would
  // have them; a world object counts at its SpriteView's order (0 without one).
  std::vector<DrawRank> DrawRanks(const std::vector<const SceneObject*>& objects);
  // The button holding the current press, if any.
  ScreenButton* PressedButton() const { return pressed_.Get(); }

  // ----- immediate mode (Immediate.hpp): for this frame's draw list only
  GuiSkin& Skin() { return skin_; }
  // The text centred in rect.
  void Label(const GuiRect& rect, std::string text, const GuiStyle& style);
  // Laid out automatically: from the top-left corner down, one label under the other.
  void Label(std::string text, const GuiStyle& style);

 private:
  struct Collected;
  void Collect(Collected& out, bool wantDraw, bool wantHits);
  void Visit(SceneObject& obj, const Affine2& parentWorld, int group, Collected& out);
  ScreenButton* TopTarget(Collected& c, Vec2 screen) const;
  static std::vector<int> GroupsBackToFront(const Collected& c);

  Scene& scene_;
  std::vector<Ref<ScreenButton>> buttons_;
  Ref<ScreenButton> pressed_;
  size_t lastItemCount_ = 0;
  GuiSkin skin_;
  std::vector<DrawItem> immediate_;
  float layoutY_ = 0;  // where the next automatically placed label goes
  const ClassInfo* infoSprite_;
  const ClassInfo* infoWorldText_;
  const ClassInfo* infoCanvas_;
  const ClassInfo* infoRect_;
  const ClassInfo* infoImage_;
  const ClassInfo* infoText_;
  const ClassInfo* infoButton_;
};

}  // namespace hk
