// A stage clip's clear: the pan to the right and the clear message.
#include "stage/Clear.hpp"

#include "engine/scene/Scene.hpp"
#include "stage/CameraMove.hpp"
#include "stage/StageData.hpp"

namespace hk {

void Clear::OnStart() {
  cameraMove = StageData::FindCameraMove(GetScene());
  clearMesseage = MessageSequence::FindClear(GetScene());
}

void Clear::CameraMoveRight() {
  if (!cameraMove) {
    GetScene().LogError(DebugName() + ": the main camera has no CameraMove to pan");
    return;
  }
  cameraMove->Right();
}

void Clear::ClearAnimeEnd() {
  MessageSequence::Clear(GetScene(), clearMesseage);
}

}  // namespace hk
