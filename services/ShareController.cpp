// The share routine: delete the old picture, ask for a new one, share it once it is written.
#include "services/ShareController.hpp"

#include <filesystem>
#include <system_error>

#include "audio/SoundManager.hpp"
#include "core/GM.hpp"
#include "engine/platform/Platform.hpp"
#include "engine/scene/Scene.hpp"

namespace hk {

void ShareController::ShareButton() {
  if (GM* gm = GM::Instance().Get(); gm && gm->notTap) return;
  SoundManager::Instance()->PlaySe("Enter");
  StartRoutine(Share());
}

Routine ShareController::Share() {
  Platform& platform = GetScene().GetPlatform();
  const std::filesystem::path path = platform.PersistentDataPath() / kImage;
  // An older picture must never be the one shared: the file appears only once this frame's
  // capture is written, at the end of the frame.
  std::error_code ignored;
  std::filesystem::remove(path, ignored);
  platform.CaptureScreenshot(path);
  while (!std::filesystem::exists(path, ignored)) co_await NextFrame();
  platform.Share(kText, profileLink, path);
  GetScene().Events().Emit("share", {{"text", kText}, {"url", profileLink}, {"image", kImage}});
}

}  // namespace hk
