#pragma once
// Which gimmick kind each tag names: the object's tag picks the kind, and only that kind's
// behaviour on it answers, whatever other targets it carries.
#include <optional>

namespace hk {

class DropTarget;
class SceneObject;
class TapTarget;

// None when obj's tag names no kind that takes items; a null target when it names one but obj
// lacks that kind's behaviour (such an object refuses every item).
std::optional<DropTarget*> DropTargetOf(SceneObject& obj);
// Null when obj's tag names no kind that answers taps, or obj lacks that kind's behaviour.
TapTarget* TapTargetOf(SceneObject& obj);

}  // namespace hk
