#pragma once
// Clear: lets a stage's own clip pan the camera right and end the stage in a clear.
#include "engine/reflect/ClassInfo.hpp"
#include "engine/scene/Ref.hpp"
#include "engine/scene/SceneBehaviour.hpp"
#include "engine/scene/SceneObject.hpp"
#include "stage/MessageSequence.hpp"

namespace hk {

class CameraMove;

// On the parent of a clear Gimmick, beside the player of its "Gimmick" clip, whose events
// call these.
class Clear : public SceneBehaviour {
  HK_BEHAVIOUR(Clear, SceneBehaviour)

 public:
  static void Describe(ClassBuilder<Clear>& c) {
    c.Doc("Clip events of a stage's clear: pan the camera to the right, end in a clear")
        .NeedsObject(MessageSequence::kClearName, "to show the clear message")
        .PlaysCue("Audio/SE", "レベルアップ")
        .EndsInClear("ClearAnimeEnd")
        .Method("CameraMoveRight", &Clear::CameraMoveRight)
        .Method("ClearAnimeEnd", &Clear::ClearAnimeEnd);
  }

  void CameraMoveRight();
  void ClearAnimeEnd();

 protected:
  void OnStart() override;

 private:
  Ref<SceneObject> clearMesseage;
  Ref<CameraMove> cameraMove;
};

}  // namespace hk
