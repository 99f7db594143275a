#pragma once
#include "core/SceneSingleton.hpp"
#include "engine/Ref.hpp"
#include "engine/SceneObject.hpp"

namespace hk {

// Shows and hides the full-screen panels; each is independent of the others.
class UIManager : public SceneSingleton<UIManager> {
  HK_BEHAVIOUR(UIManager, SceneSingleton<UIManager>)

 public:
  static void Describe(ClassBuilder<UIManager>& c) {
    c.Doc("Shows and hides the full-screen panels")
        .Heading("----- タイトル -----")
        .Field("titleUI", &UIManager::titleUI)
        .Method("TitleShow", &UIManager::TitleShow);
  }

  Ref<SceneObject> titleUI;

  void TitleShow();
};

}  // namespace hk
