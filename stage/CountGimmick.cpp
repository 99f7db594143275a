// A place that needs several items: the spots and their master.
#include "stage/CountGimmick.hpp"

#include "core/GM.hpp"
#include "engine/scene/Scene.hpp"
#include "stage/HeldItem.hpp"
#include "stage/Item.hpp"

namespace hk {

void CountGimmick::OnTriggerEnter(HitBox& other) {
  if (SceneObject* held = HeldItemEntered(*this, other)) itemObj = held;
}

void CountGimmick::OnTriggerExit(HitBox& other) {
  if (HeldItemLeft(*this, other, itemObj.Get())) itemObj = nullptr;
}

bool CountGimmick::MouseRelease() {
  if (itemObj != gimmickItem) return false;
  SceneObject* parent = Object().Parent();
  CountGimmickMaster* master = parent ? parent->GetBehaviour<CountGimmickMaster>() : nullptr;
  if (!master) {
    // The validator refuses such content; played anyway, the spot refuses its item.
    if (!reported)
      GetScene().LogError(DebugName() + ": its parent has no CountGimmickMaster to count its " +
                          "item; the item is refused");
    reported = true;
    return false;
  }
  master->ItemOk();
  if (auto* box = GetBehaviour<HitBox>()) box->SetEnabled(false);
  return true;
}

void CountGimmickMaster::OnStart() {
  anime = GetBehaviour<AnimationPlayer>();
  missMesseage = MessageSequence::FindMiss(GetScene());
  clearMesseage = MessageSequence::FindClear(GetScene());
}

void CountGimmickMaster::ItemOk() {
  ++gimmickCount;
  // Only the item that makes them equal fires; later ones just count on.
  if (gimmickCount == gimmickItemCount) AnimeStart();
}

void CountGimmickMaster::AnimeStart() {
  for (const auto& obj : hideObj)
    if (obj) obj->SetActive(false);
  if (miss)
    Play(animeName);
  else if (clearGimmick)
    Play("Clear");
}

void CountGimmickMaster::Play(const std::string& state) {
  if (!anime) {
    // Blocking input with nothing to end the block would leave the stage stuck.
    GetScene().LogError(DebugName() + ": no AnimationPlayer to play \"" + state +
                        "\"; the stage cannot end");
    return;
  }
  anime->Play(state);
  GM::Instance()->notTap = true;
}

void CountGimmickMaster::AnimeEnd() {
  // Both can run when both are set; GameClear and GameOver free input.
  if (miss) MessageSequence::Miss(GetScene(), missMesseage, missNum);
  if (clearGimmick) MessageSequence::Clear(GetScene(), clearMesseage);
}

}  // namespace hk
