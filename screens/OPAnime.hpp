#pragma once
#include "engine/ClassInfo.hpp"
#include "engine/SceneBehaviour.hpp"

namespace hk {

class OPAnime : public SceneBehaviour {
  HK_BEHAVIOUR(OPAnime, SceneBehaviour)

 public:
  static void Describe(ClassBuilder<OPAnime>& c) {
    c.Doc("The opening animation before the title");
  }
};

}  // namespace hk
