// A pool of interface effects.
#include "stage/PoolUI.hpp"

namespace hk {

Ref<SceneObject> PoolUI::GetObject(Vec3 /*pos*/, float /*rotation*/) {
  return {};
}

}  // namespace hk
