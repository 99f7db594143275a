#pragma once
#include "engine/reflect/ClassInfo.hpp"
#include "engine/scene/SceneBehaviour.hpp"

namespace hk {

class GimmickSet : public SceneBehaviour {
  HK_BEHAVIOUR(GimmickSet, SceneBehaviour)

 public:
  static void Describe(ClassBuilder<GimmickSet>& c) {
    c.Doc("A gimmick with a table of accepted items");
  }

  bool OnTapCheck();
  bool MouseRelease();
};

}  // namespace hk
