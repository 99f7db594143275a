#pragma once
#include "engine/ClassInfo.hpp"
#include "engine/SceneBehaviour.hpp"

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
