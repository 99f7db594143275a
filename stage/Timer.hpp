#pragma once
// Timer: counts whole seconds down on screen, ticking, and plays its clip at zero.
#include <string>
#include <vector>

#include "engine/anim/Animation.hpp"
#include "engine/scene/Ref.hpp"
#include "engine/scene/SceneBehaviour.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/view/Ui.hpp"
#include "stage/MessageSequence.hpp"

namespace hk {

class CameraMove;

// A countdown in the stage: one tick cue a second; at zero it switches hideObj on, blocks
// input and plays animeName, whose clip's end clears, fails, or only reopens input.
class Timer : public SceneBehaviour {
  HK_BEHAVIOUR(Timer, SceneBehaviour)

 public:
  static constexpr const char* kTickCue = "決定、ボタン押下34";

  static void Describe(ClassBuilder<Timer>& c) {
    c.Doc(
         "Counts whole seconds down on screen; at zero plays animeName, whose end clears or "
         "fails")
        .NeedsObject(MessageSequence::kClearName, "to show the clear message", "clear")
        .NeedsObject(MessageSequence::kMissName, "to show the miss message", "miss")
        .PlaysCue("Audio/SE", kTickCue)
        .PlaysCue("Audio/SE", "レベルアップ", "clear")
        .PlaysCue("Audio/SE", "Miss", "miss")
        .Field("textMeshPro", &Timer::textMeshPro)
        .Required()
        .Field("timerCount", &Timer::timerCount)
        .Field("t", &Timer::t)
        .Field("animeName", &Timer::animeName)
        .Heading("----- クリアギミックか -----")
        .Field("clear", &Timer::clear)
        .Heading("----- ミスリードのアイテムか -----")
        .Field("miss", &Timer::miss)
        .Heading("----- ミスの番号 -----")
        .Field("missNum", &Timer::missNum)
        .IndexOf("missNum")
        .Heading("----- 非表示にするオブジェクト -----")
        .Field("hideObj", &Timer::hideObj)
        .Plays(Effect::kStarts, "=animeName", "timerCount")
        .Shows(Effect::kStarts, "hideObj", "timerCount")
        .EndsInClear("AnimeEnd", "clear")
        .EndsInMiss("AnimeEnd", "miss")
        .Method("AnimeEnd", &Timer::AnimeEnd)
        .Method("Shake", &Timer::Shake)
        .State("timeWait", &Timer::timeWait);
  }

  Ref<WorldText> textMeshPro;  // shows t and the count
  int timerCount = 20;         // whole seconds left
  std::string t = "00:";
  std::string animeName;  // played at zero
  bool clear = false;     // the zero clip ends in a clear
  bool miss = false;      // the zero clip ends in a miss (unless clear)
  int missNum = 0;
  std::vector<Ref<SceneObject>> hideObj;  // switched on at zero

  // The count as shown: at least two digits, "D2" (00:09, 00:120, -05).
  static std::string Digits(int count);

  // Clip events.
  void AnimeEnd();
  void Shake();

 protected:
  void OnStart() override;
  void OnUpdate() override;

 private:
  void AnimeStart();

  Ref<SceneObject> missMesseage;
  Ref<SceneObject> clearMesseage;
  Ref<AnimationPlayer> anime;
  // Frame time towards the next tick. Summed in double and held to the engine's time slack, so
  // a tick falls in the same frame as a one-second wait does, at any frame rate.
  double timeWait = 0;
  Ref<CameraMove> cameraMove;
};

}  // namespace hk
