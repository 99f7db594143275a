// Advertising: the set-up, the requests, the shows and the handed-over events.
#include "services/AdMod.hpp"

#include "core/GM.hpp"
#include "engine/platform/Platform.hpp"
#include "engine/scene/Scene.hpp"

namespace hk {

namespace {

// Keeps one banner, one interstitial and one rewarded video, and logs their requests, shows and
// closings as "ad" events. ADCheck drives the flow: when the device is online it starts the
// service, requests whichever advertisement is still missing, then shows the kind asked for. Once
// an interstitial or a video closes, its handler requests the next, so a replacement can load
// before the following show. Service callbacks pass through OnMainLoop before they touch the game.
const char* KindName(int num) {
  switch (num) {
    case AdMod::kInterstitial:
      return "interstitial";
    case AdMod::kRewarded:
      return "rewarded";
    default:
      return "setup";
  }
}

void Log(Scene& scene, const char* kind, const char* action) {
  scene.Events().Emit("ad", {{"kind", kind}, {"action", action}});
}

}  // namespace

void AdMod::OnStart() {
  if (!editorDbug) ADCheck(kSetUp);
}

AdService& AdMod::Service() {
  return GetScene().GetPlatform().Ads();
}

bool AdMod::ADCheck(int num) {
  const bool online = GetScene().GetPlatform().InternetReachability() != Reachability::NotReachable;
  GetScene().Events().Emit("ad", {{"kind", KindName(num)}, {"action", "check"}, {"ok", online}});
  if (!online) return false;
  // Nothing waits for the set-up to finish; the requests below follow at once.
  Service().Initialize([] {});
  // Each pointer stays set after its first request, so later checks add no duplicates. One
  // requested just now is shown below only if it has already loaded.
  if (!bannerView) RequestBanner();
  if (!interstitial) RequestInterstitial();
  if (!rewardedAd) CreateAndLoadRewardedAd();
  if (num == kRewarded)
    ShowRewardedAd();
  else if (num == kInterstitial)
    ShowInterstitial();
  return true;
}

std::function<void()> AdMod::OnMainLoop(void (AdMod::*handler)()) {
  // The Ref is read only on the main loop; the shared token is what crosses threads.
  auto self = std::make_shared<const Ref<AdMod>>(this);
  // Held as a plain pointer, so the scene must outlive every callback the service still keeps.
  Scene* scene = &GetScene();
  return [scene, self, handler] {
    scene->Post([self, handler] {
      if (AdMod* ad = self->Get()) (ad->*handler)();
    });
  };
}

void AdMod::RequestBanner() {
  const std::string& unit = debug ? testBannerId : bannerId;
  if (bannerView) bannerView->Destroy();
  bannerView = Service().Create(AdFormat::Banner, unit);
  Log(GetScene(), "banner", "request");
  bannerView->Load();
  bannerView->Show();
  Log(GetScene(), "banner", "show");
}

void AdMod::RequestInterstitial() {
  const std::string& unit = debug ? testInterId : interId;
  if (interstitial) interstitial->Destroy();
  interstitial = Service().Create(AdFormat::Interstitial, unit);
  // Loaded, failed to load, opening and leaving the application ask nothing of the game.
  interstitial->On(AdEvent::Closed, OnMainLoop(&AdMod::HandleInterstitialClosed));
  Log(GetScene(), "interstitial", "request");
  interstitial->Load();
}

void AdMod::CreateAndLoadRewardedAd() {
  const std::string& unit = debug ? testVideoId : videoId;
  rewardedAd = Service().Create(AdFormat::Rewarded, unit);
  // Reward and closing are separate events: closing alone only loads the next video and grants
  // nothing.
  rewardedAd->On(AdEvent::UserEarnedReward, OnMainLoop(&AdMod::HandleUserEarnedReward));
  rewardedAd->On(AdEvent::Closed, OnMainLoop(&AdMod::HandleRewardedAdClosed));
  Log(GetScene(), "rewarded", "request");
  rewardedAd->Load();
}

void AdMod::ShowInterstitial() {
  if (editorDbug || !interstitial || !interstitial->IsLoaded()) return;
  Log(GetScene(), "interstitial", "show");
  interstitial->Show();
}

void AdMod::ShowRewardedAd() {
  if (editorDbug) {
    HandleUserEarnedReward();  // the reward without a video
    return;
  }
  // A video still loading is passed over, with no reward and no later retry.
  if (!rewardedAd || !rewardedAd->IsLoaded()) return;
  Log(GetScene(), "rewarded", "show");
  rewardedAd->Show();
}

void AdMod::HandleInterstitialClosed() {
  Log(GetScene(), "interstitial", "closed");
  RequestInterstitial();
}

void AdMod::HandleRewardedAdClosed() {
  Log(GetScene(), "rewarded", "closed");
  CreateAndLoadRewardedAd();
}

void AdMod::HandleUserEarnedReward() {
  GetScene().Events().Emit("reward");
  // The "reward" event above goes out even when there is no GM to credit.
  if (const Ref<GM> gm = GM::Instance()) gm->RewardEarned();
}

}  // namespace hk
