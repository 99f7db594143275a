// The review prompt: shown, hidden.
#include "services/Review.hpp"

#include "audio/SoundManager.hpp"
#include "engine/scene/Scene.hpp"

namespace hk {

void Review::UISHow() {
  Object().SetActive(true);
  GetScene().Events().Emit("review");
}

void Review::UIHide() {
  Object().SetActive(false);
  SoundManager::Instance()->PlaySe("Enter");
}

}  // namespace hk
