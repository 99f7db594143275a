// The plain gimmick: its item or tap, its clip and its end methods.
#include "stage/Gimmick.hpp"

#include "audio/SoundManager.hpp"
#include "core/GM.hpp"
#include "engine/scene/Scene.hpp"
#include "stage/HeldItem.hpp"
#include "stage/Hint.hpp"
#include "stage/Inventory.hpp"
#include "stage/Item.hpp"
#include "stage/Tut.hpp"

namespace hk {

namespace {
// Turns a tap, or the release of a tracked item, into one clip, and blocks input through GM's
// notTap while it plays. The trigger callbacks keep itemObj current, MouseRelease compares it with
// the two accepted items, and AnimeStart picks whose player runs. The clip's events then call back
// in here, where AnimeEnd lifts the block.
constexpr const char* kActionState = "Gimmick";

void HideHints() {
  if (const auto& hint = GM::Instance()->hint) hint->HintHide();
}
}  // namespace

void Gimmick::OnStart() {
  inventory = Inventory::Find(GetScene());
  anime = GetBehaviour<AnimationPlayer>();
}

void Gimmick::OnTriggerEnter(HitBox& other) {
  if (SceneObject* held = HeldItemEntered(*this, other)) itemObj = held;
}

void Gimmick::OnTriggerExit(HitBox& other) {
  if (HeldItemLeft(*this, other, itemObj.Get())) itemObj = nullptr;
}

bool Gimmick::MouseRelease() {
  if (itemObj == gimmickItem) {
    AnimeStart();
    return true;
  }
  if (itemObj == missGimmick) {
    // Set before AnimeStart, which tests it first: a wrong item plays the gimmick's own clip even
    // when clearGimmick is set.
    miss = true;
    AnimeStart();
    return true;
  }
  return false;
}

void Gimmick::OnTap() {
  if (oneTapGimmick) AnimeStart();
}

void Gimmick::AnimeStart() {
  for (const auto& obj : hideObj)
    if (obj) obj->SetActive(false);

  if (miss) {
    PlayAction(anime.Get(), "its own");
    HideHints();
    return;
  }
  if (clearGimmick) {
    HideHints();
    // The tut clip starts together with the parent's clip here, while the plain path leaves it to
    // AnimeEnd.
    PlayTut();
    SceneObject* parent = Object().Parent();
    PlayAction(parent ? parent->GetBehaviour<AnimationPlayer>() : nullptr, "its parent's");
    return;
  }
  // Comes before the player check, so a gimmick without a player still loses its hit box, yet
  // input stays free.
  if (auto* box = GetBehaviour<HitBox>()) box->SetEnabled(false);
  if (!anime) return;  // nothing to play, and nothing to wait for
  anime->Play(kActionState);
  GM::Instance()->notTap = true;
}

void Gimmick::PlayAction(AnimationPlayer* player, const char* whose) {
  if (!player) {
    GetScene().LogError(DebugName() + ": " + whose + " AnimationPlayer is missing; \"" +
                        kActionState + "\" cannot play");
    return;
  }
  player->Play(kActionState);
  GM::Instance()->notTap = true;
}

void Gimmick::PlayTut() {
  if (!tutGimmick) return;
  if (!tut || !tut->anime) {
    GetScene().LogError(DebugName() + ": tutGimmick is set but tut has no player");
    return;
  }
  tut->anime->Play(tutName);
}

void Gimmick::AnimeEnd() {
  GM::Instance()->notTap = false;
  PlayTut();
  if (animeEndDes) GetScene().Destroy(&Object());
}

void Gimmick::ItemChange() {
  if (!changeItem) return;
  changeItem->SetActive(true);
  // OnStart may have found no inventory, so the lookup is repeated before use.
  if (!inventory) inventory = Inventory::Find(GetScene());
  inventory->GetItem(changeItem);
}

void Gimmick::ItemIns() {
  if (itemPrefab) itemPrefab->SetActive(true);
}

void Gimmick::SoundSet() {
  if (!soundName.empty()) SoundManager::Instance()->PlaySe(soundName);
}

}  // namespace hk
