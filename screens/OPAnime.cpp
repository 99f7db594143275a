// The opening: its pause, its pictures, the skip and the completed title.
#include "screens/OPAnime.hpp"

#include "engine/scene/Scene.hpp"
#include "save/SaveData.hpp"

namespace hk {

// Plays the opening as one routine: an optional pause, three pictures, then the title or its
// completed version, as the save record says. Skip does not stop that routine; it sets a flag the
// routine reads after its waits, and puts up the final screen itself.
void OPAnime::OnStart() {
  StartRoutine(OpStart(0));
}

void OPAnime::AnimeInit(int num) {
  skip = false;
  skipButton->SetActive(true);
  clearObj->SetActive(false);
  titleObj->SetActive(false);
  // Otherwise an earlier OpStart still waiting would wake with skip false again and change
  // pictures during the new run.
  StopAllRoutines();
  if (num == 1)
    StartRoutine(OpStart(0));
  else if (num == 0)
    StartRoutine(OpStart(-1));
}

void OPAnime::SetPicture(size_t index, bool on) {
  if (index < animeObj.size() && animeObj[index]) animeObj[index]->SetActive(on);
}

void OPAnime::ShowTitle() {
  titleObj->SetActive(true);
  if (SaveData::Instance().clear) {
    titleObj->SetActive(false);
    clearObj->SetActive(true);
  }
}

Routine OPAnime::OpStart(int t) {
  if (t == 0) co_await WaitSeconds(kPause);
  for (size_t i = 0; i < animeObj.size(); ++i) SetPicture(i, false);
  // A skip during the pause has already shown the title, so no picture may start.
  if (skip) co_return;
  for (size_t i = 0; i < 3; ++i) {
    if (i > 0) {
      if (skip) co_return;
      SetPicture(i - 1, false);
    }
    SetPicture(i, true);
    co_await WaitSeconds(kShown[i]);
  }
  // Not gated on skip: after a skip this shows the same picture Skip did.
  SetPicture(2, false);
  // Reached after 4.5 + 8 + 5 + 4 = 21.5 seconds of waits, or 17 without the pause.
  titleObj->SetActive(true);
  skipButton->SetActive(false);
  if (SaveData::Instance().clear) {
    titleObj->SetActive(false);
    clearObj->SetActive(true);
  }
}

void OPAnime::Skip() {
  skip = true;
  for (size_t i = 0; i < animeObj.size(); ++i) SetPicture(i, false);
  ShowTitle();
  skipButton->SetActive(false);
}

}  // namespace hk
