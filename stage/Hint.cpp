// The hint button per stage and the stage's hint marks.
#include "stage/Hint.hpp"

#include "core/GM.hpp"
#include "engine/scene/Scene.hpp"
#include "stage/HintObj.hpp"

namespace hk {

namespace {

// Looked up at each call: the marks belong to whichever stage is live now.
HintObj* StageHints(Scene& scene) {
  SceneObject* holder = scene.Find("HintObj");
  return holder ? holder->GetBehaviour<HintObj>() : nullptr;
}

}  // namespace

void Hint::StageHintSet() {
  hintButton->SetActive(true);
  const int stage = GM::Instance()->stageNum;
  for (int n : noHint)
    if (n == stage) hintButton->SetActive(false);
}

void Hint::HintButtonHide() {
  hintButton->SetActive(false);
}

void Hint::HintShow() {
  if (HintObj* hints = StageHints(GetScene())) hints->HintShow();
}

void Hint::HintHide() {
  if (HintObj* hints = StageHints(GetScene())) hints->HintHide();
}

}  // namespace hk
