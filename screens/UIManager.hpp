#pragma once
// UIManager: shows and hides the full-screen panels.
#include "core/SceneSingleton.hpp"
#include "engine/scene/Ref.hpp"
#include "engine/scene/SceneObject.hpp"

namespace hk {

// Shows and hides the full-screen panels. The panels are independent: showing one hides none
// of the others, and nothing checks what is shown already.
class UIManager : public SceneSingleton<UIManager> {
  HK_BEHAVIOUR(UIManager, SceneSingleton<UIManager>)

 public:
  static void Describe(ClassBuilder<UIManager>& c) {
    c.Doc("Shows and hides the full-screen panels")
        .PlaysCue("Audio/SE", "Enter")
        .Heading("----- タイトル -----")
        .Field("titleUI", &UIManager::titleUI)
        .Required()
        .Heading("----- ステージセレクト -----")
        .Field("selectUI", &UIManager::selectUI)
        .Required()
        .Heading("----- オプション画面 -----")
        .Field("optionUI", &UIManager::optionUI)
        .Required()
        .Heading("----- クリア画面 -----")
        .Field("clearUI", &UIManager::clearUI)
        .Required()
        .Heading("----- ミス画面 -----")
        .Field("missUI", &UIManager::missUI)
        .Required()
        .Heading("----- 広告のUI -----")
        .Field("adUI", &UIManager::adUI)
        .Required()
        .Heading("----- アルバム -----")
        .Field("albumUI", &UIManager::albumUI)
        .Method("TitleShow", &UIManager::TitleShow)
        .Method("TitleHide", &UIManager::TitleHide)
        .Method("StageSelectShow", &UIManager::StageSelectShow)
        .Method("StageSelectHide", &UIManager::StageSelectHide)
        .Method("OptionShow", &UIManager::OptionShow)
        .Method("OptionHide", &UIManager::OptionHide)
        .Method("ClearShow", &UIManager::ClearShow)
        .Method("ClearHide", &UIManager::ClearHide)
        .Method("MissShow", &UIManager::MissShow)
        .Method("MissHide", &UIManager::MissHide)
        .Method("AdUIShow", &UIManager::AdUIShow)
        .Method("AdUIHide", &UIManager::AdUIHide)
        .Method("AlbumUIShow", &UIManager::AlbumUIShow)
        .Method("AlbumHide", &UIManager::AlbumHide);
  }

  Ref<SceneObject> titleUI;
  Ref<SceneObject> selectUI;
  Ref<SceneObject> optionUI;
  Ref<SceneObject> clearUI;
  Ref<SceneObject> missUI;
  Ref<SceneObject> adUI;  // the dialog through which a hint is unlocked
  Ref<SceneObject> albumUI;

  void TitleShow();
  void TitleHide();
  void StageSelectShow();
  void StageSelectHide();
  void OptionShow();
  void OptionHide();
  // The result panels open and close without a cue.
  void ClearShow();
  void ClearHide();
  void MissShow();
  void MissHide();
  void AdUIShow();
  void AdUIHide();
  void AlbumUIShow();
  void AlbumHide();

 private:
  static void Set(const Ref<SceneObject>& panel, bool on, bool cue);
};

}  // namespace hk
