#pragma once
// UIButton: buttons that show after 2 s and grant an item when pressed.
#include <string>
#include <vector>

#include "engine/scene/Ref.hpp"
#include "engine/scene/Routine.hpp"
#include "engine/scene/SceneBehaviour.hpp"
#include "engine/scene/SceneObject.hpp"

namespace hk {

class Inventory;

// On-screen buttons that appear 2 s into the stage; pressing one hands the player an item.
class UIButton : public SceneBehaviour {
  HK_BEHAVIOUR(UIButton, SceneBehaviour)

 public:
  static constexpr double kShowDelay = 2;  // seconds

  static void Describe(ClassBuilder<UIButton>& c) {
    c.Doc("Buttons that show after 2 s and grant an item when pressed")
        .Heading("----- 表示するボタン -----")
        .Field("showButtons", &UIButton::showButtons)
        .Heading("----- 取得するアイテム -----")
        .Field("itemPrefab", &UIButton::itemPrefab)
        .Shows(Effect::kStarts, "showButtons")
        .TakesClick("showButtons")
        .Gives(Effect::kFires, "itemPrefab")
        .Method("GetButton",
                static_cast<void (UIButton::*)(const std::string&)>(&UIButton::GetButton));
  }

  std::vector<Ref<SceneObject>> showButtons;
  Ref<SceneObject> itemPrefab;  // an inactive item of the stage, activated on a press

  // obj is the pressed button's own object.
  void GetButton(const Ref<SceneObject>& obj);
  // For a button's click binding, which can carry only a text: the pressed button by name,
  // looked for among showButtons first.
  void GetButton(const std::string& buttonName);

 protected:
  void OnStart() override;

 private:
  Routine ShowCol();

  Ref<Inventory> inventory;
};

}  // namespace hk
