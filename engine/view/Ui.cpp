#include "engine/view/Ui.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

#include "engine/view/Camera.hpp"
#include "engine/reflect/ClassInfo.hpp"
#include "engine/platform/Platform.hpp"
#include "engine/scene/Scene.hpp"
#include "engine/scene/SceneObject.hpp"

namespace hk {

namespace {

Vec2 ScreenPixels(Platform& platform) {
  const ScreenSize s = platform.GetScreenSize();
  return {static_cast<float>(s.width > 0 ? s.width : 1),
          static_cast<float>(s.height > 0 ? s.height : 1)};
}

// World to screen pixels through the camera (the default view when there is none): the same
// mapping as Camera::WorldToScreenPoint, as one transform.
Affine2 WorldToScreen(const Camera* cam, Vec2 px) {
  const float ortho = cam ? cam->Size() : 5.0f;
  const float ppu = px.y / (2 * ortho);
  const Vec3 c = cam ? cam->Object().Position() : Vec3{};
  return {ppu, 0, 0, -ppu, px.x / 2 - c.x * ppu, px.y / 2 + c.y * ppu};
}

bool IsScreenCanvas(const UiCanvas* canvas) {
  return canvas && canvas->mode == UiCanvas::Mode::ScreenPixels;
}

// Corners (bottom-left, bottom-right, top-right, top-left as seen on screen) of a local box.
// On a y-down canvas the bottom edge has the larger local y.
void BoxCorners(const Affine2& m, float left, float right, float bottom, float top, bool yDown,
                Vec2* out) {
  if (yDown) {
    bottom = -bottom;
    top = -top;
  }
  out[0] = m.Apply({left, bottom});
  out[1] = m.Apply({right, bottom});
  out[2] = m.Apply({right, top});
  out[3] = m.Apply({left, top});
}

void RectCorners(const Affine2& m, Vec2 size, Vec2 pivot, bool yDown, Vec2* out) {
  const float left = -pivot.x * size.x, bottom = -pivot.y * size.y;
  BoxCorners(m, left, left + size.x, bottom, bottom + size.y, yDown, out);
}

void CentredCorners(const Affine2& m, Vec2 size, bool yDown, bool flipX, Vec2* out) {
  float left = -size.x / 2, right = size.x / 2;
  if (flipX) std::swap(left, right);
  BoxCorners(m, left, right, -size.y / 2, size.y / 2, yDown, out);
}

// Our quads are affine images of rectangles: parallelograms spanned from corner 0.
bool QuadContains(const Vec2* c, Vec2 p) {
  const Vec2 ex = c[1] - c[0], ey = c[3] - c[0], d = p - c[0];
  const float det = ex.x * ey.y - ex.y * ey.x;
  if (std::fabs(det) < 1e-9f) return false;
  const float u = (d.x * ey.y - d.y * ey.x) / det;
  const float v = (ex.x * d.y - ex.y * d.x) / det;
  return u >= 0 && u <= 1 && v >= 0 && v <= 1;
}

float AxisPixels(const Affine2& m, Vec2 axis) {
  const Vec2 v = m.ApplyVector(axis);
  return std::sqrt(v.x * v.x + v.y * v.y);
}

// Lines and the longest line in code points, to size text that has no box of its own.
Vec2 TextExtent(const std::string& s) {
  int lines = 1, longest = 0, current = 0;
  for (unsigned char ch : s) {
    if (ch == '\n') {
      ++lines;
      current = 0;
    } else if ((ch & 0xC0) != 0x80) {
      longest = std::max(longest, ++current);
    }
  }
  return {static_cast<float>(longest), static_cast<float>(lines)};
}

}  // namespace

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

namespace {
enum class Kind : std::uint8_t { Other, Sprite, WorldText, Canvas, Rect, Image, Text, Button };
}

struct UiSystem::Collected {
  struct Hit {
    ScreenButton* button;  // none: a blocking image
    Vec2 corners[4];
  };
  struct Group {
    int sortOrder = 0;
    bool hidden = false;
    bool yDown = false;
    Affine2 toScreen;
    std::vector<DrawItem> items;
    std::vector<Hit> hits;
  };
  bool wantDraw = false, wantHits = false;
  Vec2 px;
  Affine2 worldToScreen;
  std::vector<DrawItem> world;
  std::vector<std::pair<int, std::uint32_t>> worldOrder;  // (order, index into world)
  std::vector<Group> groups;
  int orphanGroup = -1;
  // DrawRanks: the objects asked about, and for each the group it draws in (-1: the world,
  // -2: not reached) and its place in the walk.
  const std::vector<const SceneObject*>* rankOf = nullptr;
  std::vector<std::pair<int, std::uint32_t>> ranks;
  std::uint32_t walked = 0;
};

UiSystem::UiSystem(Scene& scene)
    : scene_(scene),
      infoSprite_(&ClassInfoOf<SpriteView>()),
      infoWorldText_(&ClassInfoOf<WorldText>()),
      infoCanvas_(&ClassInfoOf<UiCanvas>()),
      infoRect_(&ClassInfoOf<UiRect>()),
      infoImage_(&ClassInfoOf<UiImage>()),
      infoText_(&ClassInfoOf<UiText>()),
      infoButton_(&ClassInfoOf<ScreenButton>()) {}

void UiSystem::Collect(Collected& out, bool wantDraw, bool wantHits) {
  out.wantDraw = wantDraw;
  out.wantHits = wantHits;
  out.px = ScreenPixels(scene_.GetPlatform());
  out.worldToScreen = WorldToScreen(Camera::Main(scene_), out.px);
  const Affine2 identity;
  for (size_t i = 0; i < scene_.Roots().size(); ++i) Visit(*scene_.Roots()[i], identity, -1, out);
}

void UiSystem::Visit(SceneObject& obj, const Affine2& parentWorld, int group, Collected& out) {
  if (!obj.IsAlive() || !obj.ActiveInHierarchy()) return;
  const Affine2 world = parentWorld * Affine2::TRS(obj.LocalPosition().xy(), obj.LocalRotation(),
                                                   obj.LocalScale().xy());

  // Classing by the static description is cheaper than a dynamic_cast per type per behaviour.
  auto classify = [this](const SceneBehaviour& b) {
    for (const ClassInfo* i = &b.GetClassInfo(); i; i = i->base) {
      if (i == infoSprite_) return Kind::Sprite;
      if (i == infoWorldText_) return Kind::WorldText;
      if (i == infoCanvas_) return Kind::Canvas;
      if (i == infoRect_) return Kind::Rect;
      if (i == infoImage_) return Kind::Image;
      if (i == infoText_) return Kind::Text;
      if (i == infoButton_) return Kind::Button;
    }
    return Kind::Other;
  };

  const auto& behaviours = obj.Behaviours();
  const UiRect* rect = nullptr;
  const ScreenButton* button = nullptr;
  bool hasUi = false;
  for (const auto& b : behaviours) {
    if (!b->IsAlive()) continue;
    switch (classify(*b)) {
      case Kind::Canvas: {
        const auto& canvas = static_cast<const UiCanvas&>(*b);
        Collected::Group g;
        g.sortOrder = canvas.sortOrder;
        g.hidden = !canvas.Enabled() || (group >= 0 && out.groups[group].hidden);
        g.yDown = IsScreenCanvas(&canvas);
        g.toScreen = g.yDown ? world.Inverse() : out.worldToScreen;
        group = static_cast<int>(out.groups.size());
        out.groups.push_back(std::move(g));
        break;
      }
      case Kind::Rect:
        if (!rect) rect = static_cast<const UiRect*>(b.get());
        break;
      case Kind::Button:
        if (!button) button = static_cast<const ScreenButton*>(b.get());
        hasUi = true;
        break;
      case Kind::Image:
      case Kind::Text:
        hasUi = true;
        break;
      default:
        break;
    }
  }
  if (hasUi && group < 0) {
    if (out.orphanGroup < 0) {
      Collected::Group g;
      g.toScreen = out.worldToScreen;
      out.orphanGroup = static_cast<int>(out.groups.size());
      out.groups.push_back(std::move(g));
    }
    group = out.orphanGroup;
  }

  if (out.rankOf) {
    const std::uint32_t index = out.walked++;
    for (size_t k = 0; k < out.rankOf->size(); ++k)
      if ((*out.rankOf)[k] == &obj) out.ranks[k] = {group, index};
  }

  const bool inCanvas = group >= 0;
  const bool hidden = inCanvas && out.groups[group].hidden;
  const bool yDown = inCanvas && out.groups[group].yDown;
  const Affine2 m = (inCanvas ? out.groups[group].toScreen : out.worldToScreen) * world;

  auto emit = [&](DrawItem&& item, int order) {
    if (inCanvas) {
      out.groups[group].items.push_back(std::move(item));
    } else {
      out.worldOrder.emplace_back(order, static_cast<std::uint32_t>(out.world.size()));
      out.world.push_back(std::move(item));
    }
  };

  if (!hidden) {
    for (const auto& owned : behaviours) {
      const SceneBehaviour& b = *owned;
      if (!b.IsAlive() || !b.Enabled()) continue;
      switch (classify(b)) {
        case Kind::Sprite: {
          if (!out.wantDraw) break;
          const auto& view = static_cast<const SpriteView&>(b);
          if (!view.sprite && view.size.x == 0 && view.size.y == 0) break;
          DrawItem item;
          CentredCorners(m, view.DrawSize(), yDown, view.flipX, item.corners);
          item.color = view.color;
          item.sprite = view.sprite.Shared();
          emit(std::move(item), view.order);
          break;
        }
        case Kind::WorldText: {
          if (!out.wantDraw) break;
          const auto& text = static_cast<const WorldText&>(b);
          if (text.text.empty()) break;
          const Vec2 extent = TextExtent(text.text);
          DrawItem item;
          item.kind = DrawItem::Kind::Text;
          CentredCorners(m, {0.6f * text.fontSize * extent.x, text.fontSize * extent.y}, yDown,
                         false, item.corners);
          item.color = text.color;
          item.text = text.text;
          item.fontSize = text.fontSize * AxisPixels(m, {0, 1});
          emit(std::move(item), text.order);
          break;
        }
        case Kind::Image: {
          const auto& image = static_cast<const UiImage&>(b);
          DrawItem item;
          if (rect) {
            RectCorners(m, rect->size, rect->pivot, yDown, item.corners);
          } else if (const SpriteAsset* s = image.sprite.Get()) {
            const Vec2 size =
                yDown ? Vec2{static_cast<float>(s->width), static_cast<float>(s->height)}
                      : s->WorldSize();
            CentredCorners(m, size, yDown, false, item.corners);
          } else {
            break;
          }
          if (out.wantHits && image.blocksPointer)
            out.groups[group].hits.push_back(
                {nullptr, {item.corners[0], item.corners[1], item.corners[2], item.corners[3]}});
          if (out.wantDraw) {
            item.color = image.color;
            if (button && !button->interactable) {
              const Color& d = button->disabledColor;
              item.color = {item.color.r * d.r, item.color.g * d.g, item.color.b * d.b,
                            item.color.a * d.a};
            }
            item.sprite = image.sprite.Shared();
            emit(std::move(item), 0);
          }
          break;
        }
        case Kind::Text: {
          if (!out.wantDraw) break;
          const auto& text = static_cast<const UiText&>(b);
          if (text.text.empty()) break;
          DrawItem item;
          item.kind = DrawItem::Kind::Text;
          float size = text.fontSize;
          if (rect) {
            RectCorners(m, rect->size, rect->pivot, yDown, item.corners);
            if (size <= 0) size = rect->size.y / 2;
          } else {
            CentredCorners(m, {0, 0}, yDown, false, item.corners);
          }
          item.color = text.color;
          item.text = text.text;
          item.fontSize = size * AxisPixels(m, {0, 1});
          emit(std::move(item), 0);
          break;
        }
        case Kind::Button: {
          if (!out.wantHits || !rect) break;
          Collected::Hit hit{static_cast<ScreenButton*>(owned.get()), {}};
          RectCorners(m, rect->size, rect->pivot, yDown, hit.corners);
          out.groups[group].hits.push_back(hit);
          break;
        }
        default:
          break;
      }
    }
  }

  const auto& children = obj.Children();
  for (size_t i = 0; i < children.size(); ++i) Visit(*children[i], world, group, out);
}

// The canvases' groups from the back: by sortOrder, then in the order the walk met them.
std::vector<int> UiSystem::GroupsBackToFront(const Collected& c) {
  std::vector<int> order(c.groups.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
  std::stable_sort(order.begin(), order.end(),
                   [&](int a, int b) { return c.groups[a].sortOrder < c.groups[b].sortOrder; });
  return order;
}

ScreenButton* UiSystem::TopTarget(Collected& c, Vec2 screen) const {
  const std::vector<int> order = GroupsBackToFront(c);
  for (auto g = order.rbegin(); g != order.rend(); ++g) {
    const auto& hits = c.groups[*g].hits;
    for (auto h = hits.rbegin(); h != hits.rend(); ++h) {
      if (QuadContains(h->corners, screen)) return h->button;
    }
  }
  return nullptr;
}

ScreenButton* UiSystem::ButtonAt(Vec2 screen) {
  Collected c;
  Collect(c, false, true);
  return TopTarget(c, screen);
}

std::vector<DrawRank> UiSystem::DrawRanks(const std::vector<const SceneObject*>& objects) {
  Collected c;
  c.rankOf = &objects;
  c.ranks.assign(objects.size(), {-2, 0});
  Collect(c, false, false);

  const std::vector<int> byDrawing = GroupsBackToFront(c);
  std::vector<int> layerOf(c.groups.size());
  for (size_t i = 0; i < byDrawing.size(); ++i) layerOf[byDrawing[i]] = static_cast<int>(i) + 1;

  std::vector<DrawRank> out(objects.size());
  for (size_t k = 0; k < objects.size(); ++k) {
    const auto [group, index] = c.ranks[k];
    if (group == -2) continue;
    out[k].index = index;
    if (group >= 0) {
      out[k].layer = layerOf[group];
    } else {
      out[k].layer = 0;
      const SpriteView* view = objects[k]->GetBehaviour<SpriteView>();
      out[k].order = view ? view->order : 0;
    }
  }
  return out;
}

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

void UiSystem::RunStep(FrameStep step, FrameContext& frame) {
  if (step == FrameStep::Input)
    HandleInput(*frame.pointer);
  else if (step == FrameStep::Draw)
    *frame.drawList = BuildDrawList();
}

DrawList UiSystem::BuildDrawList() {
  Collected c;
  Collect(c, true, false);

  DrawList list;
  const ScreenSize s = scene_.GetPlatform().GetScreenSize();
  list.width = s.width;
  list.height = s.height;
  if (const Camera* cam = Camera::Main(scene_)) list.clear = cam->background;

  list.items.reserve(std::max(lastItemCount_, c.world.size()));
  std::stable_sort(c.worldOrder.begin(), c.worldOrder.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  for (const auto& [order, index] : c.worldOrder) list.items.push_back(std::move(c.world[index]));

  for (int g : GroupsBackToFront(c))
    for (auto& item : c.groups[g].items) list.items.push_back(std::move(item));
  lastItemCount_ = list.items.size();
  return list;
}

}  // namespace hk
