#pragma once
// StageData: a stage's camera settings, read as the stage starts.
#include "engine/anim/Tween.hpp"
#include "engine/reflect/ClassInfo.hpp"
#include "engine/scene/Ref.hpp"
#include "engine/scene/SceneBehaviour.hpp"
#include "engine/scene/SceneObject.hpp"

namespace hk {

class CameraMove;
class Scene;

// In each stage: whether it is one screen wide (no pan arrows), whether moveObj shakes from
// the start, and whether the stage's "Tut" goes away at the first pan to the right.
class StageData : public SceneBehaviour {
  HK_BEHAVIOUR(StageData, SceneBehaviour)

 public:
  static constexpr float kShakeSeconds = 0.6f;  // one pass
  static constexpr float kShakeStrength = 0.2f;

  static void Describe(ClassBuilder<StageData>& c) {
    c.Doc(
         "A stage's camera settings: one screen wide, an object that shakes from the start, "
         "the tutorial mark the first pan to the right hides")
        .NeedsObject("Tut", "to hand it to the camera", "st2Tut")
        .Field("oneSide", &StageData::oneSide)
        .Field("shake", &StageData::shake)
        .Field("moveObj", &StageData::moveObj)
        .Field("st2Tut", &StageData::st2Tut)
        .KeepsOneScreen("oneSide")
        .Method("ShakeStart", &StageData::ShakeStart)
        .Method("ShakeStop", &StageData::ShakeStop);
  }

  // The main camera's CameraMove, or none.
  static Ref<CameraMove> FindCameraMove(Scene& scene);

  bool oneSide = false;      // both pan arrows stay hidden
  bool shake = false;        // moveObj shakes without end from the start
  Ref<SceneObject> moveObj;  // what ShakeStart shakes
  bool st2Tut = false;       // the "Tut" of the stage becomes the camera's tutorial mark

  void ShakeStart();
  // moveObj stays where the shake left it.
  void ShakeStop();

 protected:
  void OnStart() override;

 private:
  Ref<CameraMove> cameraMove;
  TweenSequence sequence;
};

}  // namespace hk
