#pragma once
// GimmickMaster: fires its clip once enough steps are done.
#include <string>
#include <vector>

#include "engine/anim/Animation.hpp"
#include "engine/scene/Ref.hpp"
#include "engine/scene/SceneBehaviour.hpp"
#include "engine/scene/SceneObject.hpp"
#include "stage/MessageSequence.hpp"

namespace hk {

// Counts completed steps of a combination puzzle; the step that makes gimmickCount fires it.
class GimmickMaster : public SceneBehaviour {
  HK_BEHAVIOUR(GimmickMaster, SceneBehaviour)

 public:
  static void Describe(ClassBuilder<GimmickMaster>& c) {
    c.Doc("Fires its clip once gimmickCount steps are done; the clip's end clears or fails")
        .NeedsObject(MessageSequence::kClearName, "to show the clear message", "clear")
        .NeedsObject(MessageSequence::kMissName, "to show the miss message", "miss")
        .PlaysCue("Audio/SE", "レベルアップ", "clear")
        .PlaysCue("Audio/SE", "Miss", "miss")
        .Heading("----- クリアか -----")
        .Field("clear", &GimmickMaster::clear)
        .Heading("----- ミスリードのアイテムか -----")
        .Field("miss", &GimmickMaster::miss)
        .Field("missNum", &GimmickMaster::missNum)
        .IndexOf("missNum")
        .Field("gimmickCount", &GimmickMaster::gimmickCount)
        .Heading("----- 発動するアニメの名前 -----")
        .Field("animeName", &GimmickMaster::animeName)
        .Heading("----- 非表示にするオブジェクト -----")
        .Field("hideObj", &GimmickMaster::hideObj)
        .CountsTo("gimmickCount")
        .Plays(Effect::kFires, "=animeName")
        .EndsInClear("AnimeEnd", "clear")
        .EndsInMiss("AnimeEnd", "miss")
        .Method("AnimeEnd", &GimmickMaster::AnimeEnd)
        .State("count", &GimmickMaster::count);
  }

  bool clear = false;  // the clip ends with the clear message
  bool miss = false;   // the clip ends with the miss message (unless clear)
  int missNum = 0;
  int gimmickCount = 0;
  std::string animeName;
  std::vector<Ref<SceneObject>> hideObj;

  // One step done.
  void GimmickComp();
  // Clip event.
  void AnimeEnd();

 protected:
  void OnStart() override;

 private:
  Ref<AnimationPlayer> anime;
  Ref<SceneObject> missMesseage;
  Ref<SceneObject> clearMesseage;
  int count = 0;
};

}  // namespace hk
