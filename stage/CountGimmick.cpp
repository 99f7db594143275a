#include "stage/CountGimmick.hpp"

namespace hk {

bool CountGimmick::MouseRelease() {
  return false;
}

}  // namespace hk
