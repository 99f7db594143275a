// The network check behind the advertisement buttons.
#include "services/NetCheck.hpp"

#include "engine/platform/Platform.hpp"
#include "engine/scene/Scene.hpp"

namespace hk {

// Reachability is read afresh on every check, and both checks share startCheck: CheckNet only sets
// it, CheckNet2 only clears it.
bool NetCheck::Online() {
  return GetScene().GetPlatform().InternetReachability() != Reachability::NotReachable;
}

void NetCheck::ShowButtons(bool on) {
  for (const auto& b : adButtons)
    if (b) b->SetActive(on);
}

void NetCheck::CheckNet() {
  const bool online = Online();
  ShowButtons(online);
  // Going offline leaves an earlier true standing here.
  if (online) startCheck = true;
}

void NetCheck::CheckNet2() {
  if (Online()) return;
  ShowButtons(false);
  startCheck = false;
}

}  // namespace hk
