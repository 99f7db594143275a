#pragma once
// GimmickSet: a gimmick with a table of accepted items.
#include "engine/reflect/ClassInfo.hpp"
#include "engine/scene/SceneBehaviour.hpp"
#include "stage/Targets.hpp"

namespace hk {

class GimmickSet : public SceneBehaviour, public DropTarget, public TapTarget {
  HK_BEHAVIOUR(GimmickSet, SceneBehaviour)

 public:
  static void Describe(ClassBuilder<GimmickSet>& c) {
    c.Doc("A gimmick with a table of accepted items");
  }

  bool OnTapCheck();
  bool MouseRelease() override;
  // Every tap goes to OnTapCheck; nobody needs its answer.
  void OnTap() override;
};

}  // namespace hk
