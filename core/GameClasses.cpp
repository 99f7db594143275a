#include "core/GameClasses.hpp"

#include "engine/ClassInfo.hpp"

namespace hk {

void RegisterGameClasses() {
  [[maybe_unused]] auto& db = ClassDB::Instance();
}

}  // namespace hk
