#pragma once
// AdMod: banner, interstitial and rewarded advertisements.
#include "core/SceneSingleton.hpp"

namespace hk {

// Owns the advertisements; its flags are build settings on the scene object.
class AdMod : public SceneSingleton<AdMod> {
  HK_BEHAVIOUR(AdMod, SceneSingleton<AdMod>)

 public:
  enum Kind { kSetUp = 0, kInterstitial = 1, kRewarded = 2 };

  static void Describe(ClassBuilder<AdMod>& c) {
    c.Doc("Banner, interstitial and rewarded advertisements")
        .Field("debug", &AdMod::debug)
        .Field("editorDbug", &AdMod::editorDbug);
  }

  bool debug = true;       // test advertisement units; also the game manager's debug keys
  bool editorDbug = true;  // no advertisements at all; the reward comes at once

  // False at once when the device is offline; otherwise shows the interstitial (1) or the
  // rewarded video (2) and is true, whether or not anything could be shown.
  bool ADCheck(int num);
  void ShowInterstitial();
  void ShowRewardedAd();

 protected:
  void OnStart() override;
};

}  // namespace hk
