#pragma once
// The game manager: the shared play state, and the pointer handling of a stage (taps and the
// drag of an item out of the inventory onto a gimmick).
#include <optional>
#include <vector>

#include "core/SceneSingleton.hpp"
#include "engine/anim/Tween.hpp"
#include "engine/platform/Input.hpp"
#include "engine/scene/Ref.hpp"
#include "engine/scene/Routine.hpp"
#include "engine/scene/SceneObject.hpp"

namespace hk {

// What GM holds, reached through Refs only.
class CameraMove;
class ClearUI;
class Hint;
class Inventory;
class MissUI;
class OPAnime;
class PoolUI;
class Review;
class StageSelect;
class StageSet;

class GM : public SceneSingleton<GM> {
  HK_BEHAVIOUR(GM, SceneSingleton<GM>)

 public:
  static constexpr int kFrameRate = 40;
  static constexpr float kDragDepth = 10;  // in front of the camera

  // In GM.cpp: the field codecs need the complete classes that this header only names.
  static void Describe(ClassBuilder<GM>& c);

  static constexpr double kStageBanner = 2;   // seconds the stage-start banner stays
  static constexpr double kCompletion = 6;    // seconds the completion picture stays
  static constexpr double kBackToMusic = 2;   // from the title's return to its music
  static constexpr double kNoNetNotice = 3;   // seconds the offline notice stays
  static constexpr int kReviewEvery = 5;      // clears
  static constexpr int kInterEveryPlays = 3;  // clears
  static constexpr int kInterEveryMiss = 2;   // misses

  Ref<OPAnime> oPAnime;
  Ref<Hint> hint;
  Ref<SceneObject> logo;
  Ref<CameraMove> cameraMove;
  Ref<Inventory> inventory;
  Ref<StageSet> stageSet;
  // Qualified: the flow's methods of the same names hide the class names in here.
  Ref<hk::StageSelect> stageSelect;
  Ref<ClearUI> clearUI;
  Ref<MissUI> missUI;
  Ref<hk::Review> review;
  int stageNum = 0;      // the current stage, from 0
  bool oneSide = false;  // the stage is a single screen
  bool notTap = false;   // input is blocked
  int missNum = 0;       // the miss screen's picture

 private:
  int reviewNum = 5;  // clears left until the review prompt
  int playCount = 3;  // clears left until an interstitial
  int missCount = 2;  // misses left until an interstitial

 public:
  bool hintshow = false;  // an earned hint shows at every stage start until the next clear
  int stageMiss = 0;

 private:
  bool itemHave = false;  // an inventory item is being dragged
  Ref<SceneObject> haveObj;
  Ref<PoolUI> tapEffect;

 public:
  Ref<SceneObject> stageStartUI;
  // The gimmicks the dragged item overlaps, the first entered first.
  std::vector<Ref<SceneObject>> gimmick;
  Ref<SceneObject> CompObj;
  Ref<SceneObject> NotNetUI;

  // The trigger areas of the gimmicks report the dragged item through these.
  void GimmickIn(const Ref<SceneObject>& obj);
  void GImmickOut(const Ref<SceneObject>& obj);

  // ----- the game flow: screen changes, mostly bound to the screens' buttons
  void Title();
  void StageSelect();
  void TitleBack();
  void StageButtonSelect(int num);
  void StageStart();
  // A stage piece ends the stage with one of these.
  void GameClear();
  void GameOver();
  void MissSet(int num);
  void NextButton();
  void RetryButton();
  void InterAdCheck();
  void HintUIShow();
  void HintClose();
  void HintAdShow();
  void RewardEarned();
  void HintHide();
  void OptionShow();
  void OptionClose();
  void GameInit();

  // ----- a stage's ending under way
  // The clear and miss message sequences report here as they begin. Leaving the stage while
  // one runs stops it; a clear already earned is recorded all the same.
  void EndingBegan(const TweenSequence& seq, bool clear);
  // StageSet calls this just before it destroys the live stage.
  void StageEnds(const Ref<SceneObject>& stage);

  // The advertisement and review pacing, for tests and tools.
  int ReviewNum() const { return reviewNum; }
  int PlayCount() const { return playCount; }
  int MissCount() const { return missCount; }
  bool ItemHave() const { return itemHave; }
  const Ref<SceneObject>& HaveObj() const { return haveObj; }

 protected:
  void OnStart() override;
  void OnUpdate() override;

 private:
  void DebugKeys(const PointerState& pointer);
  void Drag(const PointerState& pointer);
  void Release();
  // Whether the first listed gimmick that takes items took it; none when no entry is one.
  std::optional<bool> OfferToGimmick();
  void Press(const PointerState& pointer);
  void Dispatch(SceneObject& hit);
  void TapItem(SceneObject& obj);

  void StageInit();
  void Review();
  Routine StartCol();
  Routine CompCol();
  Routine HideNotNet();

  struct Ending {
    TweenSequence seq;
    Ref<SceneObject> stage;  // the live stage it began on
    int cleared = -1;        // the stage a clear sequence earned; -1 for a miss
  };
  std::vector<Ending> endings;
};

}  // namespace hk
