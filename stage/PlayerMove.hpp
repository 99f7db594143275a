#pragma once
// PlayerMove: the character that walks up while the pointer is held on "playerMove".
#include "engine/anim/Animation.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/reflect/ClassInfo.hpp"
#include "engine/scene/Ref.hpp"
#include "engine/scene/SceneBehaviour.hpp"
#include "engine/scene/SceneObject.hpp"
#include "stage/MessageSequence.hpp"
#include "stage/StageData.hpp"

namespace hk {

// Walks upward at one world unit per second while the pointer is held on the object named
// "playerMove". Reaching "Goal" plays "Clear" and clears the stage at the clip's end;
// touching anything tagged "Enemy" plays "Miss" and fails it.
class PlayerMove : public SceneBehaviour {
  HK_BEHAVIOUR(PlayerMove, SceneBehaviour)

 public:
  static constexpr const char* kPadName = "playerMove";
  static constexpr const char* kGoalName = "Goal";
  static constexpr float kSpeed = 1;  // world units per second

  static void Describe(ClassBuilder<PlayerMove>& c) {
    c.Doc(
         "A character that walks up while the pointer is held on \"playerMove\"; \"Goal\" "
         "clears, an \"Enemy\" fails")
        .NeedsObject(kPadName, "to walk while the pointer is held on it")
        .NeedsObject(MessageSequence::kClearName, "to show the clear message")
        .NeedsObject(MessageSequence::kMissName, "to show the miss message")
        .PlaysCue("Audio/SE", "ドンドンパフパフ")
        .PlaysCue("Audio/SE", "レベルアップ")
        .PlaysCue("Audio/SE", "Miss")
        .Field("stageData", &PlayerMove::stageData)
        .Required()
        .Field("missNum", &PlayerMove::missNum)
        .IndexOf("missNum")
        .TakesHold(kPadName)
        .Plays(Effect::kFires, "Clear")
        .Plays(Effect::kFires, "Miss")
        .EndsInClear("ClearAnimeEnd")
        .EndsInMiss("AnimeEnd")
        .Method("AnimeEnd", &PlayerMove::AnimeEnd)
        .Method("ClearAnimeEnd", &PlayerMove::ClearAnimeEnd);
  }

  Ref<StageData> stageData;  // its shake stops at the goal
  int missNum = 0;           // handed to GM as the "Miss" clip ends

  // Clip events: the end of "Miss", the end of "Clear".
  void AnimeEnd();
  void ClearAnimeEnd();

 protected:
  void OnStart() override;
  void OnUpdate() override;
  void OnTriggerEnter(HitBox& other) override;

 private:
  void PlayState(const char* state);

  Ref<AnimationPlayer> anime;
  Ref<SceneObject> missMesseage;
  Ref<SceneObject> clearMesseage;
};

}  // namespace hk
