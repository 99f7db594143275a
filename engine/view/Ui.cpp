// The interface components (rects, buttons, the grid) and the system's input step: presses
// and releases become clicks. The drawing walk is in UiCollect.cpp.
#include "engine/view/Ui.hpp"

#include <algorithm>
#include <utility>

#include "engine/platform/Platform.hpp"
#include "engine/reflect/ClassInfo.hpp"
#include "engine/scene/Scene.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/view/Camera.hpp"
#include "engine/view/UiGeometry.hpp"

namespace hk {

using namespace ui_geometry;

// ----- components

std::array<Vec2, 4> UiRect::ScreenCorners() const {
  Scene& scene = GetScene();
  const UiCanvas* canvas = Canvas();
  const bool screen = IsScreenCanvas(canvas);
  const Affine2 toScreen =
      screen ? canvas->Object().WorldToLocal()
             : WorldToScreen(Camera::Main(scene), ScreenPixels(scene.GetPlatform()));
  std::array<Vec2, 4> out;
  RectCorners(toScreen * Object().LocalToWorld(), size, pivot, screen, out.data());
  return out;
}

bool UiRect::ContainsScreenPoint(Vec2 screen) const {
  return QuadContains(ScreenCorners().data(), screen);
}

UiCanvas* UiRect::Canvas() const {
  return Object().GetBehaviourInParent<UiCanvas>();
}

void ScreenButton::OnAttached() {
  UiSystem::Of(GetScene()).Register(*this);
}

void UiGridLayout::Apply() {
  const int cols = std::max(columns, 1);
  // Rows go down the screen, which is +y on a pixel canvas.
  const UiCanvas* canvas = Object().GetBehaviourInParent<UiCanvas>();
  const float down = canvas && canvas->mode == UiCanvas::Mode::ScreenPixels ? 1.0f : -1.0f;
  const float stepX = cellSize.x + spacing.x, stepY = cellSize.y + spacing.y;
  int k = 0;
  for (SceneObject* child : Object().Children()) {
    if (!child->IsAlive() || !child->ActiveSelf()) continue;
    const int col = k % cols, row = k / cols;
    const Vec3 p = child->LocalPosition();
    child->SetLocalPosition({(static_cast<float>(col) - static_cast<float>(cols - 1) / 2) * stepX,
                             down * static_cast<float>(row) * stepY, p.z});
    ++k;
  }
}

void ScreenButton::Click() {
  if (!CanClick()) return;
  // A listener may change the list or destroy the button; the click still reaches everyone
  // who was listening when it happened.
  const std::vector<std::function<void()>> listeners = onClick;
  Scene& scene = GetScene();
  const Ref<ScreenButton> self(this);
  for (const auto& fn : listeners) scene.Guarded(self.Get(), "click", [&] { fn(); });
}

// ----- the system

UiSystem::UiSystem(Scene& scene)
    : scene_(scene),
      infoSprite_(&ClassInfoOf<SpriteView>()),
      infoWorldText_(&ClassInfoOf<WorldText>()),
      infoCanvas_(&ClassInfoOf<UiCanvas>()),
      infoRect_(&ClassInfoOf<UiRect>()),
      infoImage_(&ClassInfoOf<UiImage>()),
      infoText_(&ClassInfoOf<UiText>()),
      infoButton_(&ClassInfoOf<ScreenButton>()) {}

void UiSystem::HandleInput(const PointerState& pointer) {
  if (!pointer.pressed && !pointer.released) return;
  std::erase_if(buttons_, [](const Ref<ScreenButton>& b) { return b.IsNone(); });
  if (buttons_.empty()) {
    pressed_.Reset();
    return;
  }
  // A press belongs to the top-most button under it, even one that cannot be clicked now:
  // a greyed-out button on top still keeps the press from the ones below.
  if (pointer.pressed) pressed_ = ButtonAt(pointer.position);
  if (pointer.released) {
    const Ref<ScreenButton> pressed = pressed_;
    pressed_.Reset();
    ScreenButton* button = pressed.Get();
    if (button && button->CanClick() && ButtonAt(pointer.position) == button) button->Click();
  }
}

// Whatever is drawn needs the pass that draws it.
void UiCanvas::OnAttached() {
  UiSystem::Of(GetScene());
}
void UiRect::OnAttached() {
  UiSystem::Of(GetScene());
}
void UiImage::OnAttached() {
  UiSystem::Of(GetScene());
}
void UiText::OnAttached() {
  UiSystem::Of(GetScene());
}
void WorldText::OnAttached() {
  UiSystem::Of(GetScene());
}

namespace {
void SetLoggedText(const SceneBehaviour& owner, std::string& text, std::string value) {
  if (text == value) return;
  text = std::move(value);
  const SceneObject& obj = owner.Object();
  if (obj.LogActive()) obj.GetScene().Events().Emit("text", {{"obj", obj.Name()}, {"text", text}});
}
}  // namespace

void UiText::SetText(std::string value) {
  SetLoggedText(*this, text, std::move(value));
}
void WorldText::SetText(std::string value) {
  SetLoggedText(*this, text, std::move(value));
}

// ----- immediate mode

void UiSystem::Label(const GuiRect& rect, std::string text, const GuiStyle& style) {
  if (text.empty()) return;
  DrawItem item;
  item.kind = DrawItem::Kind::Text;
  const float x0 = rect.x, x1 = rect.x + rect.width, y0 = rect.y, y1 = rect.y + rect.height;
  item.corners[0] = {x0, y1};
  item.corners[1] = {x1, y1};
  item.corners[2] = {x1, y0};
  item.corners[3] = {x0, y0};
  item.color = style.normal.textColor;
  item.text = std::move(text);
  item.fontSize = style.fontSize;
  immediate_.push_back(std::move(item));
}

// Sized as the front ends measure text: 0.6 of the font size a character, one size a line.
void UiSystem::Label(std::string text, const GuiStyle& style) {
  const Vec2 extent = TextExtent(text);
  GuiRect rect;
  rect.y = layoutY_;
  rect.width = 0.6f * style.fontSize * extent.x + 2 * style.padding;
  rect.height = style.fontSize * extent.y + 2 * style.padding;
  layoutY_ += rect.height;
  Label(rect, std::move(text), style);
}

void UiSystem::RunStep(FrameStep step, FrameContext& frame) {
  if (step == FrameStep::Input) {
    HandleInput(*frame.pointer);
  } else if (step == FrameStep::Draw && frame.draw) {
    *frame.drawList = BuildDrawList();
  } else if (step == FrameStep::Draw) {
    // The labels of an undrawn frame are not kept for the next.
    immediate_.clear();
    layoutY_ = 0;
  }
}

}  // namespace hk
