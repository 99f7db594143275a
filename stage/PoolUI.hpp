#pragma once
#include "engine/ClassInfo.hpp"
#include "engine/Math.hpp"
#include "engine/Ref.hpp"
#include "engine/SceneBehaviour.hpp"
#include "engine/SceneObject.hpp"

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
