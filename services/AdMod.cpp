// Advertising: the set-up, the checks and the rewarded video's reward.
#include "services/AdMod.hpp"

#include "core/GM.hpp"
#include "engine/platform/Platform.hpp"
#include "engine/scene/Scene.hpp"

namespace hk {

namespace {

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

}  // namespace

void AdMod::OnStart() {
  if (!editorDbug) ADCheck(kSetUp);
}

bool AdMod::ADCheck(int num) {
  const bool online = GetScene().GetPlatform().InternetReachability() != Reachability::NotReachable;
  GetScene().Events().Emit("ad", {{"kind", KindName(num)}, {"action", "check"}, {"ok", online}});
  if (!online) return false;
  if (num == kRewarded)
    ShowRewardedAd();
  else if (num == kInterstitial)
    ShowInterstitial();
  return true;
}

void AdMod::ShowInterstitial() {
  // Nothing to show until an advertising service is connected.
}

void AdMod::ShowRewardedAd() {
  if (editorDbug) GM::Instance()->RewardEarned();
}

}  // namespace hk
