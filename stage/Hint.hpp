#pragma once
// Hint: the hint button per stage and the stage's hint marks.
#include <vector>

#include "engine/scene/Ref.hpp"
#include "engine/scene/SceneBehaviour.hpp"
#include "engine/scene/SceneObject.hpp"

namespace hk {

// Owns the in-stage hint button and shows or hides the current stage's hint marks.
class Hint : public SceneBehaviour {
  HK_BEHAVIOUR(Hint, SceneBehaviour)

 public:
  static void Describe(ClassBuilder<Hint>& c) {
    c.Doc("Offers the hint button per stage and shows the stage's hint marks")
        .Heading("----- ヒントを表示しないステージ -----")
        .Field("noHint", &Hint::noHint)
        .Field("hintButton", &Hint::hintButton)
        .Required();
  }

  std::vector<int> noHint;  // stage numbers (from 0) without the hint button
  Ref<SceneObject> hintButton;

  void StageHintSet();
  void HintButtonHide();
  void HintShow();
  void HintHide();
};

}  // namespace hk
