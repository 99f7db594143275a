// The advertisement dialog's wording.
#include "services/ADUIText.hpp"

#include "engine/platform/Platform.hpp"
#include "engine/scene/Scene.hpp"

namespace hk {

// Picks the dialog's text once, at the start, from the system language tag, with English for
// whatever is not Japanese.
bool ADUIText::IsJapanese(const std::string& language) {
  if (language.size() < 2) return false;
  // Setting bit 0x20 turns 'J' (0x4A) into 'j' (0x6A) and leaves 'j' alone.
  const auto lower = [](char ch) { return static_cast<char>(ch | 0x20); };
  if (lower(language[0]) != 'j' || lower(language[1]) != 'a') return false;
  // Accepts "ja" and "ja-JP" but not "jav".
  return language.size() == 2 || language[2] == '-' || language[2] == '_';
}

void ADUIText::OnStart() {
  text->SetText(IsJapanese(GetScene().GetPlatform().SystemLanguage()) ? jpText : engText);
}

}  // namespace hk
