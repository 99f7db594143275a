#pragma once
// NetCheck: hides the advertisement buttons while offline.
#include <vector>

#include "core/SceneSingleton.hpp"
#include "engine/scene/Ref.hpp"
#include "engine/scene/SceneObject.hpp"

namespace hk {

// Shows the buttons that lead to advertisements only while the network is reachable.
class NetCheck : public SceneSingleton<NetCheck> {
  HK_BEHAVIOUR(NetCheck, SceneSingleton<NetCheck>)

 public:
  static void Describe(ClassBuilder<NetCheck>& c) {
    c.Doc("Hides the advertisement buttons while offline")
        .Field("adButtons", &NetCheck::adButtons)
        .Field("startCheck", &NetCheck::startCheck)
        .Method("CheckNet", &NetCheck::CheckNet)
        .Method("CheckNet2", &NetCheck::CheckNet2);
  }

  std::vector<Ref<SceneObject>> adButtons;
  bool startCheck = false;  // the last check that changed it found the network

  // Online: the buttons show. Offline: they hide, startCheck as it was.
  void CheckNet();
  // Offline only: the buttons hide and startCheck clears.
  void CheckNet2();

 private:
  bool Online();
  void ShowButtons(bool on);
};

}  // namespace hk
