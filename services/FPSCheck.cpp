// The frame-rate label: measured in the per-frame step, drawn in the interface pass.
#include "services/FPSCheck.hpp"

#include <cstdio>

#include "engine/scene/Scene.hpp"
#include "engine/view/Ui.hpp"

namespace hk {

void FPSCheck::OnUpdate() {
  const auto dt = static_cast<float>(GetScene().DeltaTime());
  // A frame that took no time has no rate; counting it would show infinity.
  if (dt <= 0) return;
  m_timeleft -= dt;
  m_accum += static_cast<float>(GetScene().TimeScale()) / dt;
  ++m_frames;
  if (m_timeleft <= 0) {
    m_fps = m_accum / static_cast<float>(m_frames);
    m_timeleft = m_updateInterval;
    m_accum = 0;
    m_frames = 0;
  }
}

std::string FPSCheck::Text() const {
  char digits[32];
  std::snprintf(digits, sizeof digits, "%.2f", static_cast<double>(m_fps));
  std::string text = "FPS: ";
  text.append(digits);
  return text;
}

// The default label style turns faint red for good, as every later default label will show.
void FPSCheck::OnInterface() {
  UiSystem& ui = UiSystem::Of(GetScene());
  GuiStyle& style = ui.Skin().label;
  style.normal = GuiStyleState{{1, 0, 0, 0.2f}};
  ui.Label(Text(), style);
}

}  // namespace hk
