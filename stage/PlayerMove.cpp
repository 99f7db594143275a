// The walking player: held on its pad it walks up; the goal clears, an enemy fails.
#include "stage/PlayerMove.hpp"

#include "audio/SoundManager.hpp"
#include "core/GM.hpp"
#include "engine/scene/Scene.hpp"
#include "engine/view/Camera.hpp"

namespace hk {

void PlayerMove::OnStart() {
  anime = GetBehaviour<AnimationPlayer>();
  missMesseage = MessageSequence::FindMiss(GetScene());
  clearMesseage = MessageSequence::FindClear(GetScene());
}

void PlayerMove::OnUpdate() {
  const PointerState& pointer = GetScene().Pointer();
  if (GM::Instance()->notTap || !pointer.held) return;
  const Camera* cam = Camera::Main(GetScene());
  if (!cam) return;
  const RayHit hit =
      Physics2D::Of(GetScene()).GetRayIntersection(cam->ScreenPointToRay(pointer.position));
  if (!hit || hit.object->Name() != kPadName) return;
  const float step = kSpeed * static_cast<float>(GetScene().DeltaTime());
  Object().SetPosition(Object().Position() + Vec3{0, step, 0});
}

void PlayerMove::OnTriggerEnter(HitBox& other) {
  SceneObject& obj = other.Object();
  // Both may hold for one object; the later request, "Clear", is the state that plays.
  if (obj.CompareTag("Enemy")) {
    GM::Instance()->notTap = true;
    PlayState("Miss");
  }
  if (obj.Name() == kGoalName) {
    GM::Instance()->notTap = true;
    if (stageData) stageData->ShakeStop();
    PlayState("Clear");
    SoundManager::Instance()->PlaySe("ドンドンパフパフ");
  }
}

void PlayerMove::PlayState(const char* state) {
  if (anime) {
    anime->Play(state);
    return;
  }
  GetScene().LogError(DebugName() + ": no AnimationPlayer on its object; \"" + state +
                      "\" cannot play");
}

void PlayerMove::AnimeEnd() {
  MessageSequence::Miss(GetScene(), missMesseage, missNum);
}

void PlayerMove::ClearAnimeEnd() {
  MessageSequence::Clear(GetScene(), clearMesseage);
}

}  // namespace hk
