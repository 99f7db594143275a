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
  // The player chose another stage than the one prepared.
  if (prepared_ != n && prepared_ != live_) Release(prepared_);
  prepared_ = -1;
  live_ = n;
  obj = stages[n].Instantiate(GetScene(), Object().Position(), 0);
  // A stage file that cannot be used has logged why, and no stage started.
  if (!obj) return;
  GetScene().Events().Emit("stage", {{"n", n}});
}

void StageSet::Des() {
  if (!obj) return;
  // A clear earned in it is recorded before it goes, even when its message was cut short.
  if (const Ref<GM> gm = GM::Instance()) gm->StageEnds(obj);
  GetScene().Destroy(obj.Get());
  // Only the live stage stays parsed: the next start of this one reads its file again.
  if (live_ != prepared_) Release(live_);
  live_ = -1;
}

void StageSet::Prepare(int n) {
  if (n < 0 || n >= static_cast<int>(stages.size()) || n == prepared_) return;
  if (prepared_ != live_) Release(prepared_);
  prepared_ = n;
  stages[n].Prepare(GetScene());
}

void StageSet::Release(int n) const {
  if (n >= 0 && n < static_cast<int>(stages.size())) stages[n].Release();
}

}  // namespace hk
