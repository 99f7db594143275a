// The game manager's moves between title, stage select, play, the result screens and the
// completion, and the pacing of the review prompt and the interstitial.
#include "audio/SoundManager.hpp"
#include "core/GM.hpp"
#include "engine/scene/Scene.hpp"
#include "save/SaveData.hpp"
#include "screens/ClearUI.hpp"
#include "screens/MissUI.hpp"
#include "screens/OPAnime.hpp"
#include "screens/StageSelect.hpp"
#include "screens/StageSet.hpp"
#include "screens/UIManager.hpp"
#include "services/AdMod.hpp"
#include "services/Review.hpp"
#include "stage/CameraMove.hpp"
#include "stage/Hint.hpp"
#include "stage/Inventory.hpp"

namespace hk {

namespace {
UIManager& Ui() {
  return *UIManager::Instance();
}
}  // namespace

void GM::Title() {
  stageSet->Des();
  Ui().TitleHide();
  Ui().StageSelectShow();
  Ui().OptionHide();
}

void GM::StageSelect() {
  stageSet->Des();
  Ui().TitleHide();
  Ui().ClearHide();
  Ui().MissHide();
  Ui().StageSelectShow();
  Ui().OptionHide();
  StageInit();
  GameInit();
  stageMiss = 0;
}

void GM::TitleBack() {
  stageSet->Des();
  Ui().TitleShow();
  Ui().StageSelectHide();
  Ui().ClearHide();
  Ui().MissHide();
  Ui().OptionHide();
  stageMiss = 0;
  oPAnime->AnimeInit(0);
}

void GM::StageInit() {
  haveObj = nullptr;
  itemHave = false;
  cameraMove->Left();
  inventory->InventoryInit();
  stageSet->Des();
}

void GM::GameInit() {
  oneSide = false;
  notTap = false;
  clearUI->ClearInit();
  missUI->MissInit();
}

void GM::StageButtonSelect(int num) {
  Ui().StageSelectHide();
  stageNum = num;
  GameInit();
  StartRoutine(StartCol());
}

void GM::StageStart() {
  StartRoutine(StartCol());
}

Routine GM::StartCol() {
  stageStartUI->SetActive(true);
  StageInit();
  stageSet->StageIns();
  hint->StageHintSet();
  co_await WaitSeconds(kStageBanner);
  SoundManager::Instance()->PlayBgm("ドタバタ行進");
  stageStartUI->SetActive(false);
  if (hintshow) hint->HintShow();
}

void GM::GameClear() {
  // Recorded here, so not again as the stage goes.
  for (Ending& e : endings) e.cleared = -1;
  stageSet->Des();
  // Next is the likely tap: read while the clear screen shows.
  stageSet->Prepare(stageNum + 1);
  Ui().ClearShow();
  StartRoutine(clearUI->ClearSet());
  hintshow = false;
  stageMiss = 0;
  GetScene().Events().Emit("clear", {{"n", stageNum}});
  Review();
  InterAdCheck();
  haveObj = nullptr;
  itemHave = false;
  notTap = false;
  stageSelect->StageClear(stageNum);
}

void GM::Review() {
  if (--reviewNum > 0) return;
  reviewNum = kReviewEvery;
  review->UISHow();
}

void GM::InterAdCheck() {
  if (--playCount > 0) return;
  playCount = kInterEveryPlays;
  missCount = kInterEveryMiss;
  AdMod::Instance()->ADCheck(AdMod::kInterstitial);
}

void GM::GameOver() {
  // Retry is the likely tap: the stage stays read while the miss screen shows.
  stageSet->Prepare(stageNum);
  stageSet->Des();
  Ui().MissShow();
  StartRoutine(missUI->MissSet());
  haveObj = nullptr;
  notTap = false;
  itemHave = false;
  ++stageMiss;
  GetScene().Events().Emit("miss", {{"n", stageNum}, {"missNum", missNum}});
  if (--missCount > 0) return;
  playCount = kInterEveryPlays;
  missCount = kInterEveryMiss;
  AdMod::Instance()->ADCheck(AdMod::kInterstitial);
}

void GM::EndingBegan(const TweenSequence& seq, bool clear) {
  std::erase_if(endings, [](const Ending& e) { return !e.seq.IsActive(); });
  endings.push_back(
      {seq, stageSet ? stageSet->LiveStage() : Ref<SceneObject>(), clear ? stageNum : -1});
}

void GM::StageEnds(const Ref<SceneObject>& stage) {
  int earned = -1;
  std::erase_if(endings, [&](const Ending& e) {
    if (!e.seq.IsActive()) return true;
    if (e.stage != stage) return false;
    if (e.cleared >= 0) earned = e.cleared;
    // It must not end a later screen; one without its message object has no target to stop it.
    e.seq.Kill();
    return true;
  });
  if (earned < 0) return;
  // Solved, but left before the clear screen: the progress counts, the screen and the
  // review and advertisement pacing do not.
  GetScene().Events().Emit("clear", {{"n", earned}});
  stageSelect->StageClear(earned);
}

void GM::MissSet(int num) {
  missNum = num;
}

void GM::NextButton() {
  Ui().MissHide();
  Ui().ClearHide();
  clearUI->ClearInit();
  missUI->MissInit();
  if (stageNum + 1 < static_cast<int>(stageSet->stages.size())) {
    StageButtonSelect(stageNum + 1);
    return;
  }
  SaveData& save = SaveData::Instance();
  if (save.clear) {
    StageInit();
    Ui().StageSelectShow();
  } else {
    save.clear = true;
    save.Save();
    StartRoutine(CompCol());
  }
  stageNum = 0;
}

void GM::RetryButton() {
  if (notTap) return;
  stageSet->Des();
  Ui().MissHide();
  Ui().ClearHide();
  StageButtonSelect(stageNum);
  clearUI->ClearInit();
  missUI->MissInit();
}

Routine GM::CompCol() {
  SoundManager::Instance()->PlayBgm("Clear");
  CompObj->SetActive(true);
  GetScene().Events().Emit("complete");
  StageInit();
  co_await WaitSeconds(kCompletion);
  CompObj->SetActive(false);
  if (logo) logo->SetActive(true);
  Ui().TitleShow();
  oPAnime->AnimeInit(1);
  co_await WaitSeconds(kBackToMusic);
  SoundManager::Instance()->PlayBgm("ドタバタ行進");
}

void GM::OptionShow() {
  if (notTap) return;
  Ui().OptionShow();
  notTap = true;
}

// The option panel itself is closed by its own binding to UIManager.OptionHide.
void GM::OptionClose() {
  notTap = false;
}

void GM::HintUIShow() {
  if (notTap) return;
  notTap = true;
  Ui().AdUIShow();
}

// The hint dialog itself is closed by its own binding to UIManager.AdUIHide.
void GM::HintClose() {
  notTap = false;
}

void GM::HintAdShow() {
  if (AdMod::Instance()->ADCheck(AdMod::kRewarded)) return;
  NotNetUI->SetActive(true);
  StartRoutine(HideNotNet());
}

Routine GM::HideNotNet() {
  co_await WaitSeconds(kNoNetNotice);
  NotNetUI->SetActive(false);
}

void GM::RewardEarned() {
  hint->HintButtonHide();
  Ui().AdUIHide();
  hintshow = true;
  hint->HintShow();
  playCount = kInterEveryPlays;
  missCount = kInterEveryMiss;
  notTap = false;
}

void GM::HintHide() {
  hint->HintHide();
}

}  // namespace hk
