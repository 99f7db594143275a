// A place that needs several items: the spots and their master.
#include "stage/CountGimmick.hpp"

#include "core/GM.hpp"
#include "engine/scene/Scene.hpp"
#include "stage/Item.hpp"

namespace hk {

void CountGimmick::OnTriggerEnter(HitBox& other) {
  SceneObject& obj = other.Object();
  if (!obj.CompareTag("Item")) return;
  // Only an item being dragged out of its slot; one lying in the stage is not offered.
  const Item* item = obj.GetBehaviour<Item>();
  if (!item || !item->haveItem) return;
  GM::Instance()->GimmickIn(ObjectRef());
  itemObj = &obj;
}

void CountGimmick::OnTriggerExit(HitBox& other) {
  if (!other.Object().CompareTag("Item")) return;
  itemObj = nullptr;
  GM::Instance()->GImmickOut(ObjectRef());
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
