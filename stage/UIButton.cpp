// Item buttons.
#include "stage/UIButton.hpp"

#include "engine/scene/Scene.hpp"
#include "stage/Inventory.hpp"

namespace hk {

// Hides the buttons at start and shows them after the delay; a press, by object or by name, ends
// in the one GetButton that swaps the button for the item and hands it to the inventory looked up
// here.
void UIButton::OnStart() {
  inventory = Inventory::Find(GetScene());
  StartRoutine(ShowCol());
}

Routine UIButton::ShowCol() {
  for (const auto& button : showButtons) button->SetActive(false);
  co_await WaitSeconds(kShowDelay);
  for (const auto& button : showButtons) button->SetActive(true);
}

void UIButton::GetButton(const Ref<SceneObject>& obj) {
  obj->SetActive(false);
  itemPrefab->SetActive(true);
  inventory->GetItem(itemPrefab);
}

void UIButton::GetButton(const std::string& buttonName) {
  for (const auto& button : showButtons) {
    if (button && button->Name() == buttonName) {
      // The Ref argument picks the other overload, so this is no recursion.
      GetButton(button);
      return;
    }
  }
  Ref<SceneObject> found(GetScene().Find(buttonName));
  if (!found) {
    GetScene().LogError(DebugName() + ": GetButton: no live button \"" + buttonName + "\"");
    return;
  }
  GetButton(found);
}

}  // namespace hk
