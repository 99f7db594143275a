#pragma once
#include "engine/ClassInfo.hpp"
#include "engine/SceneBehaviour.hpp"

namespace hk {

class ClearUI : public SceneBehaviour {
  HK_BEHAVIOUR(ClearUI, SceneBehaviour)

 public:
  static void Describe(ClassBuilder<ClearUI>& c) { c.Doc("The clear screen"); }
};

}  // namespace hk
