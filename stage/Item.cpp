// Items: picked up, dragged back to their slot, used up.
#include "stage/Item.hpp"

#include "core/GM.hpp"
#include "engine/anim/Animation.hpp"
#include "engine/anim/Tween.hpp"
#include "engine/scene/Scene.hpp"
#include "screens/StageSet.hpp"
#include "stage/Inventory.hpp"
#include "stage/Tut.hpp"

namespace hk {

namespace {
constexpr double kReplacedLife = 0.2;  // seconds the tapped object outlives its replacement
constexpr float kGlideBack = 0.1f;

SceneObject* LiveStage() {
  const Ref<GM> gm = GM::Instance();
  return gm && gm->stageSet ? gm->stageSet->LiveStage().Get() : nullptr;
}

}  // namespace

void Item::OnStart() {
  inventory = Inventory::Find(GetScene());
}

void Item::HideObj() {
  for (const auto& obj : hideObj)
    if (obj) obj->SetActive(false);
}

void Item::ChangeSprite() {
  if (!changeSprite) return;
  if (auto* view = GetBehaviour<SpriteView>()) view->sprite = changeSprite;
}

void Item::ScaleChange() {
  if (scale == 0) return;
  Object().SetLocalScale(Vec3{1, 1, 1} * scale);
}

void Item::ChangeRot() {
  if (tutGimmick) {
    if (tut && tut->anime)
      tut->anime->Play(tutName);
    else
      GetScene().LogError(DebugName() + ": tutGimmick is set but tut has no player");
  }
  if (changeRot) Object().SetRotation(rot);
}

Ref<SceneObject> Item::ChangeObj() {
  if (!changeItem) return {};
  changeItem->SetActive(true);
  GetScene().Destroy(&Object(), kReplacedLife);
  return changeItem;
}

void Item::ItemSet() {
  // The panel may have been hidden when this item started.
  if (!inventory) inventory = Inventory::Find(GetScene());
  // A placed item that is used a second time left its slot long ago, and the slot may hold
  // another item by now.
  const auto& slots = inventory->haveItem;
  if (inventoryNum >= 0 && inventoryNum < static_cast<int>(slots.size()) &&
      slots[inventoryNum] == ObjectRef())
    inventory->Des(inventoryNum);
  // A placed item joins the live stage, so that it goes when the stage goes.
  Object().SetParent(LiveStage(), true);
  if (!setItem) GetScene().Destroy(&Object());
  if (!changeName.empty()) Object().SetName(changeName);
  if (changeTag) Object().SetTag("Untagged");
}

void Item::InventoryBack() {
  TweenSequence::Create(GetScene()).Append(LocalMove(ObjectRef(), {0, 0, 0}, kGlideBack)).Play();
}

}  // namespace hk
