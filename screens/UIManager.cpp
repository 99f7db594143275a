// The screen manager's show and hide operations.
#include "screens/UIManager.hpp"

#include "audio/SoundManager.hpp"

namespace hk {

// Does the work of the show and hide methods, which differ only in the panel, the state and
// whether the "Enter" cue sounds. Hiding the title is silent, as are both result panels in either
// direction; the other calls play the cue.
void UIManager::Set(const Ref<SceneObject>& panel, bool on, bool cue) {
  // Only the album is optional; the content validator insists on the others.
  if (panel) panel->SetActive(on);
  // Outside the panel test, so the cue sounds even when no album is set.
  if (cue) SoundManager::Instance()->PlaySe("Enter");
}

void UIManager::TitleShow() {
  Set(titleUI, true, true);
}
void UIManager::TitleHide() {
  Set(titleUI, false, false);
}
void UIManager::StageSelectShow() {
  Set(selectUI, true, true);
}
void UIManager::StageSelectHide() {
  Set(selectUI, false, true);
}
void UIManager::OptionShow() {
  Set(optionUI, true, true);
}
void UIManager::OptionHide() {
  Set(optionUI, false, true);
}
void UIManager::ClearShow() {
  Set(clearUI, true, false);
}
void UIManager::ClearHide() {
  Set(clearUI, false, false);
}
void UIManager::MissShow() {
  Set(missUI, true, false);
}
void UIManager::MissHide() {
  Set(missUI, false, false);
}
void UIManager::AdUIShow() {
  Set(adUI, true, true);
}
void UIManager::AdUIHide() {
  Set(adUI, false, true);
}
void UIManager::AlbumUIShow() {
  Set(albumUI, true, true);
}
// Hides only the album; whatever panel was shown beneath it is left as it was.
void UIManager::AlbumHide() {
  Set(albumUI, false, true);
}

}  // namespace hk
