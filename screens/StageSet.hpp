#pragma once
#include "engine/ClassInfo.hpp"
#include "engine/SceneBehaviour.hpp"

namespace hk {

class StageSet : public SceneBehaviour {
  HK_BEHAVIOUR(StageSet, SceneBehaviour)

 public:
  static void Describe(ClassBuilder<StageSet>& c) {
    c.Doc("The stage catalogue and the one live stage made from it");
  }

  // Destroys the live stage, if there is one.
  void Des();
};

}  // namespace hk
