#include "screens/UIManager.hpp"

#include "audio/SoundManager.hpp"

namespace hk {

void UIManager::TitleShow() {
  titleUI->SetActive(true);
  SoundManager::Instance()->PlaySe("Enter");
}

}  // namespace hk
