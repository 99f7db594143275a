// A thing that reacts after a number of taps.
#include "stage/TapGimmick.hpp"

namespace hk {

void TapGimmick::Tap() {}

void TapGimmick::OnTap() {
  if (tapCount >= 1) Tap();
}

}  // namespace hk
