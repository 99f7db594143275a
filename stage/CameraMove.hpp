#pragma once
// CameraMove: pans the main camera between the two halves of a wide stage.
#include "engine/anim/Tween.hpp"
#include "engine/reflect/ClassInfo.hpp"
#include "engine/scene/Ref.hpp"
#include "engine/scene/SceneBehaviour.hpp"
#include "stage/Tut.hpp"

namespace hk {

// Pans the main camera between the left (x = 0) and the right (x = 6) half of a wide stage;
// input is blocked while it pans.
class CameraMove : public SceneBehaviour {
  HK_BEHAVIOUR(CameraMove, SceneBehaviour)

 public:
  static constexpr float kLeftX = 0, kRightX = 6;
  static constexpr float kPanSeconds = 0.3f;

  static void Describe(ClassBuilder<CameraMove>& c) {
    c.Doc("Pans the main camera between the two halves of a wide stage")
        .Field("tut", &CameraMove::tut);
  }

  Ref<Tut> tut;  // switched off for good at the first pan to the right

  void Right();
  void Left();
  // One short shake of the camera that ends where it began; input is left alone.
  void CameraShake();
  bool OnLeft() const { return left; }

 private:
  void Pan(float x, bool toLeft);

  bool left = true;
  TweenSequence sequence;
};

}  // namespace hk
