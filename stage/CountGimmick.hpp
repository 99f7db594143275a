#pragma once
// CountGimmick and CountGimmickMaster: a place that needs several items. Each spot takes its
// one item once and counts it towards the master on its parent, which plays its clip when the
// count reaches its target.
#include <string>
#include <vector>

#include "engine/anim/Animation.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/reflect/ClassInfo.hpp"
#include "engine/scene/Ref.hpp"
#include "engine/scene/SceneBehaviour.hpp"
#include "engine/scene/SceneObject.hpp"
#include "stage/MessageSequence.hpp"
#include "stage/Targets.hpp"

namespace hk {

// The counter on the spots' parent. Unlike GimmickMaster, gimmickCount is its counter and
// gimmickItemCount its target.
class CountGimmickMaster : public SceneBehaviour {
  HK_BEHAVIOUR(CountGimmickMaster, SceneBehaviour)

 public:
  static void Describe(ClassBuilder<CountGimmickMaster>& c) {
    c.Doc(
         "Counts the items its CountGimmick children take; at gimmickItemCount it plays "
         "\"Clear\" (clearGimmick) or animeName (miss), and the clip's end clears or fails")
        .NeedsObject(MessageSequence::kClearName, "to show the clear message", "clearGimmick")
        .NeedsObject(MessageSequence::kMissName, "to show the miss message", "miss")
        .PlaysCue("Audio/SE", "レベルアップ", "clearGimmick")
        .PlaysCue("Audio/SE", "Miss", "miss")
        .Heading("----- クリアのギミックか -----")
        .Field("clearGimmick", &CountGimmickMaster::clearGimmick)
        .Heading("----- ミスリードのアイテムか -----")
        .Field("miss", &CountGimmickMaster::miss)
        .Heading("----- ミスの番号 -----")
        .Field("missNum", &CountGimmickMaster::missNum)
        .IndexOf("missNum")
        .Heading("----- ギミック発動のアイテムの数 -----")
        .Field("gimmickItemCount", &CountGimmickMaster::gimmickItemCount)
        .Heading("----- 発動するアニメの名前 -----")
        .Field("animeName", &CountGimmickMaster::animeName)
        .Heading("----- 非表示にするオブジェクト -----")
        .Field("hideObj", &CountGimmickMaster::hideObj)
        .CountsTo("gimmickItemCount")
        .Plays(Effect::kFires, "Clear", "clearGimmick")
        .Plays(Effect::kFires, "=animeName", "miss")
        .EndsInMiss("AnimeEnd", "miss")
        .EndsInClear("AnimeEnd", "clearGimmick")
        .Method("AnimeEnd", &CountGimmickMaster::AnimeEnd)
        .State("gimmickCount", &CountGimmickMaster::gimmickCount);
  }

  bool clearGimmick = false;  // the target plays "Clear", whose end clears the stage
  bool miss = false;          // the target plays animeName, whose end fails the stage
  int missNum = 0;
  int gimmickItemCount = 0;  // the target
  std::string animeName;
  std::vector<Ref<SceneObject>> hideObj;

  // One spot took its item.
  void ItemOk();
  // Clip event.
  void AnimeEnd();

 protected:
  void OnStart() override;

 private:
  void AnimeStart();
  void Play(const std::string& state);

  Ref<AnimationPlayer> anime;
  Ref<SceneObject> missMesseage;
  Ref<SceneObject> clearMesseage;
  int gimmickCount = 0;  // items taken so far
};

// One spot (tag "CountGimmick"): takes gimmickItem once and tells its parent's master.
class CountGimmick : public SceneBehaviour, public DropTarget {
  HK_BEHAVIOUR(CountGimmick, SceneBehaviour)

 public:
  static void Describe(ClassBuilder<CountGimmick>& c) {
    c.Doc(
         "A spot that takes its one item once and counts it towards its parent's "
         "CountGimmickMaster")
        .NeedsOnParent<CountGimmickMaster>("to count its item")
        .Heading("----- ギミック発動のアイテム -----")
        .Field("gimmickItem", &CountGimmick::gimmickItem)
        .TakesItems("CountGimmick", "gimmickItem")
        .Reports(Effect::kFires, "", {}, true)
        .State("itemObj", &CountGimmick::itemObj);
  }

  Ref<SceneObject> gimmickItem;  // the one item it takes

  // True when it took the item; the spot then closes.
  bool MouseRelease() override;

 protected:
  void OnTriggerEnter(HitBox& other) override;
  void OnTriggerExit(HitBox& other) override;

 private:
  Ref<SceneObject> itemObj;
  bool reported = false;  // the missing master was logged
};

}  // namespace hk
