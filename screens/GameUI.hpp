#pragma once
// GameUI: the in-stage display of the stage number, its picture, its objective and its hint.
#include <string>
#include <string_view>
#include <vector>

#include "engine/reflect/ClassInfo.hpp"
#include "engine/scene/Ref.hpp"
#include "engine/scene/SceneBehaviour.hpp"
#include "engine/view/Ui.hpp"

namespace hk {

// Shows the stage number always, the objective once the player has missed the stage, and the
// hint picture from the second miss on.
class GameUI : public SceneBehaviour {
  HK_BEHAVIOUR(GameUI, SceneBehaviour)

 public:
  static void Describe(ClassBuilder<GameUI>& c) {
    c.Doc("The in-stage display: stage number, stage picture, objective and hint picture")
        .Field("stageText", &GameUI::stageText)
        .Field("stageStartText", &GameUI::stageStartText)
        .Field("hintImage", &GameUI::hintImage)
        .Field("objectiveText", &GameUI::objectiveText)
        .Field("stageObjectiveText", &GameUI::stageObjectiveText)
        .Field("stageImage", &GameUI::stageImage)
        .Field("objectiveJp", &GameUI::objectiveJp)
        .PerIndex("stage")
        .Field("objectiveEng", &GameUI::objectiveEng)
        .PerIndex("stage");
  }

  Ref<UiText> stageText;
  Ref<UiText> stageStartText;
  Ref<UiImage> hintImage;  // its object shows from the second miss on
  Ref<UiText> objectiveText;
  Ref<UiText> stageObjectiveText;
  Ref<UiImage> stageImage;
  std::vector<std::string> objectiveJp;   // by stage
  std::vector<std::string> objectiveEng;  // by stage

  // A language tag ("ja", "ja-JP", "fr") or name ("Japanese"): only Japanese reads Japanese.
  static bool IsJapanese(std::string_view language);

 private:
  bool langJp = false;
  bool langEng = false;

 protected:
  void OnStart() override;
  void OnUpdate() override;
};

}  // namespace hk
