#pragma once
// TapGimmick: a thing that reacts after a number of taps.
#include "engine/reflect/ClassInfo.hpp"
#include "engine/scene/SceneBehaviour.hpp"
#include "stage/Targets.hpp"

namespace hk {

class TapGimmick : public SceneBehaviour, public TapTarget {
  HK_BEHAVIOUR(TapGimmick, SceneBehaviour)

 public:
  static void Describe(ClassBuilder<TapGimmick>& c) {
    c.Doc("A thing that reacts after a number of taps").Field("tapCount", &TapGimmick::tapCount);
  }

  int tapCount = 20;  // taps still needed

  void Tap();
  // A tap counts only while some are still needed.
  void OnTap() override;
};

}  // namespace hk
