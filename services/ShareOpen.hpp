#pragma once
// ShareOpen: the buttons that open the maker's pages and the privacy policy.
#include <string>

#include "engine/reflect/ClassInfo.hpp"
#include "engine/scene/SceneBehaviour.hpp"
#include "services/Links.hpp"

namespace hk {

// Each operation plays "Enter" and opens its address; what the device does with it is its own.
class ShareOpen : public SceneBehaviour {
  HK_BEHAVIOUR(ShareOpen, SceneBehaviour)

 public:
  static void Describe(ClassBuilder<ShareOpen>& c) {
    c.Doc("Link buttons: the maker's store listing, profile, blog, a store page, the policy")
        .PlaysCue("Audio/SE", "Enter")
        .Field("developerLink", &ShareOpen::developerLink)
        .Field("profileLink", &ShareOpen::profileLink)
        .Field("blogLink", &ShareOpen::blogLink)
        .Field("GameStorePage", &ShareOpen::GameStorePage)
        .Field("policy", &ShareOpen::policy)
        .Method("PlayStorOpen", &ShareOpen::PlayStorOpen)
        .Method("TwitterOpen", &ShareOpen::TwitterOpen)
        .Method("BlogOpen", &ShareOpen::BlogOpen)
        .Method("StoreGame", &ShareOpen::StoreGame)
        .Method("HpPrivacyPolicyOpen", &ShareOpen::HpPrivacyPolicyOpen);
  }

  std::string developerLink{links::kDeveloper};  // the store's page of all the maker's games
  std::string profileLink{links::kProfile};      // the maker's social-media profile
  std::string blogLink{links::kBlog};            // the front page of the maker's blog
  std::string GameStorePage{links::kBlog};       // a store page; the blog until one is set
  std::string policy{links::kPrivacyPolicy};     // the blog post with the privacy policy

  void PlayStorOpen();
  void TwitterOpen();
  void BlogOpen();
  void StoreGame();
  void HpPrivacyPolicyOpen();

 private:
  void Open(const std::string& url);
};

}  // namespace hk
