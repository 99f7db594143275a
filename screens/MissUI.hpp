#pragma once
#include "engine/ClassInfo.hpp"
#include "engine/SceneBehaviour.hpp"

namespace hk {

class MissUI : public SceneBehaviour {
  HK_BEHAVIOUR(MissUI, SceneBehaviour)

 public:
  static void Describe(ClassBuilder<MissUI>& c) { c.Doc("The miss screen"); }
};

}  // namespace hk
