#include "stage/MissGimmick.hpp"

namespace hk {

bool MissGimmick::MouseRelease() {
  return false;
}

void MissGimmick::AnimeStart() {}

}  // namespace hk
