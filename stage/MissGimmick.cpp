// A trap that fails the stage.
#include "stage/MissGimmick.hpp"

#include "core/GM.hpp"
#include "engine/scene/Scene.hpp"
#include "stage/HeldItem.hpp"
#include "stage/Hint.hpp"
#include "stage/Item.hpp"

namespace hk {

// Springs a trap along two paths that meet in AnimeStart: the trigger callbacks track the held
// item that MouseRelease compares with gimmickItem, while OnTap needs no item. AnimeStart records
// missNum and locks input, and the clip's end event then calls AnimeEnd.
void MissGimmick::OnStart() {
  anime = GetBehaviour<AnimationPlayer>();
  missMesseage = MessageSequence::FindMiss(GetScene());
}

void MissGimmick::OnTriggerEnter(HitBox& other) {
  if (SceneObject* held = HeldItemEntered(*this, other)) itemObj = held;
}

void MissGimmick::OnTriggerExit(HitBox& other) {
  if (HeldItemLeft(*this, other, itemObj.Get())) itemObj = nullptr;
}

bool MissGimmick::MouseRelease() {
  if (itemObj != gimmickItem) return false;
  AnimeStart();
  return true;
}

void MissGimmick::OnTap() {
  if (oneTapGimmick) AnimeStart();
}

void MissGimmick::AnimeStart() {
  GM& gm = *GM::Instance();
  if (gm.hint) gm.hint->HintHide();
  gm.missNum = missNum;
  for (const auto& obj : hideObj)
    if (obj) obj->SetActive(false);
  if (auto* box = GetBehaviour<HitBox>()) box->SetEnabled(false);
  // Without a player nothing plays, and input stays free.
  if (!anime) return;
  anime->Play("Gimmick");
  // Set only once the clip has been started, since its end leads on to the miss message; this
  // class never sets it back.
  gm.notTap = true;
}

void MissGimmick::AnimeEnd() {
  // AnimeStart already wrote missNum.
  MessageSequence::Miss(GetScene(), missMesseage);
}

}  // namespace hk
