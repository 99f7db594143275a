#pragma once
// The desktop front end: a window on SDL2, sound on SDL2_mixer, text through SDL2_ttf with a
// font fontconfig finds for Japanese, and the device services a desktop has.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/Result.hpp"
#include "engine/platform/LocalAds.hpp"
#include "engine/platform/Platform.hpp"
#include "engine/platform/PointerInput.hpp"
#include "platform/sdl/ScreenFit.hpp"
#include "platform/sdl/SdlMixer.hpp"
#include "platform/sdl/SdlRenderer.hpp"

struct SDL_Window;
struct SDL_Renderer;

namespace hk {

struct SdlWindowOptions {
  ScreenSize window{540, 960};  // the window's size at the start, in the desktop's points
  // A script's screen: the game keeps this size whatever the window does, and is shown
  // scaled to fit. Without it the game's screen is the window's drawable area (GameArea).
  std::optional<ScreenSize> fixedScreen;
  std::filesystem::path dataDir;  // empty: SDL's per-user preference folder
  std::string language;           // empty: the desktop's preferred locale
  bool offline = false;
  std::string font;                    // empty: fontconfig's sans-serif for Japanese
  std::filesystem::path resourceRoot;  // holds the sound folders ("Audio/SE/")
  std::string title = "Hitokoma";
};

class SdlPlatform : public Platform {
 public:
  // Opens the window. None, with *error, when there is no display or SDL fails.
  static Result<std::unique_ptr<SdlPlatform>> Open(const SdlWindowOptions& options);
  ~SdlPlatform() override;
  SdlPlatform(const SdlPlatform&) = delete;
  SdlPlatform& operator=(const SdlPlatform&) = delete;

  std::filesystem::path PersistentDataPath() override { return dataDir_; }
  std::string SystemLanguage() override { return language_; }
  Reachability InternetReachability() override {
    return offline_ ? Reachability::NotReachable : Reachability::ViaLocalArea;
  }
  // SDL hands the address to the desktop (xdg-open on X11); it cannot tell whether that
  // worked.
  void OpenURL(std::string_view url) override;
  // A desktop has no share sheet: the picture stays where the game wrote it, the text and
  // the link go to the clipboard, and a notice says so.
  void Share(std::string_view text, std::string_view url,
             const std::filesystem::path& image) override;
  void CaptureScreenshot(const std::filesystem::path& file) override;
  void LogError(std::string_view line) override { errors_.emplace_back(line); }
  std::vector<std::shared_ptr<const SoundClip>> LoadAllClips(std::string_view folder) override;
  ScreenSize GetScreenSize() override;
  void SetTargetFrameRate(int fps) override { targetFps_ = fps; }
  SdlMixer& Mixer() override { return *mixer_; }
  LocalAdService& Ads() override { return ads_; }
  SdlRenderer& GetRenderer() override { return *renderer_; }
  // Writes the captures asked for in this frame, then shows the frame.
  void EndFrame(const DrawList& list) override;

  void SetOffline(bool offline) { offline_ = offline; }
  // The frames per second the game asked for; 60 until it asks.
  int TargetFrameRate() const { return targetFps_ > 0 ? targetFps_ : 60; }

  // Handles the window's events since the last call: pointer events go to the pointer,
  // closing it ends the play. False once it was closed.
  bool PumpEvents();
  bool Closed() const { return closed_; }
  // The pointer for the frame about to run.
  PointerState NextPointer() { return pointer_.NextFrame(); }

  // A short message over the game, gone after seconds of wall-clock time.
  void ShowNotice(std::string text, double seconds = 2.5);
  // Lines drawn over the game until replaced (an empty list clears them): the loader's
  // problems while a designer edits a file.
  void SetProblems(std::vector<std::string> lines);
  // Draws the last frame with the overlays to the window and shows it.
  void Present();

  // Lines of the platform error log, and what the front end itself found worth saying once
  // (no audio, no Japanese font).
  const std::vector<std::string>& Errors() const { return errors_; }
  const std::vector<std::string>& Warnings() const { return warnings_; }
  std::vector<std::filesystem::path> captures;  // written, in order
  std::vector<std::string> openedUrls;
  std::string clipboard;  // what the last share copied
  std::string notice;     // the notice shown last

  const ScreenMap& Map() const { return map_; }
  SDL_Window* Window() const { return window_; }

 private:
  SdlPlatform() = default;
  void DrawOverlays(const PixelRect& shown);

  SDL_Window* window_ = nullptr;
  SDL_Renderer* sdlRenderer_ = nullptr;
  std::unique_ptr<SdlRenderer> renderer_;
  std::unique_ptr<SdlMixer> mixer_;
  LocalAdService ads_;
  PointerInput pointer_;
  ScreenMap map_;
  std::optional<ScreenSize> fixedScreen_;
  ScreenSize lastScreen_{540, 960};
  std::filesystem::path dataDir_;
  std::filesystem::path resourceRoot_;
  std::string language_ = "en";
  bool offline_ = false;
  bool closed_ = false;
  int targetFps_ = -1;
  long long finger_ = -1;  // the finger that is the pointer, while one is down
  std::vector<std::filesystem::path> pendingCaptures_;
  std::vector<std::string> problems_;
  std::uint64_t noticeUntil_ = 0;  // SDL ticks
  std::vector<std::string> errors_;
  std::vector<std::string> warnings_;
};

}  // namespace hk
