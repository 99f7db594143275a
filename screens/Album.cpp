// The album panel: frames made once, their pictures and locks refreshed on every opening.
#include "screens/Album.hpp"

#include <string>

#include "core/GM.hpp"
#include "engine/scene/Scene.hpp"
#include "save/SaveData.hpp"
#include "screens/SpriteManager.hpp"
#include "screens/StageSet.hpp"

namespace hk {

namespace {

// Makes one numbered frame per catalogue stage at the start, then sets each frame's picture and
// lock from the save record on every refresh. Frame, stage, clear flag and clear picture share one
// index, so the frames must stay in catalogue order. A tap reaches Open, which tests the flag
// again before it shows the large picture.
bool Cleared(int stage) {
  const auto& flags = SaveData::Instance().stageClear;
  return stage >= 0 && stage < static_cast<int>(flags.size()) && flags[stage];
}

// Returns an empty SpriteRef when there is no manager or no picture listed; a cleared stage then
// gets that empty picture, not the locked one.
SpriteRef ClearPicture(int stage) {
  const Ref<SpriteManager> sprites = SpriteManager::Instance();
  if (!sprites || stage < 0 || stage >= static_cast<int>(sprites->clearSprite.size())) return {};
  return sprites->clearSprite[stage];
}

}  // namespace

void Album::OnStart() {
  const Ref<GM> gm = GM::Instance();
  const int count = gm && gm->stageSet ? static_cast<int>(gm->stageSet->stages.size()) : 0;
  // Captured by each listener, which tests it before calling Open, in case the album has gone by
  // the time of the tap.
  const Ref<Album> self(this);
  for (int i = 0; i < count; ++i) {
    const Ref<SceneObject> made = frame.Instantiate(GetScene(), Object().Position(), 0);
    made->SetParent(parent.Get(), false);
    // Numbered, so that scripts and logs can tell the frames apart.
    made->SetName(made->Name() + std::to_string(i + 1));
    if (ScreenButton* button = made->GetBehaviour<ScreenButton>())
      button->AddListener([self, i] {
        if (self) self->Open(i);
      });
    else
      GetScene().LogError(DebugName() + ": the album frame template has no ScreenButton");
    frames.push_back(made);
  }
  // The new frames still look as the template left them until this sets their pictures and locks.
  Refresh();
}

void Album::OnActivated() {
  Refresh();
}

void Album::Refresh() {
  // Hidden first, so that a picture left open does not cover the frames at the next opening.
  if (large) large->Object().SetActive(false);
  for (int i = 0; i < static_cast<int>(frames.size()); ++i) {
    if (!frames[i]) continue;
    const bool cleared = Cleared(i);
    if (UiImage* image = frames[i]->GetBehaviour<UiImage>())
      image->sprite = cleared ? ClearPicture(i) : locked;
    if (ScreenButton* button = frames[i]->GetBehaviour<ScreenButton>())
      button->interactable = cleared;
  }
}

void Album::Open(int num) {
  if (!Cleared(num) || !large) return;
  large->sprite = ClearPicture(num);
  large->Object().SetActive(true);
}

void Album::CloseLarge() {
  if (large) large->Object().SetActive(false);
}

}  // namespace hk
