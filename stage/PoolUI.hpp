#pragma once
// PoolUI: a pool of interface effects (the tap effect), reused instead of made per use.
#include "engine/base/Math.hpp"
#include "engine/reflect/ClassInfo.hpp"
#include "engine/scene/Ref.hpp"
#include "engine/scene/SceneBehaviour.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/scene/Template.hpp"

namespace hk {

// As Pool, for objects on an interface canvas; it keeps the made objects' authored local
// placement under itself.
class PoolUI : public SceneBehaviour {
  HK_BEHAVIOUR(PoolUI, SceneBehaviour)

 public:
  static void Describe(ClassBuilder<PoolUI>& c) {
    c.Doc("Interface effects made in advance, handed out and reused once they switch off")
        .Field("insObj", &PoolUI::insObj)
        .Required()
        .Field("insCount", &PoolUI::insCount);
  }

  // One object placed at pos (screen pixels on a ScreenPixels canvas) and shown.
  Ref<SceneObject> GetObject(Vec3 pos, float rotation);

  ObjectTemplate insObj;  // set in the content
  int insCount = 10;      // made on start

 protected:
  void OnStart() override;

 private:
  Ref<SceneObject> pool;
};

}  // namespace hk
