// The gimmick with a table of rows: the row search, firing a row, and its clip events.
#include "stage/GimmickSet.hpp"

#include "core/GM.hpp"
#include "engine/scene/Scene.hpp"
#include "engine/view/Camera.hpp"
#include "stage/CameraMove.hpp"
#include "stage/HeldItem.hpp"
#include "stage/Hint.hpp"
#include "stage/Inventory.hpp"
#include "stage/Item.hpp"

namespace hk {

namespace {

void HideHints() {
  if (const auto& hint = GM::Instance()->hint) hint->HintHide();
}

void SetAll(const std::vector<Ref<SceneObject>>& objs, bool on) {
  for (const auto& obj : objs)
    if (obj) obj->SetActive(on);
}

}  // namespace

void GimmickSet::OnStart() {
  inventory = Inventory::Find(GetScene());
  anime = GetBehaviour<AnimationPlayer>();
  missMesseage = MessageSequence::FindMiss(GetScene());
  clearMesseage = MessageSequence::FindClear(GetScene());
  if (Camera* cam = Camera::Main(GetScene())) cameraMove = cam->Object().GetBehaviour<CameraMove>();
}

void GimmickSet::OnTriggerEnter(HitBox& other) {
  if (SceneObject* held = HeldItemEntered(*this, other)) itemObj = held;
}

void GimmickSet::OnTriggerExit(HitBox& other) {
  if (HeldItemLeft(*this, other, itemObj.Get())) itemObj = nullptr;
}

bool GimmickSet::OnTapCheck() {
  // On a tap nothing hovers over the set, so the first row without an item answers; a placed
  // item still inside the set selects its own row again.
  for (size_t i = 0; i < Gimmick.size(); ++i) {
    if (Gimmick[i].gimmickItem != itemObj) continue;
    gimmickNum = static_cast<int>(i);
    AnimeStart();
    return true;
  }
  return false;
}

bool GimmickSet::MouseRelease() {
  return OnTapCheck();
}

void GimmickSet::OnTap() {
  OnTapCheck();
}

GimmickStatus* GimmickSet::Row() {
  if (gimmickNum < 0 || gimmickNum >= static_cast<int>(Gimmick.size())) return nullptr;
  return &Gimmick[gimmickNum];
}

bool GimmickSet::HadItem(const GimmickStatus& r) {
  // An item goes only by being used up or replaced by its changeItem on pick-up: either
  // way the player had it.
  if (r.noHaveitem.Destroyed()) return true;
  const Item* item = r.noHaveitem->GetBehaviour<Item>();
  return item && item->haveItem;
}

void GimmickSet::Play(const std::string& state) {
  if (!anime) {
    GetScene().LogError(DebugName() + ": no AnimationPlayer of its own; \"" + state +
                        "\" cannot play");
    return;
  }
  anime->Play(state);
  GM::Instance()->notTap = true;
}

void GimmickSet::AnimeStart() {
  SetAll(hideObj, false);
  GimmickStatus* r = Row();
  if (!r) return;

  if (r->noHave) {
    if (!r->noHaveitem && !r->noHaveitem.Destroyed()) return;
    if (HadItem(*r)) {
      Play(kClearState);
    } else {
      Play(r->animeName);
      r->miss = true;
    }
    HideHints();
    return;
  }
  if (r->miss || r->clearGimmick) {
    Play(r->miss ? r->animeName : kClearState);
    HideHints();
    return;
  }
  if (r->colOff)
    if (auto* box = GetBehaviour<HitBox>()) box->SetEnabled(false);
  if (!anime) return;  // nothing to play, and nothing to wait for
  anime->Play(r->animeName);
  GM::Instance()->notTap = true;
}

void GimmickSet::AnimeEnd() {
  GimmickStatus* r = Row();
  if (!r) return;
  if (r->combi) {
    if (r->gimmickMaster)
      r->gimmickMaster->GimmickComp();
    else
      GetScene().LogError(DebugName() + ": row " + std::to_string(gimmickNum) +
                          " has combi set but no gimmickMaster to count it");
  }
  if (r->hideObjShow) SetAll(hideObj, true);
  if (r->miss) {
    MessageSequence::Miss(GetScene(), missMesseage, r->missNum);
    return;
  }
  GM::Instance()->notTap = false;
  if (r->animeEndDes) GetScene().Destroy(&Object());
}

void GimmickSet::ClearAnimeEnd() {
  MessageSequence::Clear(GetScene(), clearMesseage);
}

void GimmickSet::ItemChange() {
  const GimmickStatus* r = Row();
  if (!r || !r->changeItem) return;
  r->changeItem->SetActive(true);
  if (!inventory) inventory = Inventory::Find(GetScene());
  inventory->GetItem(r->changeItem);
}

void GimmickSet::ItemIns() {
  const GimmickStatus* r = Row();
  if (r && r->itemPrefab) r->itemPrefab->SetActive(true);
}

void GimmickSet::Shake() {
  if (!cameraMove) {
    GetScene().LogError(DebugName() + ": the main camera has no CameraMove to shake");
    return;
  }
  cameraMove->CameraShake();
}

}  // namespace hk
