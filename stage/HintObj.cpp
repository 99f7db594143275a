// The holder of a stage's hint marks.
#include "stage/HintObj.hpp"

namespace hk {

void HintObj::HintShow() {
  SetAll(true);
}

void HintObj::HintHide() {
  SetAll(false);
}

void HintObj::SetAll(bool on) {
  for (const auto& mark : hintObj)
    if (mark) mark->SetActive(on);
}

}  // namespace hk
