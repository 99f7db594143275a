#pragma once
// Everything the engine and the game need from the device. Each front end implements it;
// the headless platform implements it deterministically for tests and tools.
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Math.hpp"

namespace hk {

struct DrawList;
struct SoundClip;
class AdService;
class AudioMixer;
class Renderer;

enum class Reachability { NotReachable, ViaCarrier, ViaLocalArea };

struct ScreenSize {
  int width = 1080, height = 1920;
};

class Platform {
 public:
  virtual ~Platform() = default;

  virtual std::filesystem::path PersistentDataPath() = 0;
  // A file in the persistent data directory was written. A device whose files live only in
  // memory until copied to its real store (a browser page) copies them here.
  virtual void PersistentDataWritten(const std::filesystem::path& /*file*/) {}
  // ISO 639-1 code of the device's language, for example "ja" or "en".
  virtual std::string SystemLanguage() = 0;
  virtual Reachability InternetReachability() = 0;
  virtual void OpenURL(std::string_view url) = 0;
  virtual void Share(std::string_view text, std::string_view url,
                     const std::filesystem::path& image) = 0;
  // Asks for a PNG of the screen; it is written at the end of the current frame.
  virtual void CaptureScreenshot(const std::filesystem::path& file) = 0;
  // A capture asked for this frame is still to be written: the frame is drawn for it even
  // where frames are otherwise not drawn.
  virtual bool CapturePending() const { return false; }
  virtual void LogError(std::string_view line) = 0;
  // All sound clips of a resource folder, for example "Audio/SE/".
  virtual std::vector<std::shared_ptr<const SoundClip>> LoadAllClips(std::string_view folder) = 0;
  virtual ScreenSize GetScreenSize() = 0;
  virtual void SetTargetFrameRate(int fps) = 0;

  virtual AudioMixer& Mixer() = 0;
  virtual AdService& Ads() = 0;
  virtual Renderer& GetRenderer() = 0;

  // The end of a frame: the frame's draw list is final. Captures are written here.
  virtual void EndFrame(const DrawList& list) = 0;
};

}  // namespace hk
