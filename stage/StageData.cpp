// A stage's camera settings and the endless shake of its moveObj.
#include "stage/StageData.hpp"

#include "core/GM.hpp"
#include "engine/scene/Scene.hpp"
#include "engine/view/Camera.hpp"
#include "stage/CameraMove.hpp"
#include "stage/Tut.hpp"

namespace hk {

// Applies a stage's settings as it starts: oneSide goes to GM, the shake begins if asked for, and
// st2Tut hands the tutorial mark to the main camera's CameraMove. ShakeStart and ShakeStop work on
// one shared sequence.
Ref<CameraMove> StageData::FindCameraMove(Scene& scene) {
  Camera* cam = Camera::Main(scene);
  return Ref<CameraMove>(cam ? cam->GetBehaviour<CameraMove>() : nullptr);
}

void StageData::OnStart() {
  cameraMove = FindCameraMove(GetScene());
  GM::Instance()->oneSide = oneSide;
  if (shake) ShakeStart();
  // The shake is already started by here, so a missing "Tut" or CameraMove costs only the
  // handover.
  if (!st2Tut) return;
  SceneObject* tutObj = GetScene().Find("Tut");
  Tut* tut = tutObj ? tutObj->GetBehaviour<Tut>() : nullptr;
  if (!tut) {
    GetScene().LogError(DebugName() + ": st2Tut is set but no live \"Tut\" with a Tut");
    return;
  }
  if (!cameraMove) {
    GetScene().LogError(DebugName() + ": st2Tut is set but the main camera has no CameraMove");
    return;
  }
  cameraMove->tut = tut;
}

void StageData::ShakeStart() {
  // Ends an earlier shake first, so that a repeated call does not run two on moveObj.
  sequence.Kill();
  if (!moveObj) {
    GetScene().LogError(DebugName() + ": ShakeStart has no moveObj to shake");
    return;
  }
  sequence = TweenSequence::Create(GetScene());
  sequence.Append(ShakePosition(moveObj, kShakeSeconds, kShakeStrength, 10, 90, false, true))
      .SetLoops(-1)
      .Play();
}

void StageData::ShakeStop() {
  sequence.Kill();
}

}  // namespace hk
