#pragma once
// Review: the periodic review prompt.
#include <string>

#include "engine/reflect/ClassInfo.hpp"
#include "engine/scene/SceneBehaviour.hpp"
#include "services/Links.hpp"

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
        .Method("StoreShow", &Review::StoreShow)
        .Method("UIHide", &Review::UIHide);
  }

  std::string thisGame{links::kThisGame};  // this game's page in the app store

  void UISHow();
  // Opens the store page and closes the panel.
  void StoreShow();
  void UIHide();
};

}  // namespace hk
