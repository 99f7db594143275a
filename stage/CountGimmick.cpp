// A place that needs several items.
#include "stage/CountGimmick.hpp"

namespace hk {

bool CountGimmick::MouseRelease() {
  return false;
}

}  // namespace hk
