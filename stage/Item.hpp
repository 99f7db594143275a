#pragma once
// Item: a collectable item, what changes when it is picked up and when it is used.
#include <string>
#include <vector>

#include "engine/scene/Ref.hpp"
#include "engine/scene/SceneBehaviour.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/view/Sprite.hpp"
#include "stage/Tut.hpp"

namespace hk {

class Inventory;

// A collectable thing (tag "Item"): picked up by a tap, dragged out of its slot onto a gimmick.
class Item : public SceneBehaviour {
  HK_BEHAVIOUR(Item, SceneBehaviour)

 public:
  static void Describe(ClassBuilder<Item>& c) {
    c.Doc("A collectable item: what changes when it is picked up and when it is used")
        .Heading("----- 所持されているかどうか -----")
        .Field("haveItem", &Item::haveItem)
        .Heading("----- インベントリの番号 -----")
        .Field("inventoryNum", &Item::inventoryNum)
        .Heading("----- 設置型のアイテム -----")
        .Field("setItem", &Item::setItem)
        .Heading("----- 変更する画像 -----")
        .Field("changeSprite", &Item::changeSprite)
        .Heading("----- 変更する名前 -----")
        .Field("changeName", &Item::changeName)
        .Heading("----- 変更するアイテム -----")
        .Field("changeItem", &Item::changeItem)
        .Heading("----- タグを変更して２度は取得できないようにする -----")
        .Field("changeTag", &Item::changeTag)
        .Heading("----- インベントリに入れるとサイズを変更する -----")
        .Field("scale", &Item::scale)
        .Heading("----- インベントリに入れると向きを変更する -----")
        .Field("changeRot", &Item::changeRot)
        .Field("rot", &Item::rot)
        .Heading("----- アイテム取得時に非表示に -----")
        .Field("hideObj", &Item::hideObj)
        .Field("tutGimmick", &Item::tutGimmick)
        .Field("tutName", &Item::tutName)
        .Field("tut", &Item::tut)
        .TakesTap("Item", "!haveItem")
        .Gives(Effect::kFires, "", "!changeItem")
        .Gives(Effect::kFires, "changeItem");
  }

  bool haveItem = false;  // in the inventory; never reset
  int inventoryNum = 0;   // its slot
  bool setItem = false;   // used, it stays where it was dropped
  SpriteRef changeSprite;
  std::string changeName;
  Ref<SceneObject> changeItem;  // an inactive item that goes into the inventory instead
  bool changeTag = false;       // used, it can never be picked up again
  float scale = 0;              // 0 keeps the size
  bool changeRot = false;
  float rot = 0;  // degrees
  std::vector<Ref<SceneObject>> hideObj;
  bool tutGimmick = false;
  std::string tutName;
  Ref<Tut> tut;

  // The pick-up steps, in the order GM calls them.
  void HideObj();
  void ChangeSprite();
  void ScaleChange();
  void ChangeRot();
  // The object that goes into the inventory instead of this one, or none.
  Ref<SceneObject> ChangeObj();

  // A gimmick took it: out of its slot, then destroyed, or (setItem) left where it was
  // dropped, in the live stage.
  void ItemSet();
  // Refused: glides back onto its slot.
  void InventoryBack();

 protected:
  void OnStart() override;

 private:
  Ref<Inventory> inventory;
};

}  // namespace hk
