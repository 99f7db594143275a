// The stage catalogue: making the live stage and taking it down.
#include "screens/StageSet.hpp"

#include <string>

#include "core/GM.hpp"
#include "engine/scene/Scene.hpp"

namespace hk {

void StageSet::StageIns() {
  const int n = GM::Instance()->stageNum;
  if (n < 0 || n >= static_cast<int>(stages.size())) {
    // Only a script or a binding can ask for a stage past the catalogue.
    GetScene().LogError(DebugName() + ": no stage " + std::to_string(n) + " in a catalogue of " +
                        std::to_string(stages.size()));
    return;
  }
  obj = stages[n].Instantiate(GetScene(), Object().Position(), 0);
  GetScene().Events().Emit("stage", {{"n", n}});
}

void StageSet::Des() {
  if (!obj) return;
  // A clear earned in it is recorded before it goes, even when its message was cut short.
  if (const Ref<GM> gm = GM::Instance()) gm->StageEnds(obj);
  GetScene().Destroy(obj.Get());
}

}  // namespace hk
