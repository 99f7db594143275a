#pragma once
// Inventory: the four slots, the got-item popup and the inventory-full notice.
#include <vector>

#include "engine/scene/Ref.hpp"
#include "engine/scene/SceneBehaviour.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/view/Ui.hpp"

namespace hk {

class Scene;

// The four item slots of the panel named "Inventory"; it outlives the stages.
class Inventory : public SceneBehaviour {
  HK_BEHAVIOUR(Inventory, SceneBehaviour)

 public:
  static constexpr int kSlots = 4;

  static void Describe(ClassBuilder<Inventory>& c) {
    c.Doc("The four inventory slots, the got-item popup and the inventory-full notice")
        .PlaysCue("Audio/SE", "Item")
        .PlaysCue("Audio/SE", "Cancel")
        .Field("notHave", &Inventory::notHave)
        .Field("itemGetUI", &Inventory::itemGetUI)
        .Field("getItemImage", &Inventory::getItemImage)
        .Field("haveItem", &Inventory::haveItem)
        .Length(kSlots)
        .Field("pos", &Inventory::pos)
        .Length(kSlots);
  }

  Ref<UiRect> notHave;    // the inventory-full notice, resting at scale 0
  Ref<UiRect> itemGetUI;  // the got-item popup, resting at scale 0
  Ref<UiImage> getItemImage;
  std::vector<Ref<SceneObject>> haveItem = std::vector<Ref<SceneObject>>(kSlots);  // slot i
  std::vector<Ref<SceneObject>> pos = std::vector<Ref<SceneObject>>(kSlots);  // anchor of slot i

  // The Inventory of the live object named "Inventory", or none.
  static Ref<Inventory> Find(Scene& scene);

  // Takes obj into the lowest free slot, or shows the notice when four are taken. Blocks
  // input while the popup shows.
  void GetItem(const Ref<SceneObject>& obj);
  void Des(int num);
  // Destroys every held item.
  void InventoryInit();

 private:
  void Pop(const Ref<UiRect>& panel);
  void Store(SceneObject& obj);
};

}  // namespace hk
