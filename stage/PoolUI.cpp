// A pool of interface effects.
#include "stage/PoolUI.hpp"

#include "engine/scene/Scene.hpp"
#include "stage/Pool.hpp"

namespace hk {

// Fills a stock of inactive interface effects under its own object and leaves handing them out to
// pool_stock::Take.
void PoolUI::OnStart() {
  pool = Ref<SceneObject>(&Object());
  if (!insObj.Valid()) return;
  for (int i = 0; i < insCount; ++i) {
    Ref<SceneObject> made = insObj.Instantiate(GetScene(), Object().Position(), 0);
    // A copy that could not be made is skipped, so the stock may start below insCount.
    if (!made) continue;
    made->SetParent(&Object(), false);
    made->SetActive(false);
  }
}

Ref<SceneObject> PoolUI::GetObject(Vec3 pos, float rotation) {
  if (!pool) return {};
  return pool_stock::Take(*pool, insObj, pos, rotation);
}

}  // namespace hk
