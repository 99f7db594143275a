#pragma once
// MissUI: the miss screen's picture and buttons.
#include <vector>

#include "engine/reflect/ClassInfo.hpp"
#include "engine/scene/Ref.hpp"
#include "engine/scene/Routine.hpp"
#include "engine/scene/SceneBehaviour.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/view/Ui.hpp"

namespace hk {

// The miss panel's contents: the picture of the failure, and buttons that come after a pause.
class MissUI : public SceneBehaviour {
  HK_BEHAVIOUR(MissUI, SceneBehaviour)

 public:
  static constexpr double kButtonDelay = 1.5;

  static void Describe(ClassBuilder<MissUI>& c) {
    c.Doc("The miss screen: the picture of the failure and its buttons")
        .Field("missImage", &MissUI::missImage)
        .Field("buttons", &MissUI::buttons);
  }

  Ref<UiImage> missImage;
  std::vector<Ref<SceneObject>> buttons;

  // Started as a routine of the game manager: the buttons appear after 1.5 seconds.
  Routine MissSet();
  void MissInit();

 protected:
  void OnUpdate() override;
};

}  // namespace hk
