#include "stage/GimmickSet.hpp"

namespace hk {

bool GimmickSet::OnTapCheck() {
  return false;
}

bool GimmickSet::MouseRelease() {
  return false;
}

}  // namespace hk
