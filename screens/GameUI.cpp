// The in-stage display, refreshed every frame from the game manager's play state.
#include "screens/GameUI.hpp"

#include <cctype>

#include "core/GM.hpp"
#include "engine/platform/Platform.hpp"
#include "engine/scene/Scene.hpp"
#include "screens/SpriteManager.hpp"

namespace hk {

namespace {

// Copies the game manager's stage index and miss count to the bound texts and images each frame,
// skipping those not bound. The language is read once, in OnStart, and picks the list the
// objective comes from. Without a sprite manager only the pictures stay as they are; the texts are
// still written.
bool SameLetters(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  // The cast matters: std::tolower is undefined for negative values other than EOF, which a plain
  // char above 0x7F can give.
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

void SetText(const Ref<UiText>& text, const std::string& value) {
  if (text) text->SetText(value);
}

// An entry the designer has not written reads as empty.
const std::string& Entry(const std::vector<std::string>& texts, int index) {
  // Static because a reference to it is returned and must outlive the call.
  static const std::string none;
  return index >= 0 && index < static_cast<int>(texts.size()) ? texts[index] : none;
}

// A picture the designer has not listed leaves the image as it is.
void ShowPicture(const Ref<UiImage>& image, const std::vector<SpriteRef>& pictures, int index) {
  if (image && index >= 0 && index < static_cast<int>(pictures.size()))
    image->sprite = pictures[index];
}

}  // namespace

bool GameUI::IsJapanese(std::string_view language) {
  // With no separator, find_first_of gives npos and substr keeps the whole string: "ja-JP" becomes
  // "ja", "Japanese" stays whole.
  const std::string_view primary = language.substr(0, language.find_first_of("-_"));
  return SameLetters(primary, "ja") || SameLetters(primary, "Japanese");
}

void GameUI::OnStart() {
  langJp = IsJapanese(GetScene().GetPlatform().SystemLanguage());
  langEng = !langJp;
}

void GameUI::OnUpdate() {
  const Ref<GM> gm = GM::Instance();
  const Ref<SpriteManager> sprites = SpriteManager::Instance();
  if (!gm) return;
  const int n = gm->stageNum, m = gm->stageMiss;
  // The index counts from 0, so stage 0 reads "Stage 1".
  const std::string label = "Stage " + std::to_string(n + 1);
  SetText(stageText, label);
  SetText(stageStartText, label);
  if (sprites) ShowPicture(stageImage, sprites->stageSprite, n);
  // A miss count of exactly 1 neither shows nor hides the hint object. It keeps the state it had,
  // which after a frame at 0 is hidden.
  if (m >= 2 && hintImage) {
    hintImage->Object().SetActive(true);
    if (sprites) ShowPicture(hintImage, sprites->hintSprite, n);
  }
  if (m >= 1) {
    const std::string& objective = langJp ? Entry(objectiveJp, n) : Entry(objectiveEng, n);
    SetText(objectiveText, objective);
    SetText(stageObjectiveText, objective);
  } else {
    if (hintImage) hintImage->Object().SetActive(false);
    SetText(objectiveText, {});
    SetText(stageObjectiveText, {});
  }
}

}  // namespace hk
