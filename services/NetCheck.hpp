#pragma once
// NetCheck: hides the advertisement buttons while offline.
#include "core/SceneSingleton.hpp"

namespace hk {

// Shows the buttons that lead to advertisements only while the network is reachable.
class NetCheck : public SceneSingleton<NetCheck> {
  HK_BEHAVIOUR(NetCheck, SceneSingleton<NetCheck>)

 public:
  static void Describe(ClassBuilder<NetCheck>& c) {
    c.Doc("Hides the advertisement buttons while offline");
  }
};

}  // namespace hk
