// Camera pans between the halves of a wide stage.
#include "stage/CameraMove.hpp"

#include "core/GM.hpp"

namespace hk {

void CameraMove::Right() {
  if (tut) tut->Object().SetActive(false);
  Pan(kRightX, false);
}

void CameraMove::Left() {
  Pan(kLeftX, true);
}

void CameraMove::CameraShake() {
  sequence.Kill();
  const Vec3 rest = Object().Position();
  sequence = TweenSequence::Create(GetScene());
  const Ref<CameraMove> self(this);
  sequence.Append(ShakePosition(ObjectRef(), 0.4f, 0.2f, 10, 90, false, true))
      .AppendCallback([self, rest] {
        if (!self) return;
        self->Object().SetPosition(rest);
        self->sequence.Kill();
      })
      .Play();
}

void CameraMove::Pan(float x, bool toLeft) {
  sequence.Kill();
  GM::Instance()->notTap = true;
  sequence = TweenSequence::Create(GetScene());
  const Ref<CameraMove> self(this);
  sequence.Append(MoveX(ObjectRef(), x, kPanSeconds).SetEase(Ease::Linear))
      .AppendCallback([self, toLeft] {
        if (!self) return;
        self->left = toLeft;
        GM::Instance()->notTap = false;
        self->sequence.Kill();
      })
      .Play();
}

}  // namespace hk
