// The tag tables: which kind answers a drop and a tap.
#include "stage/TargetKinds.hpp"

#include <string_view>

#include "engine/scene/SceneObject.hpp"
#include "stage/CountGimmick.hpp"
#include "stage/Gimmick.hpp"
#include "stage/GimmickSet.hpp"
#include "stage/MissGimmick.hpp"
#include "stage/TapGimmick.hpp"
#include "stage/Targets.hpp"

namespace hk {

namespace {

template <class Target>
struct Kind {
  std::string_view tag;
  Target* (*of)(SceneObject&);
};

template <class K>
DropTarget* Drop(SceneObject& obj) {
  return obj.GetBehaviour<K>();
}

template <class K>
TapTarget* Tap(SceneObject& obj) {
  return obj.GetBehaviour<K>();
}

// One line per kind. An object carries one tag, so the order does not matter.
constexpr Kind<DropTarget> kDropKinds[] = {
    {"Miss", &Drop<MissGimmick>},
    {"Gimmick", &Drop<Gimmick>},
    {"GimmickSet", &Drop<GimmickSet>},
    {"CountGimmick", &Drop<CountGimmick>},
};

constexpr Kind<TapTarget> kTapKinds[] = {
    {"TapGimmick", &Tap<TapGimmick>},
    {"Miss", &Tap<MissGimmick>},
    {"Gimmick", &Tap<Gimmick>},
    {"GimmickSet", &Tap<GimmickSet>},
};

}  // namespace

std::optional<DropTarget*> DropTargetOf(SceneObject& obj) {
  for (const auto& kind : kDropKinds)
    if (obj.CompareTag(kind.tag)) return kind.of(obj);
  return std::nullopt;
}

TapTarget* TapTargetOf(SceneObject& obj) {
  for (const auto& kind : kTapKinds)
    if (obj.CompareTag(kind.tag)) return kind.of(obj);
  return nullptr;
}

}  // namespace hk
