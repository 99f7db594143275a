#pragma once
// ShareController: the share button, a screenshot with the hashtag and the profile link.
#include <string>

#include "engine/reflect/ClassInfo.hpp"
#include "engine/scene/Routine.hpp"
#include "engine/scene/SceneBehaviour.hpp"
#include "services/Links.hpp"

namespace hk {

// Captures the screen of the press into "image.png" of the data folder and hands it to the
// device's share sheet once the file is there.
class ShareController : public SceneBehaviour {
  HK_BEHAVIOUR(ShareController, SceneBehaviour)

 public:
  static constexpr const char* kText = "#カゲロウ工房 ";
  static constexpr const char* kImage = "image.png";

  static void Describe(ClassBuilder<ShareController>& c) {
    c.Doc("The share button: a screenshot, the hashtag and the profile link")
        .PlaysCue("Audio/SE", "Enter")
        .Field("profileLink", &ShareController::profileLink)
        .Method("ShareButton", &ShareController::ShareButton);
  }

  std::string profileLink{links::kProfile};  // the link that goes with the hashtag

  // Ignored while input is blocked; each press shares once.
  void ShareButton();
  Routine Share();
};

}  // namespace hk
