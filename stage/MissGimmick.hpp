#pragma once
// MissGimmick: a trap, its item (or a tap) springs it and its clip fails the stage.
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

// A trap (tag "Miss"): sprung by gimmickItem dropped on it, or by a tap with oneTapGimmick; it
// writes missNum, plays "Gimmick", and the clip's end (AnimeEnd) runs the miss message.
class MissGimmick : public SceneBehaviour, public DropTarget, public TapTarget {
  HK_BEHAVIOUR(MissGimmick, SceneBehaviour)

 public:
  static void Describe(ClassBuilder<MissGimmick>& c) {
    c.Doc(
         "A trap: its item, or a tap with oneTapGimmick, plays \"Gimmick\", whose end fails "
         "the stage with missNum")
        .NeedsObject(MessageSequence::kMissName, "to show the miss message")
        .PlaysCue("Audio/SE", "Miss")
        .Field("missNum", &MissGimmick::missNum)
        .IndexOf("missNum")
        .Field("hideObj", &MissGimmick::hideObj)
        .Field("oneTapGimmick", &MissGimmick::oneTapGimmick)
        .Heading("----- ギミック発動のアイテムを設定する -----")
        .Field("gimmickItem", &MissGimmick::gimmickItem)
        .TakesTap("Miss", "oneTapGimmick")
        .TakesItems("Miss", "gimmickItem")
        .Plays(Effect::kFires, "Gimmick")
        .EndsInMiss("AnimeEnd")
        .Method("AnimeEnd", &MissGimmick::AnimeEnd)
        .State("itemObj", &MissGimmick::itemObj);
  }

  int missNum = 0;  // the miss screen's picture
  std::vector<Ref<SceneObject>> hideObj;
  bool oneTapGimmick = false;    // a tap springs it
  Ref<SceneObject> gimmickItem;  // the item that springs it

  // True when its item was dropped on it (and it sprang).
  bool MouseRelease() override;
  void AnimeStart();
  // A tap springs it only when oneTapGimmick is set.
  void OnTap() override;
  // Clip event.
  void AnimeEnd();

 protected:
  void OnStart() override;
  void OnTriggerEnter(HitBox& other) override;
  void OnTriggerExit(HitBox& other) override;

 private:
  Ref<SceneObject> itemObj;
  Ref<AnimationPlayer> anime;
  Ref<SceneObject> missMesseage;
};

}  // namespace hk
