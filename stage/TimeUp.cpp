// The time-up clip's two events.
#include "stage/TimeUp.hpp"

#include "core/GM.hpp"
#include "engine/scene/Scene.hpp"

namespace hk {

void TimeUp::OnStart() {
  missMesseage = MessageSequence::FindMiss(GetScene());
}

void TimeUp::TimeUpAnime() {
  for (const auto& obj : hideObj)
    if (obj) obj->SetActive(false);
  GM::Instance()->notTap = true;
  GM::Instance()->missNum = missNum;
}

void TimeUp::AnimeEnd() {
  // missNum was written when the clip began.
  MessageSequence::Miss(GetScene(), missMesseage);
}

}  // namespace hk
