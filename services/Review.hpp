#pragma once
// Review: the periodic review prompt.
#include <string>

#include "engine/reflect/ClassInfo.hpp"
#include "engine/scene/SceneBehaviour.hpp"

namespace hk {

// The review prompt, on the panel's own object; the game flow decides when it shows.
class Review : public SceneBehaviour {
  HK_BEHAVIOUR(Review, SceneBehaviour)

 public:
  static void Describe(ClassBuilder<Review>& c) {
    c.Doc("The periodic review prompt")
        .PlaysCue("Audio/SE", "Enter")
        .Field("thisGame", &Review::thisGame)
        .Method("UISHow", &Review::UISHow)
        .Method("UIHide", &Review::UIHide);
  }

  std::string thisGame;  // this game's page in the app store

  void UISHow();
  void UIHide();
};

}  // namespace hk
