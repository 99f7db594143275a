#include "screens/StageSet.hpp"

namespace hk {

void StageSet::Des() {}

}  // namespace hk
