#pragma once
#include "engine/reflect/ClassInfo.hpp"
#include "engine/scene/SceneBehaviour.hpp"

namespace hk {

class TapGimmick : public SceneBehaviour {
  HK_BEHAVIOUR(TapGimmick, SceneBehaviour)

 public:
  static void Describe(ClassBuilder<TapGimmick>& c) {
    c.Doc("A thing that reacts after a number of taps").Field("tapCount", &TapGimmick::tapCount);
  }

  int tapCount = 20;  // taps still needed

  void Tap();
};

}  // namespace hk
