#pragma once
#include "engine/reflect/ClassInfo.hpp"
#include "engine/scene/SceneBehaviour.hpp"

namespace hk {

class MissGimmick : public SceneBehaviour {
  HK_BEHAVIOUR(MissGimmick, SceneBehaviour)

 public:
  static void Describe(ClassBuilder<MissGimmick>& c) {
    c.Doc("A trap: the wrong tap or item fails the stage")
        .Field("oneTapGimmick", &MissGimmick::oneTapGimmick);
  }

  bool oneTapGimmick = false;  // a tap springs it

  bool MouseRelease();
  void AnimeStart();
};

}  // namespace hk
