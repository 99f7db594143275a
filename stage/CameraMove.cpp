// The camera: the fit to the screen, the pans between the halves of a wide stage, the arrows
// and the shakes.
#include "stage/CameraMove.hpp"

#include <string>

#include "core/GM.hpp"
#include "engine/platform/Platform.hpp"
#include "engine/scene/Scene.hpp"
#include "engine/view/Camera.hpp"

namespace hk {

namespace {
constexpr int kVibrato = 10;
constexpr float kRandomness = 90;
}  // namespace

float CameraMove::FittedSize(float size, float width, float height, float designWidth,
                             float designHeight) {
  const float screenRatio = width / height;
  const float designRatio = designWidth / designHeight;
  return size / (screenRatio / designRatio);
}

Camera* CameraMove::OwnCamera() {
  return GetBehaviour<Camera>();
}

void CameraMove::OnStart() {
  Fit();
}

void CameraMove::Fit() {
  Camera* cam = OwnCamera();
  if (!cam) {
    GetScene().LogError(DebugName() + ": no Camera on its object; the view is not fitted");
    return;
  }
  const ScreenSize screen = GetScene().GetPlatform().GetScreenSize();
  if (screen.width <= 0 || screen.height <= 0 || !(defaultWidth > 0) || !(defaultHeight > 0)) {
    GetScene().LogError(DebugName() +
                        ": the screen or the design ratio has no size; the view keeps its size");
  } else {
    cam->orthographicSize =
        FittedSize(cam->Size(), static_cast<float>(screen.width), static_cast<float>(screen.height),
                   defaultWidth, defaultHeight);
  }
  LogView();
}

void CameraMove::LogView() {
  const Camera* cam = OwnCamera();
  GetScene().Events().Emit("camera", {{"x", static_cast<double>(Object().Position().x)},
                                      {"size", static_cast<double>(cam ? cam->Size() : 0.0f)}});
}

void CameraMove::OnUpdate() {
  const GM* gm = GM::Instance().Get();
  if (!gm) return;
  if (gm->oneSide) {
    SetArrows(false, false);
    return;
  }
  // Frozen while input is blocked, through a whole pan too: the arrow that was pressed stays
  // until the camera has arrived.
  if (gm->notTap) return;
  SetArrows(!left, left);
}

void CameraMove::SetArrows(bool leftShown, bool rightShown) {
  const bool shown[] = {leftShown, rightShown};
  for (size_t i = 0; i < buttons.size() && i < 2; ++i)
    if (SceneObject* arrow = buttons[i].Get()) arrow->SetActive(shown[i]);
}

void CameraMove::Right() {
  if (tut) tut->Object().SetActive(false);
  Pan(kRightX, false);
}

void CameraMove::Left() {
  Pan(kLeftX, true);
}

void CameraMove::Pan(float x, bool toLeft) {
  StopRunning();
  GM::Instance()->notTap = true;
  running = Running::Pan;
  sequence = TweenSequence::Create(GetScene());
  const Ref<CameraMove> self(this);
  sequence.Append(MoveX(ObjectRef(), x, kPanSeconds).SetEase(Ease::Linear))
      .AppendCallback([self, toLeft] {
        if (self) self->PanEnded(toLeft);
      })
      .Play();
}

void CameraMove::PanEnded(bool toLeft) {
  left = toLeft;
  // Whatever blocked input, the arrival frees it.
  GM::Instance()->notTap = false;
  sequence.Kill();
  running = Running::None;
  LogView();
  const Running pending = pendingShake;
  pendingShake = Running::None;
  if (pending != Running::None) StartShake(pending);
}

void CameraMove::CameraShake() {
  if (Panning()) {
    pendingShake = Running::Shake;
    return;
  }
  StartShake(Running::Shake);
}

void CameraMove::ShakeStage() {
  if (Panning()) {
    pendingShake = Running::StageShake;
    return;
  }
  StartShake(Running::StageShake);
}

void CameraMove::ShakeStop() {
  pendingShake = Running::None;
  // Only a shake: a pan always runs to its end.
  if (running == Running::Shake || running == Running::StageShake) {
    sequence.Kill();
    running = Running::None;
  }
}

void CameraMove::StartShake(Running kind) {
  StopRunning();
  running = kind;
  sequence = TweenSequence::Create(GetScene());
  if (kind == Running::StageShake) {
    // Nothing puts it back: it stays wherever ShakeStop finds it.
    sequence
        .Append(ShakePosition(ObjectRef(), kStageShakeSeconds, kShakeStrength, kVibrato,
                              kRandomness, false, true))
        .SetLoops(-1)
        .Play();
    return;
  }
  shakeFrom = Object().Position();
  const Ref<CameraMove> self(this);
  sequence
      .Append(ShakePosition(ObjectRef(), kShakeSeconds, kShakeStrength, kVibrato, kRandomness,
                            false, true))
      .AppendCallback([self] {
        if (!self) return;
        self->Object().SetPosition(self->shakeFrom);
        self->running = Running::None;
        self->sequence.Kill();
      })
      .Play();
}

void CameraMove::StopRunning() {
  // A single shake cut short would leave the view off its rest place for good.
  if (running == Running::Shake && sequence.IsActive()) Object().SetPosition(shakeFrom);
  sequence.Kill();
  running = Running::None;
}

}  // namespace hk
