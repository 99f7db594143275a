#pragma once
// Pool: world objects made in advance and reused, so an effect is not made per use; and the
// stock-keeping it shares with PoolUI.
#include "engine/base/Math.hpp"
#include "engine/reflect/ClassInfo.hpp"
#include "engine/scene/Ref.hpp"
#include "engine/scene/SceneBehaviour.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/scene/Template.hpp"

namespace hk {

// A pool's stock is its object's children: inactive ones are free. A pooled object switches
// itself off when its effect is over.
namespace pool_stock {
// The first free child, placed and switched on; when none is free, a new last child, as
// instantiated (templates are authored active), logged {"ev":"pool"}.
Ref<SceneObject> Take(SceneObject& pool, const ObjectTemplate& tpl, Vec3 pos, float rotation);
}  // namespace pool_stock

class Pool : public SceneBehaviour {
  HK_BEHAVIOUR(Pool, SceneBehaviour)

 public:
  static void Describe(ClassBuilder<Pool>& c) {
    c.Doc("World objects made in advance, handed out and reused once they switch off")
        .Field("insObj", &Pool::insObj)
        .Required()
        .Field("insCount", &Pool::insCount);
  }

  // One object at pos with the rotation (degrees), switched on.
  Ref<SceneObject> GetObject(Vec3 pos, float rotation);

  ObjectTemplate insObj;  // set in the content
  int insCount = 20;      // made on start

 protected:
  void OnStart() override;

 private:
  Ref<SceneObject> pool;
};

}  // namespace hk
