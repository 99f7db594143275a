// The dragged item over a drop target, told to GM.
#include "stage/HeldItem.hpp"

#include "core/GM.hpp"
#include "engine/physics/Physics.hpp"
#include "stage/Item.hpp"

namespace hk {

// Pairs an item's entry into a target's area with its exit and passes both to GM. Entry needs the
// tag and haveItem; exit takes the tag or the held object itself, so an untagged held item still
// clears.
SceneObject* HeldItemEntered(SceneBehaviour& target, HitBox& other) {
  SceneObject& obj = other.Object();
  if (!obj.CompareTag("Item")) return nullptr;
  const Item* item = obj.GetBehaviour<Item>();
  if (!item || !item->haveItem) return nullptr;
  GM::Instance()->GimmickIn(target.ObjectRef());
  return &obj;
}

bool HeldItemLeft(SceneBehaviour& target, HitBox& other, const SceneObject* held) {
  if (!other.Object().CompareTag("Item") && &other.Object() != held) return false;
  GM::Instance()->GImmickOut(target.ObjectRef());
  return true;
}

}  // namespace hk
