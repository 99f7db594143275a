#pragma once
// HintObj: holds the stage's hint marks.
#include <vector>

#include "engine/scene/Ref.hpp"
#include "engine/scene/SceneBehaviour.hpp"
#include "engine/scene/SceneObject.hpp"

namespace hk {

// The hint marks of one stage (object "HintObj"); hidden until a hint is earned.
class HintObj : public SceneBehaviour {
  HK_BEHAVIOUR(HintObj, SceneBehaviour)

 public:
  static void Describe(ClassBuilder<HintObj>& c) {
    c.Doc("Holds the stage's hint marks").Field("hintObj", &HintObj::hintObj);
  }

  std::vector<Ref<SceneObject>> hintObj;

  void HintShow();
  void HintHide();

 protected:
  // Whatever was authored, a stage starts with its marks hidden.
  void OnStart() override { HintHide(); }

 private:
  void SetAll(bool on);
};

}  // namespace hk
