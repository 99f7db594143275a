// A trap that fails the stage.
#include "stage/MissGimmick.hpp"

namespace hk {

bool MissGimmick::MouseRelease() {
  return false;
}

void MissGimmick::AnimeStart() {}

void MissGimmick::OnTap() {
  if (oneTapGimmick) AnimeStart();
}

}  // namespace hk
