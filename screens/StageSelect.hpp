#pragma once
#include "engine/ClassInfo.hpp"
#include "engine/SceneBehaviour.hpp"

namespace hk {

class StageSelect : public SceneBehaviour {
  HK_BEHAVIOUR(StageSelect, SceneBehaviour)

 public:
  static void Describe(ClassBuilder<StageSelect>& c) { c.Doc("The stage-select grid"); }
};

}  // namespace hk
