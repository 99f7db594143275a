#pragma once
// PoolUI: a pool of interface effects, reused instead of made per use.
#include "engine/reflect/ClassInfo.hpp"
#include "engine/base/Math.hpp"
#include "engine/scene/Ref.hpp"
#include "engine/scene/SceneBehaviour.hpp"
#include "engine/scene/SceneObject.hpp"

namespace hk {

class PoolUI : public SceneBehaviour {
  HK_BEHAVIOUR(PoolUI, SceneBehaviour)

 public:
  static void Describe(ClassBuilder<PoolUI>& c) {
    c.Doc("A pool of interface effects, reused instead of made per use");
  }

  // One object placed at pos (screen pixels on an overlay) and shown.
  Ref<SceneObject> GetObject(Vec3 pos, float rotation);
};

}  // namespace hk
