#pragma once
// CameraMove: fits the main camera to the screen, pans it between the two halves of a wide
// stage, keeps the pan arrows in step and shakes it.
#include <vector>

#include "engine/anim/Tween.hpp"
#include "engine/base/Math.hpp"
#include "engine/reflect/ClassInfo.hpp"
#include "engine/scene/Ref.hpp"
#include "engine/scene/SceneBehaviour.hpp"
#include "engine/scene/SceneObject.hpp"
#include "stage/Tut.hpp"

namespace hk {

class Camera;

// On the main camera's object, for the whole run. Pans between the left (x = 0) and the right
// (x = 6) half of a wide stage, blocking input while it moves; shows the arrow that leads to
// the other half.
class CameraMove : public SceneBehaviour {
  HK_BEHAVIOUR(CameraMove, SceneBehaviour)

 public:
  static constexpr float kLeftX = 0, kRightX = 6;
  static constexpr float kPanSeconds = 0.3f;
  static constexpr float kShakeSeconds = 0.4f;       // CameraShake
  static constexpr float kStageShakeSeconds = 0.6f;  // one pass of ShakeStage
  static constexpr float kShakeStrength = 0.2f;      // world units

  static void Describe(ClassBuilder<CameraMove>& c) {
    c.Doc(
         "Fits the main camera to the screen, pans it between the halves of a wide stage, "
         "shows the pan arrows and shakes it")
        .Field("buttons", &CameraMove::buttons)
        .Length(2)
        .Field("tut", &CameraMove::tut)
        .Field("defaultWidth", &CameraMove::defaultWidth)
        .Field("defaultHeight", &CameraMove::defaultHeight)
        .Method("Left", &CameraMove::Left)
        .Method("Right", &CameraMove::Right)
        .Method("CameraShake", &CameraMove::CameraShake)
        .Method("ShakeStage", &CameraMove::ShakeStage)
        .Method("ShakeStop", &CameraMove::ShakeStop)
        .State("left", &CameraMove::left);
  }

  // [0] "LeftArrow", shown on the right half; [1] "RightArrow", shown on the left half.
  std::vector<Ref<SceneObject>> buttons;
  Ref<Tut> tut;  // switched off for good at the first pan to the right
  // The design aspect ratio: every screen sees as much width as this one does.
  float defaultWidth = 9;
  float defaultHeight = 16;

  void Right();
  void Left();
  // One short shake that ends where it began; input stays free.
  void CameraShake();
  // Shakes without end, until ShakeStop or the next pan or shake.
  void ShakeStage();
  void ShakeStop();

  bool OnLeft() const { return left; }

  // The size that shows a screen of W x H pixels as much width as the design ratio shows at
  // size. Single precision, as the platforms compute it.
  static float FittedSize(float size, float width, float height, float designWidth,
                          float designHeight);

 protected:
  void OnStart() override;
  void OnUpdate() override;

 private:
  enum class Running { None, Pan, Shake, StageShake };

  void Fit();
  void Pan(float x, bool toLeft);
  void PanEnded(bool toLeft);
  void StartShake(Running kind);
  // Stops what runs; a single shake first puts the camera back where it began.
  void StopRunning();
  bool Panning() const { return running == Running::Pan && sequence.IsActive(); }
  void SetArrows(bool leftShown, bool rightShown);
  void LogView();
  Camera* OwnCamera();

  bool left = true;
  TweenSequence sequence;
  Running running = Running::None;
  // A shake asked for while a pan runs; it starts as the pan ends, so the pan always ends.
  Running pendingShake = Running::None;
  Vec3 shakeFrom{};  // where the single shake began
};

}  // namespace hk
