#pragma once
#include "core/SceneSingleton.hpp"

namespace hk {

// Holds the per-stage and per-miss pictures of the result screens and the in-stage display.
class SpriteManager : public SceneSingleton<SpriteManager> {
  HK_BEHAVIOUR(SpriteManager, SceneSingleton<SpriteManager>)

 public:
  static void Describe(ClassBuilder<SpriteManager>& c) {
    c.Doc("The pictures of the stages, hints, clears and misses");
  }
};

}  // namespace hk
