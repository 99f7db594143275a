#pragma once
// StageSelect: the stage-select grid and the record of cleared stages.
#include <vector>

#include "engine/reflect/ClassInfo.hpp"
#include "engine/scene/Ref.hpp"
#include "engine/scene/SceneBehaviour.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/scene/Template.hpp"
#include "engine/view/Ui.hpp"

namespace hk {

// The stage-select grid: one numbered button per catalogue entry, each locked until the stage
// before it is cleared. Built once, when its object first becomes live.
class StageSelect : public SceneBehaviour {
  HK_BEHAVIOUR(StageSelect, SceneBehaviour)

 public:
  static void Describe(ClassBuilder<StageSelect>& c) {
    c.Doc("The stage-select grid; records cleared stages")
        .PlaysCue("Audio/SE", "Enter")
        .Field("parent", &StageSelect::parent)
        .Required()
        .Field("button", &StageSelect::button)
        .Required()
        .Method("SelectNumber", &StageSelect::SelectNumber)
        .Method("UIClose", &StageSelect::UIClose)
        .Method("StageUIOpen", &StageSelect::StageUIOpen);
  }

  Ref<SceneObject> parent;  // the buttons are placed under it
  // A ScreenButton whose first child carries the UiText for its number.
  ObjectTemplate button;

  // Marks stage num cleared in the save record, unlocks the next button and saves.
  void StageClear(int num);
  void SelectNumber(int num);
  void UIClose();
  void StageUIOpen();

  const std::vector<Ref<ScreenButton>>& StageButtons() const { return stageButtons; }

 protected:
  void OnStart() override;
  // A finger down on a stage button: its stage is read before the release starts it.
  void OnUpdate() override;

 private:
  static int StageCount();

  std::vector<Ref<ScreenButton>> stageButtons;  // entry n for stage n
};

}  // namespace hk
