// The inventory: slots, the got-item popup, the full notice.
#include "stage/Inventory.hpp"

#include <algorithm>

#include "audio/SoundManager.hpp"
#include "core/GM.hpp"
#include "engine/anim/Tween.hpp"
#include "engine/scene/Scene.hpp"
#include "engine/view/Sprite.hpp"
#include "stage/Item.hpp"

namespace hk {

namespace {
// Puts picked-up items into fixed slots and announces the result with a timed popup. GetItem
// blocks input, then either shows the full notice or has Store fill the lowest empty slot; both
// ways end in Pop, whose closing callback frees input again.
constexpr float kPopIn = 0.2f;
constexpr float kPopStay = 1.0f;
constexpr float kPopOut = 0.2f;
}  // namespace

Ref<Inventory> Inventory::Find(Scene& scene) {
  SceneObject* panel = scene.Find("Inventory");
  return Ref<Inventory>(panel ? panel->GetBehaviour<Inventory>() : nullptr);
}

void Inventory::GetItem(const Ref<SceneObject>& obj) {
  GM::Instance()->notTap = true;
  const auto held = std::count_if(haveItem.begin(), haveItem.end(),
                                  [](const Ref<SceneObject>& r) { return !r.IsNone(); });
  // With all four slots filled, obj is neither marked as held nor moved.
  if (held == kSlots) {
    SoundManager::Instance()->PlaySe("Cancel");
    Pop(notHave);
    return;
  }
  SoundManager::Instance()->PlaySe("Item");
  if (SceneObject* o = obj.Get()) Store(*o);
  Pop(itemGetUI);
}

void Inventory::Store(SceneObject& obj) {
  Item* item = obj.GetBehaviour<Item>();
  if (item) item->haveItem = true;
  if (const auto* view = obj.GetBehaviour<SpriteView>(); view && getItemImage) {
    getItemImage->sprite = view->sprite;
    getItemImage->color = view->color;
  }
  for (size_t j = 0; j < haveItem.size(); ++j) {
    if (!haveItem[j].IsNone()) continue;
    haveItem[j] = &obj;
    // With slots 0 and 2 filled, j stops at 1 and inventoryNum becomes 1, an index Des can take.
    if (item) item->inventoryNum = static_cast<int>(j);
    // Without an anchor the slot still holds the item, which keeps its place.
    if (j < pos.size() && pos[j]) {
      obj.SetParent(pos[j].Get(), true);
      obj.SetLocalPosition({0, 0, 0});
    }
    return;
  }
}

void Inventory::Pop(const Ref<UiRect>& panel) {
  // Without its panel the popup still takes its time, so the input block always ends.
  auto step = [&panel](TweenSequence& seq, Vec3 to, float seconds) {
    if (panel)
      seq.Append(Scale(panel, to, seconds));
    else
      seq.AppendInterval(seconds);
  };
  TweenSequence seq = TweenSequence::Create(GetScene());
  step(seq, {1, 1, 1}, kPopIn);
  seq.AppendInterval(kPopStay);
  step(seq, {0, 0, 0}, kPopOut);
  // Runs after 0.2 + 1.0 + 0.2 = 1.4 seconds, when Pop has long returned, so seq is captured by
  // value.
  seq.AppendCallback([seq] {
       GM::Instance()->notTap = false;
       seq.Kill();
     })
      .Play();
}

// Empties the slot without destroying the object, unlike InventoryInit; a num outside the slots is
// ignored.
void Inventory::Des(int num) {
  if (num >= 0 && num < static_cast<int>(haveItem.size())) haveItem[num] = nullptr;
}

void Inventory::InventoryInit() {
  for (auto& slot : haveItem) {
    if (slot.IsNone()) continue;
    GetScene().Destroy(slot.Get());
    slot = nullptr;
  }
}

}  // namespace hk
