// The countdown: ticks, the zero clip and its end.
#include "stage/Timer.hpp"

#include <cstdlib>

#include "audio/SoundManager.hpp"
#include "core/GM.hpp"
#include "engine/base/Time.hpp"
#include "engine/scene/Scene.hpp"
#include "engine/view/Camera.hpp"
#include "stage/CameraMove.hpp"

namespace hk {

std::string Timer::Digits(int count) {
  const long long magnitude = std::llabs(static_cast<long long>(count));
  std::string digits = std::to_string(magnitude);
  if (digits.size() < 2) digits.insert(0, 1, '0');
  if (count < 0) digits.insert(0, 1, '-');
  return digits;
}

void Timer::OnStart() {
  anime = GetBehaviour<AnimationPlayer>();
  if (Camera* main = Camera::Main(GetScene())) cameraMove = main->GetBehaviour<CameraMove>();
  missMesseage = MessageSequence::FindMiss(GetScene());
  clearMesseage = MessageSequence::FindClear(GetScene());
}

void Timer::OnUpdate() {
  // At zero no more time is gathered, so it never ticks again.
  if (timerCount >= 1) timeWait += GetScene().DeltaTime() * GetScene().TimeScale();
  if (timeWait + kTimeSlack >= 1.0) {
    --timerCount;
    // What a long frame carries past the second is dropped: it never skips a count.
    timeWait = 0;
    SoundManager::Instance()->PlaySe(kTickCue);
    if (timerCount <= 0) AnimeStart();
  }
  if (textMeshPro) textMeshPro->SetText(std::string(t).append(Digits(timerCount)));
}

void Timer::AnimeStart() {
  for (const auto& obj : hideObj)
    if (obj) obj->SetActive(true);
  if (!anime) {
    // Nothing would ever end the clip, so input stays open.
    GetScene().LogError(DebugName() + ": no AnimationPlayer; \"" + animeName + "\" cannot play");
    return;
  }
  GM::Instance()->notTap = true;
  anime->Play(animeName);
}

void Timer::AnimeEnd() {
  MessageSequence::AtClipEnd(GetScene(), clear, miss, clearMesseage, missMesseage, missNum);
}

void Timer::Shake() {
  if (!cameraMove) {
    GetScene().LogError(DebugName() + ": the main camera has no CameraMove to shake");
    return;
  }
  cameraMove->CameraShake();
}

}  // namespace hk
