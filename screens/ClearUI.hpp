#pragma once
// ClearUI: the clear screen's picture and buttons.
#include <vector>

#include "engine/reflect/ClassInfo.hpp"
#include "engine/scene/Ref.hpp"
#include "engine/scene/Routine.hpp"
#include "engine/scene/SceneBehaviour.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/view/Ui.hpp"

namespace hk {

// The clear panel's contents: the stage's clear picture, and buttons that come after a pause.
class ClearUI : public SceneBehaviour {
  HK_BEHAVIOUR(ClearUI, SceneBehaviour)

 public:
  static constexpr double kButtonDelay = 1.0;

  static void Describe(ClassBuilder<ClearUI>& c) {
    c.Doc("The clear screen: the stage's clear picture and its buttons")
        .Field("clearImage", &ClearUI::clearImage)
        .Field("buttons", &ClearUI::buttons);
  }

  Ref<UiImage> clearImage;
  std::vector<Ref<SceneObject>> buttons;

  // Started as a routine of the game manager: the buttons appear after a second.
  Routine ClearSet();
  void ClearInit();

 protected:
  void OnUpdate() override;
};

}  // namespace hk
