// A thing that reacts after a number of taps.
#include "stage/TapGimmick.hpp"

#include "engine/scene/Scene.hpp"

namespace hk {

void TapGimmick::OnStart() {
  anime = GetBehaviour<AnimationPlayer>();
  clearMesseage = MessageSequence::FindClear(GetScene());
}

void TapGimmick::OnTap() {
  if (tapCount >= 1) Tap();
}

void TapGimmick::Tap() {
  if (end) return;
  --tapCount;
  // Compounds, and the last tap grows it too.
  if (bigObj) bigObj->SetLocalScale(bigObj->LocalScale() * kGrowth);
  if (tapCount > 0) return;
  for (const auto& obj : hideObj)
    if (obj) obj->SetActive(false);
  if (!anime) {
    GetScene().LogError(DebugName() + ": no AnimationPlayer to play \"Gimmick\"; the stage " +
                        "cannot end");
    return;
  }
  // Input stays free while it plays.
  anime->Play("Gimmick");
}

void TapGimmick::ClearEndAnime() {
  end = true;
  MessageSequence::Clear(GetScene(), clearMesseage);
}

}  // namespace hk
