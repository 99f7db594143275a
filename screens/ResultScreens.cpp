// What the clear and miss screens share: the picture per stage and the routines that bring them in.
#include "core/GM.hpp"
#include "screens/ClearUI.hpp"
#include "screens/MissUI.hpp"
#include "screens/SpriteManager.hpp"

namespace hk {

namespace {

void SetAll(const std::vector<Ref<SceneObject>>& objects, bool on) {
  for (const auto& obj : objects)
    if (obj) obj->SetActive(on);
}

// A picture the designer has not listed leaves the image as it is.
void ShowPicture(const Ref<UiImage>& image, const std::vector<SpriteRef>& pictures, int index) {
  if (!image || index < 0 || index >= static_cast<int>(pictures.size())) return;
  image->sprite = pictures[index];
}

}  // namespace

Routine ClearUI::ClearSet() {
  // Runs on the game manager, so this panel may be gone by the time the wait is over.
  const Ref<ClearUI> self(this);
  co_await WaitSeconds(kButtonDelay);
  if (self) SetAll(self->buttons, true);
}

void ClearUI::ClearInit() {
  SetAll(buttons, false);
}

void ClearUI::OnUpdate() {
  ShowPicture(clearImage, SpriteManager::Instance()->clearSprite, GM::Instance()->stageNum);
}

Routine MissUI::MissSet() {
  const Ref<MissUI> self(this);
  co_await WaitSeconds(kButtonDelay);
  if (self) SetAll(self->buttons, true);
}

void MissUI::MissInit() {
  SetAll(buttons, false);
}

void MissUI::OnUpdate() {
  ShowPicture(missImage, SpriteManager::Instance()->missSprite, GM::Instance()->missNum);
}

}  // namespace hk
