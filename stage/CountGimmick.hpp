#pragma once
// CountGimmick: a place that needs several items.
#include "engine/reflect/ClassInfo.hpp"
#include "engine/scene/SceneBehaviour.hpp"
#include "stage/Targets.hpp"

namespace hk {

class CountGimmick : public SceneBehaviour, public DropTarget {
  HK_BEHAVIOUR(CountGimmick, SceneBehaviour)

 public:
  static void Describe(ClassBuilder<CountGimmick>& c) { c.Doc("A place that needs several items"); }

  bool MouseRelease() override;
};

}  // namespace hk
