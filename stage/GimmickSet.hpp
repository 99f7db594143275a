#pragma once
// GimmickSet: a gimmick with a table of outcome rows, one per item it takes (or for a tap).
#include <string>
#include <vector>

#include "engine/anim/Animation.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/reflect/ClassInfo.hpp"
#include "engine/scene/Ref.hpp"
#include "engine/scene/SceneBehaviour.hpp"
#include "engine/scene/SceneObject.hpp"
#include "stage/GimmickMaster.hpp"
#include "stage/MessageSequence.hpp"
#include "stage/Targets.hpp"

namespace hk {

class CameraMove;
class Inventory;

// One outcome of a GimmickSet: the item that selects it (none for a tap) and what it does.
// Rows live by value in the set's table, so a write through a row changes the table.
struct GimmickStatus {
  bool oneTapGimmick = false;  // carried for the designer; a tap always searches the rows
  bool noHave = false;         // clears if noHaveitem was picked up, else fails
  Ref<SceneObject> noHaveitem;
  Ref<SceneObject> gimmickItem;  // none: the row answers a tap
  std::string animeName;
  bool colOff = false;  // a normal row switches the set's hit box off
  Ref<SceneObject> itemPrefab;
  bool clearGimmick = false;
  bool miss = false;
  int missNum = 0;
  Ref<SceneObject> changeItem;
  bool animeEndDes = false;
  bool hideObjShow = false;
  bool combi = false;  // its end counts one step of gimmickMaster
  Ref<GimmickMaster> gimmickMaster;

  static void Describe(RecordBuilder<GimmickStatus>& r) {
    r.Name("GimmickStatus")
        .Heading("----- 一回タップしたら起動のギミックか -----")
        .Field("oneTapGimmick", &GimmickStatus::oneTapGimmick)
        .Heading("----- 特定のアイテムを持っていないとき -----")
        .Field("noHave", &GimmickStatus::noHave)
        .Field("noHaveitem", &GimmickStatus::noHaveitem)
        .Heading("----- ギミック発動のアイテム -----")
        .Field("gimmickItem", &GimmickStatus::gimmickItem)
        .Heading("----- 発動するアニメの名前 -----")
        .Field("animeName", &GimmickStatus::animeName)
        .Heading("----- 判定をなくすか -----")
        .Field("colOff", &GimmickStatus::colOff)
        .Heading("----- ギミックのあとに出現するアイテム -----")
        .Field("itemPrefab", &GimmickStatus::itemPrefab)
        .Heading("----- クリアのギミックか -----")
        .Field("clearGimmick", &GimmickStatus::clearGimmick)
        .Heading("----- ミスリードのアイテムか -----")
        .Field("miss", &GimmickStatus::miss)
        .Heading("----- ミスの番号 -----")
        .Field("missNum", &GimmickStatus::missNum)
        .IndexOf("missNum")
        .Heading("----- 変更するアイテム -----")
        .Field("changeItem", &GimmickStatus::changeItem)
        .Heading("----- アニメ終了後に削除 -----")
        .Field("animeEndDes", &GimmickStatus::animeEndDes)
        .Heading("----- 非表示にしたオブジェクトを再び表示 -----")
        .Field("hideObjShow", &GimmickStatus::hideObjShow)
        .Heading("----- 組み合わせのギミックか -----")
        .Field("combi", &GimmickStatus::combi)
        .Field("gimmickMaster", &GimmickStatus::gimmickMaster);
  }
};

// A gimmick (tag "GimmickSet") whose first row matching the dropped item, or the tap, fires:
// its state plays on the set's own player, and the clip's events end the row.
class GimmickSet : public SceneBehaviour, public DropTarget, public TapTarget {
  HK_BEHAVIOUR(GimmickSet, SceneBehaviour)

 public:
  static constexpr const char* kClearState = "Clear";

  static void Describe(ClassBuilder<GimmickSet>& c) {
    // A noHave row may end either way.
    constexpr const char* kClears = "Gimmick[].clearGimmick|Gimmick[].noHave";
    constexpr const char* kFails = "Gimmick[].miss|Gimmick[].noHave";
    c.Doc(
         "A gimmick with a table of rows: the first row whose item is dropped (or, without an "
         "item, a tap) fires")
        .NeedsObject(MessageSequence::kClearName, "to show the clear message", kClears)
        .NeedsObject(MessageSequence::kMissName, "to show the miss message", kFails)
        .PlaysCue("Audio/SE", "レベルアップ", kClears)
        .PlaysCue("Audio/SE", "Miss", kFails)
        .Field("Gimmick", &GimmickSet::Gimmick)
        .Heading("----- 非表示にするオブジェクト -----")
        .Field("hideObj", &GimmickSet::hideObj)
        .TakesTap("GimmickSet", "Gimmick[].!gimmickItem")
        .TakesItems("GimmickSet", "Gimmick[].gimmickItem")
        .Plays(Effect::kFires, "=Gimmick[].animeName")
        .Plays(Effect::kFires, kClearState, kClears)
        .Gives("ItemChange", "Gimmick[].changeItem")
        .Shows("ItemIns", "Gimmick[].itemPrefab")
        .Shows("AnimeEnd", "hideObj", "Gimmick[].hideObjShow")
        .Reports("AnimeEnd", "Gimmick[].gimmickMaster", "Gimmick[].combi")
        .EndsInMiss("AnimeEnd", kFails)
        .EndsInClear("ClearAnimeEnd")
        .Method("AnimeEnd", &GimmickSet::AnimeEnd)
        .Method("ClearAnimeEnd", &GimmickSet::ClearAnimeEnd)
        .Method("ItemChange", &GimmickSet::ItemChange)
        .Method("ItemIns", &GimmickSet::ItemIns)
        .Method("Shake", &GimmickSet::Shake)
        .State("itemObj", &GimmickSet::itemObj)
        .State("gimmickNum", &GimmickSet::gimmickNum);
  }

  // The rows, searched from the first.
  std::vector<GimmickStatus> Gimmick;
  // Hidden whenever a row fires; rows with hideObjShow bring them back.
  std::vector<Ref<SceneObject>> hideObj;

  // The row search: true when a row matched the item over the set (none on a tap) and fired.
  bool OnTapCheck();
  bool MouseRelease() override;
  // Every tap goes to OnTapCheck; nobody needs its answer.
  void OnTap() override;
  // Fires the row at gimmickNum.
  void AnimeStart();

  // Clip events, acting on the row that fired last.
  void AnimeEnd();
  void ClearAnimeEnd();
  void ItemChange();
  void ItemIns();
  void Shake();

 protected:
  void OnStart() override;
  void OnTriggerEnter(HitBox& other) override;
  void OnTriggerExit(HitBox& other) override;

 private:
  // The row that fired last, or none when the table no longer holds it.
  GimmickStatus* Row();
  // Whether the player has had the row's noHaveitem: still holding it, placed, or gone.
  static bool HadItem(const GimmickStatus& r);
  // Plays state and blocks input; without a player one error line, and input stays free.
  void Play(const std::string& state);

  Ref<SceneObject> itemObj;
  Ref<AnimationPlayer> anime;
  Ref<Inventory> inventory;
  Ref<SceneObject> missMesseage;
  Ref<SceneObject> clearMesseage;
  int gimmickNum = 0;
  Ref<CameraMove> cameraMove;
};

}  // namespace hk
