#include "stage/CameraMove.hpp"

namespace hk {

void CameraMove::Right() {}

void CameraMove::Left() {}

}  // namespace hk
