#pragma once
// The item being dragged over a drop target's trigger area, as every item-taking kind tracks it.
namespace hk {

class HitBox;
class SceneBehaviour;
class SceneObject;

// When other is an item dragged out of its slot (one lying in the stage is not offered), GM
// hears that target's object is under it; the item's object, or none.
SceneObject* HeldItemEntered(SceneBehaviour& target, HitBox& other);
// When an item leaves, GM hears it is no longer over target's object; true when it was an item
// or the object the target holds (an item placed as scenery loses its tag before it leaves).
bool HeldItemLeft(SceneBehaviour& target, HitBox& other, const SceneObject* held);

}  // namespace hk
