#pragma once
// MissGimmick: a trap, the wrong tap or item fails the stage.
#include "engine/reflect/ClassInfo.hpp"
#include "engine/scene/SceneBehaviour.hpp"
#include "stage/Targets.hpp"

namespace hk {

class MissGimmick : public SceneBehaviour, public DropTarget, public TapTarget {
  HK_BEHAVIOUR(MissGimmick, SceneBehaviour)

 public:
  static void Describe(ClassBuilder<MissGimmick>& c) {
    c.Doc("A trap: the wrong tap or item fails the stage")
        .Field("oneTapGimmick", &MissGimmick::oneTapGimmick);
  }

  bool oneTapGimmick = false;  // a tap springs it

  bool MouseRelease() override;
  void AnimeStart();
  // A tap springs it only when oneTapGimmick is set.
  void OnTap() override;
};

}  // namespace hk
