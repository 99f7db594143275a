#pragma once
// FPSCheck: a diagnostic frame-rate label in the top-left corner of the screen.
#include <string>

#include "engine/reflect/ClassInfo.hpp"
#include "engine/scene/SceneBehaviour.hpp"

namespace hk {

// Shows the mean of the per-frame rates over each interval, so one long frame among short
// ones pulls the value down less than a frame count would.
class FPSCheck : public SceneBehaviour {
  HK_BEHAVIOUR(FPSCheck, SceneBehaviour)

 public:
  static void Describe(ClassBuilder<FPSCheck>& c) {
    c.Doc("Shows the frame rate as a faint red label in the top-left corner")
        .Field("m_updateInterval", &FPSCheck::m_updateInterval);
  }

  // "FPS: 40.00".
  std::string Text() const;
  float Shown() const { return m_fps; }

  float m_updateInterval = 0.5f;  // seconds of frame time between refreshes

 protected:
  void OnUpdate() override;
  void OnInterface() override;

 private:
  float m_accum = 0;
  int m_frames = 0;
  float m_timeleft = 0;
  float m_fps = 0;
};

}  // namespace hk
