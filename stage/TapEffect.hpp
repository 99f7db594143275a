#pragma once
// TapEffect: the ring shown where the player taps; it grows, fades and switches itself off,
// which hands it back to its pool.
#include "engine/reflect/ClassInfo.hpp"
#include "engine/scene/SceneBehaviour.hpp"

namespace hk {

class TapEffect : public SceneBehaviour {
  HK_BEHAVIOUR(TapEffect, SceneBehaviour)

 public:
  static void Describe(ClassBuilder<TapEffect>& c) {
    c.Doc("A pooled effect that grows, fades out and switches its object off")
        .Field("lifeTime", &TapEffect::lifeTime)
        .Field("endScale", &TapEffect::endScale);
  }

  float lifeTime = 0.6f;  // seconds shown
  float endScale = 1.6f;  // of the authored scale, reached as it ends

 protected:
  void OnActivated() override;
  void OnUpdate() override;

 private:
  void Apply();

  double age_ = 0;
  Vec3 scale_{1, 1, 1};  // authored
  float alpha_ = 1;      // authored, of the object's image
};

}  // namespace hk
