#pragma once
// Logo: the start-up logo, hidden by its clip or by moving on.
#include "engine/reflect/ClassInfo.hpp"
#include "engine/scene/SceneBehaviour.hpp"
#include "engine/scene/SceneObject.hpp"

namespace hk {

// The start-up logo; its own clip (or a button) hides it.
class Logo : public SceneBehaviour {
  HK_BEHAVIOUR(Logo, SceneBehaviour)

 public:
  static void Describe(ClassBuilder<Logo>& c) {
    c.Doc("The start-up logo, which can hide itself").Method("LogoHide", &Logo::LogoHide);
  }

  void LogoHide() { Object().SetActive(false); }
};

}  // namespace hk
