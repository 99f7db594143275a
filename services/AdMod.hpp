#pragma once
// AdMod: banner, interstitial and rewarded advertisements.
#include <memory>
#include <string>

#include "core/SceneSingleton.hpp"
#include "engine/platform/Ads.hpp"

namespace hk {

// Owns the advertisements; its flags and unit identifiers are build settings on the scene
// object.
class AdMod : public SceneSingleton<AdMod> {
  HK_BEHAVIOUR(AdMod, SceneSingleton<AdMod>)

 public:
  enum Kind { kSetUp = 0, kInterstitial = 1, kRewarded = 2 };

  static void Describe(ClassBuilder<AdMod>& c) {
    c.Doc("Banner, interstitial and rewarded advertisements")
        .Field("debug", &AdMod::debug)
        .Field("editorDbug", &AdMod::editorDbug)
        .Field("bannerId", &AdMod::bannerId)
        .Field("interId", &AdMod::interId)
        .Field("videoId", &AdMod::videoId)
        .Field("testBannerId", &AdMod::testBannerId)
        .Field("testInterId", &AdMod::testInterId)
        .Field("testVideoId", &AdMod::testVideoId);
  }

  bool debug = true;       // test advertisement units; also the game manager's debug keys
  bool editorDbug = true;  // no advertisements at all; the reward comes at once
  std::string bannerId = "hitokoma-banner";
  std::string interId = "hitokoma-interstitial";
  std::string videoId = "hitokoma-rewarded";
  // The service's own test units, used while debug is set.
  std::string testBannerId = "test-banner";
  std::string testInterId = "test-interstitial";
  std::string testVideoId = "test-rewarded";

  // False at once when the device is offline; otherwise shows the interstitial (1) or the
  // rewarded video (2) and is true, whether or not anything could be shown.
  bool ADCheck(int num);
  void ShowInterstitial();
  void ShowRewardedAd();

 protected:
  void OnStart() override;

 private:
  void RequestBanner();
  void RequestInterstitial();
  void CreateAndLoadRewardedAd();
  // The handlers that act; the service may raise them on its own thread, so they are
  // handed to the main loop.
  void HandleInterstitialClosed();
  void HandleRewardedAdClosed();
  void HandleUserEarnedReward();
  std::function<void()> OnMainLoop(void (AdMod::*handler)());
  AdService& Service();

  std::shared_ptr<Ad> bannerView;
  std::shared_ptr<Ad> interstitial;
  std::shared_ptr<Ad> rewardedAd;
};

}  // namespace hk
