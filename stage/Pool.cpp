// The world pool, and the stock walk both pools share.
#include "stage/Pool.hpp"

#include "engine/base/EventLog.hpp"
#include "engine/scene/Scene.hpp"

namespace hk {

// Hands out a pool object's inactive children and makes another when all are in use. OnStart fills
// the stock and GetObject draws on it through Take, which PoolUI shares. The stock has no upper
// limit: with 20 children all active, the next request adds a 21st.
Ref<SceneObject> pool_stock::Take(SceneObject& pool, const ObjectTemplate& tpl, Vec3 pos,
                                  float rotation) {
  for (SceneObject* child : pool.Children()) {
    if (!child->IsAlive() || child->ActiveSelf()) continue;
    // Placed before it is switched on, so code that runs on activation finds it in position.
    child->SetPosition(pos);
    child->SetRotation(rotation);
    child->SetActive(true);
    return Ref<SceneObject>(child);
  }
  if (!tpl.Valid()) return {};
  Scene& scene = pool.GetScene();
  Ref<SceneObject> made = tpl.Instantiate(scene, pos, rotation, &pool);
  scene.Events().Emit("pool",
                      {{"obj", pool.Name()}, {"count", static_cast<int>(pool.Children().size())}});
  return made;
}

void Pool::OnStart() {
  pool = Ref<SceneObject>(&Object());
  if (!insObj.Valid()) return;
  for (int i = 0; i < insCount; ++i) {
    Ref<SceneObject> made = insObj.Instantiate(GetScene(), Object().Position(), 0, &Object());
    if (made) made->SetActive(false);
  }
}

Ref<SceneObject> Pool::GetObject(Vec3 pos, float rotation) {
  if (!pool) return {};
  return pool_stock::Take(*pool, insObj, pos, rotation);
}

}  // namespace hk
