#pragma once
// ADUIText: the advertisement dialog's wording in the device's language.
#include <string>

#include "engine/reflect/ClassInfo.hpp"
#include "engine/scene/Ref.hpp"
#include "engine/scene/SceneBehaviour.hpp"
#include "engine/view/Ui.hpp"

namespace hk {

// Japanese on a Japanese device, English on any other.
class ADUIText : public SceneBehaviour {
  HK_BEHAVIOUR(ADUIText, SceneBehaviour)

 public:
  static void Describe(ClassBuilder<ADUIText>& c) {
    c.Doc("The advertisement dialog's text, Japanese or English by the device language")
        .Field("text", &ADUIText::text)
        .Required()
        .Field("jpText", &ADUIText::jpText)
        .Field("engText", &ADUIText::engText);
  }

  Ref<UiText> text;
  std::string jpText;
  std::string engText;

  // "ja", "ja-JP" and the like.
  static bool IsJapanese(const std::string& language);

 protected:
  void OnStart() override;
};

}  // namespace hk
