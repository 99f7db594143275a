// A gimmick with a table of accepted items.
#include "stage/GimmickSet.hpp"

namespace hk {

bool GimmickSet::OnTapCheck() {
  return false;
}

void GimmickSet::OnTap() {
  OnTapCheck();
}

bool GimmickSet::MouseRelease() {
  return false;
}

}  // namespace hk
