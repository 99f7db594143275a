#pragma once
// TimeUp: the events of a time-up clip: hide, block input, then the miss message.
#include <vector>

#include "engine/scene/Ref.hpp"
#include "engine/scene/SceneBehaviour.hpp"
#include "engine/scene/SceneObject.hpp"
#include "stage/MessageSequence.hpp"

namespace hk {

// For a failure clip: TimeUpAnime at its start hides hideObj, blocks input and sets the miss
// picture; AnimeEnd at its end shows the miss message and ends the stage.
class TimeUp : public SceneBehaviour {
  HK_BEHAVIOUR(TimeUp, SceneBehaviour)

 public:
  static void Describe(ClassBuilder<TimeUp>& c) {
    c.Doc("A failure clip's events: TimeUpAnime hides and blocks input, AnimeEnd fails the stage")
        .NeedsObject(MessageSequence::kMissName, "to show the miss message")
        .PlaysCue("Audio/SE", "Miss")
        .Field("missNum", &TimeUp::missNum)
        .IndexOf("missNum")
        .Heading("----- 非表示にするオブジェクト -----")
        .Field("hideObj", &TimeUp::hideObj)
        .EndsInMiss("AnimeEnd")
        .Method("TimeUpAnime", &TimeUp::TimeUpAnime)
        .Method("AnimeEnd", &TimeUp::AnimeEnd);
  }

  int missNum = 0;
  std::vector<Ref<SceneObject>> hideObj;  // switched off when the clip starts

  // Clip events.
  void TimeUpAnime();
  void AnimeEnd();

 protected:
  void OnStart() override;

 private:
  Ref<SceneObject> missMesseage;
};

}  // namespace hk
