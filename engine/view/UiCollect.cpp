// The walk over the live scene that collects what the interface pass draws and where buttons
// take presses, in the drawing order Ui.hpp describes; the draw list, the button under a point
// and the draw ranks are read from it.
#include <algorithm>
#include <cstdint>
#include <utility>

#include "engine/reflect/ClassInfo.hpp"
#include "engine/scene/Scene.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/view/Ui.hpp"
#include "engine/view/UiGeometry.hpp"

namespace hk {

using namespace ui_geometry;

// Walks the live scene depth first, parents before children, and turns each object's behaviours
// into draw items and press areas. Collect sets the shared state up. For each object, Visit then
// scans for its group, rect and button, notes its rank, works out its transform and, unless its
// canvas is hidden, draws it. The Add methods hand finished items to Emit, which files them under
// a canvas group or the world. ButtonAt, DrawRanks and BuildDrawList each run their own walk into
// a fresh Collected and read the result once it is complete.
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
  enum class Kind : std::uint8_t { Other, Sprite, WorldText, Canvas, Rect, Image, Text, Button };
  // What an object's behaviours make of it before anything draws: the group it draws in (-1:
  // the world), and the rect and button its images and texts go by.
  struct Scan {
    int group = -1;
    const UiRect* rect = nullptr;
    const ScreenButton* button = nullptr;
  };
  // Where an object draws: into its group or the world, through m to screen pixels.
  struct Place {
    int group = -1;
    bool hidden = false;
    bool yDown = false;
    Affine2 m;
  };

  const UiSystem* ui = nullptr;
  // With both false, as in DrawRanks, objects are still scanned and numbered but no items or hits
  // are stored.
  bool wantDraw = false, wantHits = false;
  Vec2 px;
  Affine2 worldToScreen;
  std::vector<DrawItem> world;
  // Sorting these small pairs leaves the items themselves where they are.
  std::vector<std::pair<int, std::uint32_t>> worldOrder;  // (order, index into world)
  std::vector<Group> groups;
  int orphanGroup = -1;
  // DrawRanks: the objects asked about, and for each the group it draws in (-1: the world,
  // -2: not reached) and its place in the walk.
  const std::vector<const SceneObject*>* rankOf = nullptr;
  // Parallel to rankOf, and sized before the walk because NoteRank writes by slot.
  std::vector<std::pair<int, std::uint32_t>> ranks;
  std::uint32_t walked = 0;

  Kind Classify(const SceneBehaviour& b) const;
  Scan ScanObject(const SceneObject& obj, const Affine2& world, int group);
  int OpenCanvas(const UiCanvas& canvas, const Affine2& world, int group);
  int OrphanGroup();
  void NoteRank(const SceneObject& obj, int group);
  Place PlaceOf(int group, const Affine2& world) const;
  void Draw(SceneObject& obj, const Scan& scan, const Place& at);
  void Emit(DrawItem&& item, int order, const Place& at);
  void AddSprite(const SpriteView& view, const Place& at);
  void AddWorldText(const WorldText& text, const Place& at);
  void AddImage(const UiImage& image, const Scan& scan, const Place& at);
  void AddText(const UiText& text, const UiRect* rect, const Place& at);
  void AddButtonHit(ScreenButton* button, const UiRect& rect, const Place& at);
};

// Classing by the static description is cheaper than a dynamic_cast per type per behaviour.
UiSystem::Collected::Kind UiSystem::Collected::Classify(const SceneBehaviour& b) const {
  // Goes from the behaviour's own class up through its bases, so a class derived from a known one
  // is classed as that one; the nearest match wins.
  for (const ClassInfo* i = &b.GetClassInfo(); i; i = i->base) {
    if (i == ui->infoSprite_) return Kind::Sprite;
    if (i == ui->infoWorldText_) return Kind::WorldText;
    if (i == ui->infoCanvas_) return Kind::Canvas;
    if (i == ui->infoRect_) return Kind::Rect;
    if (i == ui->infoImage_) return Kind::Image;
    if (i == ui->infoText_) return Kind::Text;
    if (i == ui->infoButton_) return Kind::Button;
  }
  return Kind::Other;
}

void UiSystem::Collect(Collected& out, bool wantDraw, bool wantHits) {
  out.ui = this;
  out.wantDraw = wantDraw;
  out.wantHits = wantHits;
  out.px = ScreenPixels(scene_.GetPlatform());
  // Without a main camera the view is 10 units high: a screen 1000 pixels high then gives 100
  // pixels per unit.
  out.worldToScreen = WorldToScreen(Camera::Main(scene_), out.px);
  const Affine2 identity;
  for (size_t i = 0; i < scene_.Roots().size(); ++i) Visit(*scene_.Roots()[i], identity, -1, out);
}

void UiSystem::Visit(SceneObject& obj, const Affine2& parentWorld, int group, Collected& out) {
  // Returning here drops the whole subtree, so objects below an inactive one take no number in the
  // walk either.
  if (!obj.IsAlive() || !obj.ActiveInHierarchy()) return;
  const Affine2 world = parentWorld * Affine2::TRS(obj.LocalPosition().xy(), obj.LocalRotation(),
                                                   obj.LocalScale().xy());
  const Collected::Scan scan = out.ScanObject(obj, world, group);
  // After the scan, so the rank holds the group the object really draws in, and before the hidden
  // test, so objects of a hidden canvas are ranked too.
  out.NoteRank(obj, scan.group);
  const Collected::Place at = out.PlaceOf(scan.group, world);
  if (!at.hidden) out.Draw(obj, scan, at);
  const auto& children = obj.Children();
  // Children get scan.group, not the group passed in: a canvas or orphan group that starts at this
  // object holds for everything below it, plain sprites included.
  for (size_t i = 0; i < children.size(); ++i) Visit(*children[i], world, scan.group, out);
}

// A canvas opens a group for the object and everything below it; an interface element with
// no canvas above it draws in the one orphan group.
UiSystem::Collected::Scan UiSystem::Collected::ScanObject(const SceneObject& obj,
                                                          const Affine2& world, int group) {
  Scan scan;
  scan.group = group;
  bool hasUi = false;
  for (const auto& b : obj.Behaviours()) {
    // Only dead behaviours are skipped, not disabled ones: a disabled canvas must still open its
    // group, which hides what is below, and a disabled rect still gives its box.
    if (!b->IsAlive()) continue;
    switch (Classify(*b)) {
      case Kind::Canvas:
        scan.group = OpenCanvas(static_cast<const UiCanvas&>(*b), world, scan.group);
        break;
      case Kind::Rect:
        // The first rect on an object wins; the button below follows the same rule.
        if (!scan.rect) scan.rect = static_cast<const UiRect*>(b.get());
        break;
      case Kind::Button:
        if (!scan.button) scan.button = static_cast<const ScreenButton*>(b.get());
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
  // Decided after the loop, so a canvas on the same object counts even when it stands after the
  // image or text. A rect alone does not bring an object into the orphan group.
  if (hasUi && scan.group < 0) scan.group = OrphanGroup();
  return scan;
}

int UiSystem::Collected::OpenCanvas(const UiCanvas& canvas, const Affine2& world, int group) {
  Group g;
  g.sortOrder = canvas.sortOrder;
  // Hiding passes down: an enabled canvas inside a hidden one stays hidden. The parent's sortOrder
  // is not passed down.
  g.hidden = !canvas.Enabled() || (group >= 0 && groups[group].hidden);
  g.yDown = IsScreenCanvas(&canvas);
  // PlaceOf multiplies this by an object's world transform. On a pixel canvas the inverse cancels
  // the canvas's own placement, leaving positions relative to it: with no rotation or scale, a
  // canvas at (400, 300) and a child at (410, 320) give (10, 20) pixels.
  g.toScreen = g.yDown ? world.Inverse() : worldToScreen;
  groups.push_back(std::move(g));
  // Groups are passed around by index because a later push_back may move them in memory.
  return static_cast<int>(groups.size()) - 1;
}

int UiSystem::Collected::OrphanGroup() {
  if (orphanGroup < 0) {
    // The defaults give it sortOrder 0 and y up, so it sorts among canvases of order 0 by when the
    // walk first needed it.
    Group g;
    g.toScreen = worldToScreen;
    orphanGroup = static_cast<int>(groups.size());
    groups.push_back(std::move(g));
  }
  return orphanGroup;
}

void UiSystem::Collected::NoteRank(const SceneObject& obj, int group) {
  if (!rankOf) return;
  // Each visited object takes a number, asked about or not, so the numbers compare across the walk
  // but may have gaps.
  const std::uint32_t index = walked++;
  // No early exit, so an object listed twice gets its rank in both slots.
  for (size_t k = 0; k < rankOf->size(); ++k)
    if ((*rankOf)[k] == &obj) ranks[k] = {group, index};
}

UiSystem::Collected::Place UiSystem::Collected::PlaceOf(int group, const Affine2& world) const {
  Place at;
  at.group = group;
  const bool inCanvas = group >= 0;
  at.hidden = inCanvas && groups[group].hidden;
  at.yDown = inCanvas && groups[group].yDown;
  at.m = (inCanvas ? groups[group].toScreen : worldToScreen) * world;
  return at;
}

void UiSystem::Collected::Draw(SceneObject& obj, const Scan& scan, const Place& at) {
  for (const auto& owned : obj.Behaviours()) {
    const SceneBehaviour& b = *owned;
    // Unlike the scan, drawing also skips disabled behaviours: a disabled image neither shows nor
    // blocks presses.
    if (!b.IsAlive() || !b.Enabled()) continue;
    switch (Classify(b)) {
      case Kind::Sprite:
        if (wantDraw) AddSprite(static_cast<const SpriteView&>(b), at);
        break;
      case Kind::WorldText:
        if (wantDraw) AddWorldText(static_cast<const WorldText&>(b), at);
        break;
      case Kind::Image:
        // Not guarded by wantDraw, since an image can give a draw item, a hit or both; AddImage
        // tests the flags itself.
        AddImage(static_cast<const UiImage&>(b), scan, at);
        break;
      case Kind::Text:
        if (wantDraw) AddText(static_cast<const UiText&>(b), scan.rect, at);
        break;
      case Kind::Button:
        if (wantHits && scan.rect)
          AddButtonHit(static_cast<ScreenButton*>(owned.get()), *scan.rect, at);
        break;
      default:
        break;
    }
  }
}

void UiSystem::Collected::Emit(DrawItem&& item, int order, const Place& at) {
  if (at.group >= 0) {
    // Inside a group the order value is ignored: items draw in the order the walk met them.
    groups[at.group].items.push_back(std::move(item));
  } else {
    // Read before the push, so the size is the index the item is about to take.
    worldOrder.emplace_back(order, static_cast<std::uint32_t>(world.size()));
    world.push_back(std::move(item));
  }
}

void UiSystem::Collected::AddSprite(const SpriteView& view, const Place& at) {
  // A view without a sprite still draws if it has a size.
  if (!view.sprite && view.size.x == 0 && view.size.y == 0) return;
  DrawItem item;
  CentredCorners(at.m, view.DrawSize(), at.yDown, view.flipX, item.corners);
  item.color = view.color;
  item.sprite = view.sprite.Shared();
  Emit(std::move(item), view.order, at);
}

void UiSystem::Collected::AddWorldText(const WorldText& text, const Place& at) {
  if (text.text.empty()) return;
  const Vec2 extent = TextExtent(text.text);
  DrawItem item;
  item.kind = DrawItem::Kind::Text;
  // Each character is taken as 0.6 of the font size wide: "abc\nde" at size 10 has extent (3, 2)
  // and gets a box of 18 by 20.
  CentredCorners(at.m, {0.6f * text.fontSize * extent.x, text.fontSize * extent.y}, at.yDown, false,
                 item.corners);
  item.color = text.color;
  item.text = text.text;
  // Scaled by the pixel length of the local y axis: size 2 at 100 pixels per unit becomes 200.
  item.fontSize = text.fontSize * AxisPixels(at.m, {0, 1});
  Emit(std::move(item), text.order, at);
}

// Over its rect, else its sprite's size; a blocking image also stops presses. An image always
// draws in a group (ScanObject).
void UiSystem::Collected::AddImage(const UiImage& image, const Scan& scan, const Place& at) {
  DrawItem item;
  if (scan.rect) {
    RectCorners(at.m, scan.rect->size, scan.rect->pivot, at.yDown, item.corners);
  } else if (const SpriteAsset* s = image.sprite.Get()) {
    // On a pixel canvas one sprite pixel is one local unit; elsewhere the sprite's world size
    // applies.
    const Vec2 size = at.yDown ? Vec2{static_cast<float>(s->width), static_cast<float>(s->height)}
                               : s->WorldSize();
    CentredCorners(at.m, size, at.yDown, false, item.corners);
  } else {
    return;
  }
  if (wantHits && image.blocksPointer)
    groups[at.group].hits.push_back(
        {nullptr, {item.corners[0], item.corners[1], item.corners[2], item.corners[3]}});
  if (!wantDraw) return;
  item.color = image.color;
  if (scan.button && !scan.button->interactable) {
    const Color& d = scan.button->disabledColor;
    // Multiplied channel by channel, alpha included: 0.5 under a disabled alpha of 0.5 gives 0.25.
    item.color = {item.color.r * d.r, item.color.g * d.g, item.color.b * d.b, item.color.a * d.a};
  }
  item.sprite = image.sprite.Shared();
  Emit(std::move(item), 0, at);
}

void UiSystem::Collected::AddText(const UiText& text, const UiRect* rect, const Place& at) {
  if (text.text.empty()) return;
  DrawItem item;
  item.kind = DrawItem::Kind::Text;
  float size = text.fontSize;
  if (rect) {
    RectCorners(at.m, rect->size, rect->pivot, at.yDown, item.corners);
    // A size of zero or less means half the rect's height: a rect 40 high gives 20.
    if (size <= 0) size = rect->size.y / 2;
  } else {
    // A box of no size puts all four corners on the object's origin, so their middle still marks
    // where the text goes.
    CentredCorners(at.m, {0, 0}, at.yDown, false, item.corners);
  }
  item.color = text.color;
  item.text = text.text;
  item.fontSize = size * AxisPixels(at.m, {0, 1});
  Emit(std::move(item), 0, at);
}

void UiSystem::Collected::AddButtonHit(ScreenButton* button, const UiRect& rect, const Place& at) {
  Hit hit{button, {}};
  RectCorners(at.m, rect.size, rect.pivot, at.yDown, hit.corners);
  // The group is never -1 here, because a live button makes ScanObject assign one.
  groups[at.group].hits.push_back(hit);
}

// The canvases' groups from the back: by sortOrder, then in the order the walk met them.
std::vector<int> UiSystem::GroupsBackToFront(const Collected& c) {
  std::vector<int> order(c.groups.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
  // Sorts indices, not groups: sortOrders 5, 0, 5 give 1, 0, 2.
  std::stable_sort(order.begin(), order.end(),
                   [&](int a, int b) { return c.groups[a].sortOrder < c.groups[b].sortOrder; });
  return order;
}

ScreenButton* UiSystem::TopTarget(Collected& c, Vec2 screen) const {
  const std::vector<int> order = GroupsBackToFront(c);
  for (auto g = order.rbegin(); g != order.rend(); ++g) {
    const auto& hits = c.groups[*g].hits;
    for (auto h = hits.rbegin(); h != hits.rend(); ++h) {
      // Searched from the front, the first quad holding the point ends the search. A blocking
      // image therefore returns null, just as a miss does, and hides the buttons behind it.
      if (QuadContains(h->corners, screen)) return h->button;
    }
  }
  return nullptr;
}

ScreenButton* UiSystem::ButtonAt(Vec2 screen) {
  Collected c;
  // Whether the button is interactable is not checked here, so one that is not can be returned
  // too.
  Collect(c, false, true);
  return TopTarget(c, screen);
}

std::vector<DrawRank> UiSystem::DrawRanks(const std::vector<const SceneObject*>& objects) {
  Collected c;
  c.rankOf = &objects;
  // Objects the walk never reaches keep -2.
  c.ranks.assign(objects.size(), {-2, 0});
  Collect(c, false, false);

  const std::vector<int> byDrawing = GroupsBackToFront(c);
  std::vector<int> layerOf(c.groups.size());
  // Turns the drawing order round into a layer per group, with 0 left for the world: order 1, 0, 2
  // gives layers 2, 1, 3.
  for (size_t i = 0; i < byDrawing.size(); ++i) layerOf[byDrawing[i]] = static_cast<int>(i) + 1;

  std::vector<DrawRank> out(objects.size());
  for (size_t k = 0; k < objects.size(); ++k) {
    const auto [group, index] = c.ranks[k];
    // Leaves the rank at its default values.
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

DrawList UiSystem::BuildDrawList() {
  Collected c;
  Collect(c, true, false);

  DrawList list;
  const ScreenSize s = scene_.GetPlatform().GetScreenSize();
  list.width = s.width;
  list.height = s.height;
  if (const Camera* cam = Camera::Main(scene_)) list.clear = cam->background;

  list.items.reserve(std::max(lastItemCount_, c.world.size()));
  // Compares the order only; the stable sort keeps walk order among equals.
  std::stable_sort(c.worldOrder.begin(), c.worldOrder.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  // Each index occurs once, so no item is moved from twice.
  for (const auto& [order, index] : c.worldOrder) list.items.push_back(std::move(c.world[index]));

  for (int g : GroupsBackToFront(c))
    for (auto& item : c.groups[g].items) list.items.push_back(std::move(item));
  // Immediate items go last, on top of every canvas, and are used up: the next list starts without
  // them.
  for (auto& item : immediate_) list.items.push_back(std::move(item));
  immediate_.clear();
  layoutY_ = 0;
  lastItemCount_ = list.items.size();
  return list;
}

}  // namespace hk
