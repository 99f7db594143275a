#pragma once
// Gimmick: a thing that reacts to a tap or to its item by playing its clip.
#include <string>
#include <vector>

#include "engine/anim/Animation.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/scene/Ref.hpp"
#include "engine/scene/SceneBehaviour.hpp"
#include "engine/scene/SceneObject.hpp"
#include "stage/Targets.hpp"
#include "stage/Tut.hpp"

namespace hk {

class Inventory;

// The basic gimmick (tag "Gimmick"): fires on a tap, on its item, or on its one wrong item,
// and plays its "Gimmick" state; the clip's events do the rest.
class Gimmick : public SceneBehaviour, public DropTarget, public TapTarget {
  HK_BEHAVIOUR(Gimmick, SceneBehaviour)

 public:
  static void Describe(ClassBuilder<Gimmick>& c) {
    c.Doc("A thing that reacts to a tap or to its item by playing its \"Gimmick\" clip")
        .Heading("----- 一回タップしたら起動のギミックか -----")
        .Field("oneTapGimmick", &Gimmick::oneTapGimmick)
        .Heading("----- ギミック発動のアイテムを設定する -----")
        .Field("gimmickItem", &Gimmick::gimmickItem)
        .Heading("----- ギミックのあとに出現するアイテム -----")
        .Field("itemPrefab", &Gimmick::itemPrefab)
        .Heading("----- クリアのギミックか -----")
        .Field("clearGimmick", &Gimmick::clearGimmick)
        .Heading("----- ミスリードのアイテムか -----")
        .Field("missGimmick", &Gimmick::missGimmick)
        .Heading("----- 変更するアイテム -----")
        .Field("changeItem", &Gimmick::changeItem)
        .Heading("----- 非表示にするオブジェクト -----")
        .Field("hideObj", &Gimmick::hideObj)
        .Heading("----- サウンド -----")
        .Field("soundName", &Gimmick::soundName)
        .Cue("Audio/SE")
        .Heading("----- アニメ終了後に削除 -----")
        .Field("animeEndDes", &Gimmick::animeEndDes)
        .Field("tutGimmick", &Gimmick::tutGimmick)
        .Field("tutName", &Gimmick::tutName)
        .Field("tut", &Gimmick::tut)
        .TakesTap("Gimmick", "oneTapGimmick")
        .TakesItems("Gimmick", "gimmickItem")
        .TakesItems("Gimmick", "missGimmick")
        .Plays(Effect::kFires, "Gimmick")
        .PlaysOnParent(Effect::kFires, "Gimmick", "clearGimmick")
        .Gives("ItemChange", "changeItem")
        .Shows("ItemIns", "itemPrefab")
        .Method("AnimeEnd", &Gimmick::AnimeEnd)
        .Method("ItemChange", &Gimmick::ItemChange)
        .Method("ItemIns", &Gimmick::ItemIns)
        .Method("SoundSet", &Gimmick::SoundSet)
        .State("itemObj", &Gimmick::itemObj)
        .State("miss", &Gimmick::miss);
  }

  bool oneTapGimmick = false;
  Ref<SceneObject> gimmickItem;  // the item that fires it
  Ref<SceneObject> itemPrefab;   // an inactive item that ItemIns shows in the stage
  bool clearGimmick = false;     // the parent's clip plays instead of its own
  Ref<SceneObject> missGimmick;  // a wrong item it takes, which fails the stage
  Ref<SceneObject> changeItem;   // an inactive item that ItemChange puts into the inventory
  std::vector<Ref<SceneObject>> hideObj;
  std::string soundName;
  bool animeEndDes = false;
  bool tutGimmick = false;
  std::string tutName;
  Ref<Tut> tut;

  // True when the dropped item was taken (and the gimmick fired).
  bool MouseRelease() override;
  void AnimeStart();
  // Fires only when oneTapGimmick is set.
  void OnTap() override;

  // Clip events.
  void AnimeEnd();
  void ItemChange();
  void ItemIns();
  void SoundSet();

 protected:
  void OnStart() override;
  void OnTriggerEnter(HitBox& other) override;
  void OnTriggerExit(HitBox& other) override;

 private:
  void PlayTut();
  // Plays "Gimmick" on player and blocks input; without a player only an error line.
  void PlayAction(AnimationPlayer* player, const char* whose);

  Ref<SceneObject> itemObj;
  Ref<AnimationPlayer> anime;
  Ref<Inventory> inventory;
  bool miss = false;
};

}  // namespace hk
