#include "stage/TapGimmick.hpp"

namespace hk {

void TapGimmick::Tap() {}

}  // namespace hk
