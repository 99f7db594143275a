#pragma once
// Tut: plays the tutorial animation states on request.
#include <string>

#include "engine/anim/Animation.hpp"
#include "engine/scene/Ref.hpp"
#include "engine/scene/SceneBehaviour.hpp"

namespace hk {

// The tutorial holder (object "Tut"): plays its tutorial states as the player goes along.
class Tut : public SceneBehaviour {
  HK_BEHAVIOUR(Tut, SceneBehaviour)

 public:
  static void Describe(ClassBuilder<Tut>& c) {
    c.Doc("Plays the tutorial animation states on request")
        .Field("anime", &Tut::anime)
        .Method("TutPlay", &Tut::TutPlay);
  }

  Ref<AnimationPlayer> anime;

  void TutPlay(const std::string& name);
};

}  // namespace hk
