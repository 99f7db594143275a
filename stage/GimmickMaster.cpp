// Counting gimmick steps towards a stage's end.
#include "stage/GimmickMaster.hpp"

#include "core/GM.hpp"
#include "engine/scene/Scene.hpp"
#include "stage/MessageSequence.hpp"

namespace hk {

void GimmickMaster::OnStart() {
  missMesseage = MessageSequence::FindMiss(GetScene());
  clearMesseage = MessageSequence::FindClear(GetScene());
  anime = GetBehaviour<AnimationPlayer>();
}

void GimmickMaster::GimmickComp() {
  ++count;
  // Only the step that makes them equal fires; later ones just count on.
  if (count != gimmickCount) return;
  for (const auto& obj : hideObj)
    if (obj) obj->SetActive(false);
  if (!anime) return;
  anime->Play(animeName);
  GM::Instance()->notTap = true;
}

void GimmickMaster::AnimeEnd() {
  MessageSequence::AtClipEnd(GetScene(), clear, miss, clearMesseage, missMesseage, missNum);
}

}  // namespace hk
