// The game manager's input: taps, tap effects, the item drag and its drop.
#include "core/GM.hpp"

#include "audio/SoundManager.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/scene/Scene.hpp"
#include "engine/view/Camera.hpp"
#include "save/SaveData.hpp"
#include "screens/ClearUI.hpp"
#include "screens/MissUI.hpp"
#include "screens/OPAnime.hpp"
#include "screens/StageSelect.hpp"
#include "screens/StageSet.hpp"
#include "screens/UIManager.hpp"
#include "services/AdMod.hpp"
#include "services/Review.hpp"
#include "stage/CameraMove.hpp"
#include "stage/Hint.hpp"
#include "stage/Inventory.hpp"
#include "stage/Item.hpp"
#include "stage/PoolUI.hpp"
#include "stage/TargetKinds.hpp"
#include "stage/Targets.hpp"

namespace hk {

// Required() marks the field named just before it, so the order of the chain matters. The required
// cameraMove and inventory are used below without a null check, while logo and tapEffect, which
// are not required, are checked first.
void GM::Describe(ClassBuilder<GM>& c) {
  c.Doc("The game manager: play state, taps and item drag-and-drop, the game flow")
      .PlaysCue("Audio/BGM", "ドタバタ行進")
      .PlaysCue("Audio/BGM", "Clear")
      .PlaysCue("Audio/SE", "Enter")
      .Field("oPAnime", &GM::oPAnime)
      .Required()
      .Field("hint", &GM::hint)
      .Required()
      .Field("logo", &GM::logo)
      .Field("cameraMove", &GM::cameraMove)
      .Required()
      .Field("inventory", &GM::inventory)
      .Required()
      .Field("stageSet", &GM::stageSet)
      .Required()
      .Field("stageSelect", &GM::stageSelect)
      .Required()
      .Field("clearUI", &GM::clearUI)
      .Required()
      .Field("missUI", &GM::missUI)
      .Required()
      .Field("review", &GM::review)
      .Required()
      .Heading("----- 変数 -----")
      .Field("stageNum", &GM::stageNum)
      .Field("oneSide", &GM::oneSide)
      .Field("notTap", &GM::notTap)
      .Field("missNum", &GM::missNum)
      .Field("hintshow", &GM::hintshow)
      .Field("stageMiss", &GM::stageMiss)
      .Heading("----- エフェクト -----")
      .Field("tapEffect", &GM::tapEffect)
      .Field("stageStartUI", &GM::stageStartUI)
      .Required()
      .Field("gimmick", &GM::gimmick)
      .Field("CompObj", &GM::CompObj)
      .Required()
      .Field("NotNetUI", &GM::NotNetUI)
      .Required()
      .Method("Title", &GM::Title)
      .Method("StageSelect", &GM::StageSelect)
      .Method("TitleBack", &GM::TitleBack)
      .Method("StageButtonSelect", &GM::StageButtonSelect)
      .Method("StageStart", &GM::StageStart)
      .Method("MissSet", &GM::MissSet)
      .Method("NextButton", &GM::NextButton)
      .Method("RetryButton", &GM::RetryButton)
      .Method("HintUIShow", &GM::HintUIShow)
      .Method("HintClose", &GM::HintClose)
      .Method("HintAdShow", &GM::HintAdShow)
      .Method("RewardEarned", &GM::RewardEarned)
      .Method("HintHide", &GM::HintHide)
      .Method("OptionShow", &GM::OptionShow)
      .Method("OptionClose", &GM::OptionClose);
}

void GM::OnStart() {
  // Without an object of this name tapEffect keeps the value it had; with one that lacks a PoolUI
  // it becomes null, and Press then shows no effect.
  if (SceneObject* pool = GetScene().Find("TapEffectUI")) tapEffect = pool->GetBehaviour<PoolUI>();
  SoundManager::Instance()->PlayBgm("ドタバタ行進");
  GetScene().SetTargetFrameRate(kFrameRate);
  if (logo) logo->SetActive(true);
  UIManager::Instance()->TitleShow();
}

// Keeps each object in the list at most once, so that a single GImmickOut is enough to take it
// out. The order of arrival is kept, and OfferToGimmick asks in that order.
void GM::GimmickIn(const Ref<SceneObject>& obj) {
  for (const auto& entry : gimmick)
    if (entry == obj) return;
  gimmick.push_back(obj);
}

void GM::GImmickOut(const Ref<SceneObject>& obj) {
  for (auto it = gimmick.begin(); it != gimmick.end(); ++it) {
    if (*it == obj) {
      // Erasing invalidates the iterator, so the loop must end here; as GimmickIn admits no
      // duplicates, there is nothing more to find. An object not in the list changes nothing.
      gimmick.erase(it);
      return;
    }
  }
}

// The debug buttons work even while notTap blocks play. A press that sets itemHave takes effect
// here on the next frame, when Drag replaces Press until Release clears the flag.
void GM::OnUpdate() {
  const PointerState& pointer = GetScene().Pointer();
  DebugKeys(pointer);
  if (notTap) return;
  if (itemHave) {
    Drag(pointer);
    return;  // no tap while an item is held
  }
  if (pointer.pressed) Press(pointer);
}

void GM::DebugKeys(const PointerState& pointer) {
  const Ref<AdMod> ad = AdMod::Instance();
  if (!ad || !ad->debug) return;
  if (pointer.secondaryHeld) {
    // Forgets the completion, every frame the button is held.
    SaveData& save = SaveData::Instance();
    save.clear = false;
    save.Save();
  }
  if (pointer.middleHeld && logo) logo->SetActive(false);
}

void GM::Drag(const PointerState& pointer) {
  // haveObj turns null if the item is destroyed during the drag. The release below is handled all
  // the same, or itemHave would stay set and block every tap.
  if (pointer.held && haveObj) {
    if (const Camera* cam = Camera::Main(GetScene()))
      haveObj->SetPosition(
          cam->ScreenToWorldPoint({pointer.position.x, pointer.position.y, kDragDepth}));
  }
  if (pointer.released) Release();
}

// Ends the drag. With no gimmick in the list the item goes back to the inventory; otherwise the
// answer of OfferToGimmick decides. Both drag fields are cleared on every path.
void GM::Release() {
  // An item destroyed while held has nothing left to drop.
  const Ref<Item> item(haveObj ? haveObj->GetBehaviour<Item>() : nullptr);
  if (item) {
    // In the branch below, taken tests whether there was an answer at all, and *taken is the
    // answer itself. The item is checked again because the gimmick's reaction may have destroyed
    // it.
    if (gimmick.empty()) {
      item->InventoryBack();
    } else if (const std::optional<bool> taken = OfferToGimmick(); taken && item) {
      // Over no gimmick kind at all, the item stays where it was let go.
      if (*taken)
        item->ItemSet();
      else
        item->InventoryBack();
    }
  }
  haveObj = nullptr;
  itemHave = false;
}

// Gives true when a gimmick took the item, false when it refused, and no value when no entry is of
// a gimmick kind. The first entry of such a kind decides alone: if it refuses, a later one that
// might accept is not asked.
std::optional<bool> GM::OfferToGimmick() {
  for (const Ref<SceneObject>& entry : gimmick) {
    SceneObject* obj = entry.Get();
    // Entries whose object has been destroyed are passed over.
    if (!obj) continue;
    // An object tagged for a kind without that kind's behaviour refuses the item.
    if (const std::optional<DropTarget*> target = DropTargetOf(*obj))
      return *target && (*target)->MouseRelease();
  }
  return std::nullopt;
}

void GM::Press(const PointerState& pointer) {
  // Comes before the camera and hit tests, so a tap that hits nothing still shows its effect. The
  // effect gets the pointer's position as it is, while the ray below goes through the camera.
  if (tapEffect) tapEffect->GetObject({pointer.position.x, pointer.position.y, 0}, 0);
  const Camera* cam = Camera::Main(GetScene());
  if (!cam) return;
  const RayHit hit =
      Physics2D::Of(GetScene()).GetRayIntersection(cam->ScreenPointToRay(pointer.position));
  if (!hit) return;
  Dispatch(*hit.object);
}

void GM::Dispatch(SceneObject& hit) {
  // Each reaction may destroy what was hit, so the reference is checked again after it.
  const Ref<SceneObject> obj(&hit);
  // The arrow checks don't return, so an arrow that survives its own reaction is still tried as a
  // tap target or item. A tap target comes before the Item tag: an object that is both gets OnTap
  // and is not picked up.
  if (obj->Name() == "RightArrow") {
    SoundManager::Instance()->PlaySe("Enter");
    cameraMove->Right();
  }
  if (obj && obj->Name() == "LeftArrow") {
    SoundManager::Instance()->PlaySe("Enter");
    cameraMove->Left();
  }
  if (!obj) return;
  if (TapTarget* target = TapTargetOf(*obj))
    target->OnTap();
  else if (obj->CompareTag("Item"))
    TapItem(*obj);
}

// An item takes one tap to collect and a later press to drag; haveItem tells the two apart. An
// object tagged Item without the behaviour is ignored.
void GM::TapItem(SceneObject& obj) {
  Item* item = obj.GetBehaviour<Item>();
  if (!item) return;
  if (item->haveItem) {
    // Already in a slot: the drag starts with the next frame.
    itemHave = true;
    haveObj = &obj;
    return;
  }
  item->HideObj();
  item->ChangeSprite();
  item->ScaleChange();
  item->ChangeRot();
  // Any replacement goes into the inventory instead of the tapped object; a null reference means
  // the tapped one is stored itself.
  const Ref<SceneObject> replacement = item->ChangeObj();
  inventory->GetItem(replacement ? replacement : Ref<SceneObject>(&obj));
}

}  // namespace hk
