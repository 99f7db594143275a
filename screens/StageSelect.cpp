// The stage-select grid: built once, unlocked from the save record, cleared stages recorded.
#include "screens/StageSelect.hpp"

#include <algorithm>
#include <string>

#include "audio/SoundManager.hpp"
#include "core/GM.hpp"
#include "engine/scene/Scene.hpp"
#include "save/SaveData.hpp"
#include "screens/StageSet.hpp"

namespace hk {

namespace {

// A record from an older or other build may hold fewer flags than there are stages: a
// missing one reads as not cleared.
bool Cleared(const SaveData& save, int stage) {
  return stage >= 0 && stage < static_cast<int>(save.stageClear.size()) && save.stageClear[stage];
}

// The button template's optional pictures: "Locked" while the stage cannot be played,
// "Cleared" once it has been cleared. The grid has no other way to show either.
void ShowMarks(const Ref<ScreenButton>& button, bool cleared) {
  if (!button) return;
  for (SceneObject* child : button->Object().Children()) {
    if (child->Name() == "Locked") child->SetActive(!button->interactable);
    if (child->Name() == "Cleared") child->SetActive(cleared);
  }
}

}  // namespace

int StageSelect::StageCount() {
  const Ref<GM> gm = GM::Instance();
  return static_cast<int>(gm->stageSet->stages.size());
}

void StageSelect::OnStart() {
  const int count = StageCount();
  const SaveData& save = SaveData::Instance();
  for (int i = 0; i < count; ++i) {
    const Ref<SceneObject> made = button.Instantiate(GetScene(), Object().Position(), 0);
    made->SetParent(parent.Get(), false);
    // Numbered, so that scripts and logs can tell the buttons apart.
    made->SetName(made->Name() + std::to_string(i + 1));
    const Ref<ScreenButton> pushButton(made->GetBehaviour<ScreenButton>());
    if (!pushButton) {
      // Kept in its place, so that button n still stands for stage n.
      GetScene().LogError(DebugName() + ": the stage button template has no ScreenButton");
      stageButtons.push_back(pushButton);
      continue;
    }
    const Ref<StageSelect> self(this);
    pushButton->AddListener([self, i] {
      if (self) self->SelectNumber(i);
    });
    if (made->Children().empty() || !made->Children().front()->GetBehaviour<UiText>())
      GetScene().LogError(DebugName() + ": the stage button's first child has no UiText");
    else
      made->Children().front()->GetBehaviour<UiText>()->text = std::to_string(i + 1);
    stageButtons.push_back(pushButton);
    pushButton->interactable = i == 0 || Cleared(save, i - 1);
    ShowMarks(pushButton, Cleared(save, i));
  }
}

void StageSelect::OnUpdate() {
  const ScreenButton* pressed = UiSystem::Of(GetScene()).PressedButton();
  if (!pressed) return;
  for (size_t i = 0; i < stageButtons.size(); ++i) {
    if (stageButtons[i].Get() != pressed) continue;
    // Found, not GM::Instance(), which logs when there is none.
    if (GM* gm = GetScene().FindFirst<GM>(); gm && gm->stageSet)
      gm->stageSet->Prepare(static_cast<int>(i));
    return;
  }
}

void StageSelect::StageClear(int num) {
  if (num < 0) return;
  SaveData& save = SaveData::Instance();
  // Grown first, keeping every flag it has, so a short record loses no clear.
  const size_t needed =
      std::max(static_cast<size_t>(std::max(StageCount(), 0)), static_cast<size_t>(num) + 1);
  if (save.stageClear.size() < needed) save.stageClear.resize(needed, false);
  save.stageClear[num] = true;
  if (num + 1 < static_cast<int>(stageButtons.size()) && stageButtons[num + 1])
    stageButtons[num + 1]->interactable = true;
  if (num + 1 < static_cast<int>(stageButtons.size()))
    ShowMarks(stageButtons[num + 1], Cleared(save, num + 1));
  if (num < static_cast<int>(stageButtons.size())) ShowMarks(stageButtons[num], true);
  save.Save();
}

void StageSelect::SelectNumber(int num) {
  GM::Instance()->StageButtonSelect(num);
  UIClose();
}

void StageSelect::UIClose() {
  SoundManager::Instance()->PlaySe("Enter");
  Object().SetActive(false);
}

void StageSelect::StageUIOpen() {
  Object().SetActive(true);
  SoundManager::Instance()->PlaySe("Enter");
}

}  // namespace hk
