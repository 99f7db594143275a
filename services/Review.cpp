// The review prompt: shown, hidden, the store page.
#include "services/Review.hpp"

#include "audio/SoundManager.hpp"
#include "engine/scene/Scene.hpp"

namespace hk {

void Review::UISHow() {
  Object().SetActive(true);
  GetScene().Events().Emit("review");
}

void Review::StoreShow() {
  SoundManager::Instance()->PlaySe("Enter");
  OpenLink(*this, thisGame);
  // UIHide asks for "Enter" again in the same frame; one sound plays.
  UIHide();
}

void Review::UIHide() {
  Object().SetActive(false);
  SoundManager::Instance()->PlaySe("Enter");
}

}  // namespace hk
