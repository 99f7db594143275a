// The link buttons.
#include "services/ShareOpen.hpp"

#include "audio/SoundManager.hpp"

namespace hk {

// The five button handlers differ only in the link field they pass to Open, so content can
// redirect a button by setting its field.
void ShareOpen::Open(const std::string& url) {
  SoundManager::Instance()->PlaySe("Enter");
  OpenLink(*this, url);
}

void ShareOpen::PlayStorOpen() {
  Open(developerLink);
}
void ShareOpen::TwitterOpen() {
  Open(profileLink);
}
void ShareOpen::BlogOpen() {
  Open(blogLink);
}
void ShareOpen::StoreGame() {
  Open(GameStorePage);
}
void ShareOpen::HpPrivacyPolicyOpen() {
  Open(policy);
}

}  // namespace hk
