#pragma once
#include "core/SceneSingleton.hpp"

namespace hk {

// Owns the advertisements; its flags are build settings on the scene object.
class AdMod : public SceneSingleton<AdMod> {
  HK_BEHAVIOUR(AdMod, SceneSingleton<AdMod>)

 public:
  static void Describe(ClassBuilder<AdMod>& c) {
    c.Doc("Banner, interstitial and rewarded advertisements")
        .Field("debug", &AdMod::debug)
        .Field("editorDbug", &AdMod::editorDbug);
  }

  bool debug = true;       // test advertisement units; also the game manager's debug keys
  bool editorDbug = true;  // no advertisements at all; the reward comes at once
};

}  // namespace hk
