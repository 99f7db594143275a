// The tutorial animation holder.
#include "stage/Tut.hpp"

namespace hk {

void Tut::TutPlay(const std::string& name) {
  anime->Play(name);
}

}  // namespace hk
