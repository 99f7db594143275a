#pragma once
// TapGimmick: a thing that reacts after a number of taps.
#include <vector>

#include "engine/anim/Animation.hpp"
#include "engine/reflect/ClassInfo.hpp"
#include "engine/scene/Ref.hpp"
#include "engine/scene/SceneBehaviour.hpp"
#include "engine/scene/SceneObject.hpp"
#include "stage/MessageSequence.hpp"
#include "stage/Targets.hpp"

namespace hk {

// Tag "TapGimmick": each tap grows bigObj by a tenth; the last one hides hideObj and plays
// "Gimmick", whose end (ClearEndAnime) clears the stage.
class TapGimmick : public SceneBehaviour, public TapTarget {
  HK_BEHAVIOUR(TapGimmick, SceneBehaviour)

 public:
  static void Describe(ClassBuilder<TapGimmick>& c) {
    c.Doc(
         "A thing that reacts after tapCount taps: each grows bigObj by a tenth, the last "
         "plays \"Gimmick\", whose end clears the stage")
        .NeedsObject(MessageSequence::kClearName, "to show the clear message")
        .PlaysCue("Audio/SE", "レベルアップ")
        .Field("tapCount", &TapGimmick::tapCount)
        .Field("bigObj", &TapGimmick::bigObj)
        .Field("hideObj", &TapGimmick::hideObj)
        .TakesTap("TapGimmick", "tapCount")
        .Plays(Effect::kFires, "Gimmick")
        .EndsInClear("ClearEndAnime")
        .Method("ClearEndAnime", &TapGimmick::ClearEndAnime)
        .State("end", &TapGimmick::end);
  }

  static constexpr float kGrowth = 1.1f;  // bigObj's scale per tap

  int tapCount = 20;        // taps still needed
  Ref<SceneObject> bigObj;  // grows with every tap
  std::vector<Ref<SceneObject>> hideObj;

  void Tap();
  // A tap counts only while some are still needed.
  void OnTap() override;
  // Clip event.
  void ClearEndAnime();

 protected:
  void OnStart() override;

 private:
  Ref<SceneObject> clearMesseage;
  Ref<AnimationPlayer> anime;
  bool end = false;  // the clear message has begun
};

}  // namespace hk
