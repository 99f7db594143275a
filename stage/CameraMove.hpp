#pragma once
#include "engine/ClassInfo.hpp"
#include "engine/SceneBehaviour.hpp"

namespace hk {

class CameraMove : public SceneBehaviour {
  HK_BEHAVIOUR(CameraMove, SceneBehaviour)

 public:
  static void Describe(ClassBuilder<CameraMove>& c) {
    c.Doc("Pans the main camera between the two halves of a wide stage");
  }

  void Right();
  void Left();
};

}  // namespace hk
