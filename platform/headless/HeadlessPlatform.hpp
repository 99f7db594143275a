#pragma once
// The deterministic platform for tests and tools: no window, no device, no wall clock.
#include <filesystem>
#include <string>
#include <vector>

#include "engine/platform/LocalAds.hpp"
#include "engine/platform/Platform.hpp"
#include "engine/platform/Render.hpp"
#include "platform/headless/HeadlessMixer.hpp"

namespace hk {

class HeadlessPlatform : public Platform {
 public:
  // dataDir is the persistent data directory; resourceRoot holds the resource folders
  // ("Audio/SE/" and so on).
  explicit HeadlessPlatform(std::filesystem::path dataDir = {},
                            std::filesystem::path resourceRoot = {});

  std::filesystem::path PersistentDataPath() override { return dataDir_; }
  std::string SystemLanguage() override { return language_; }
  Reachability InternetReachability() override { return reachability_; }
  void OpenURL(std::string_view url) override { openedUrls.emplace_back(url); }
  void Share(std::string_view text, std::string_view url,
             const std::filesystem::path& image) override;
  void CaptureScreenshot(const std::filesystem::path& file) override;
  bool CapturePending() const override { return !pendingCaptures_.empty(); }
  void LogError(std::string_view line) override { errors.emplace_back(line); }
  // Sound files are timed, not decoded: nothing is heard here.
  std::vector<std::shared_ptr<const SoundClip>> LoadAllClips(std::string_view folder) override;
  ScreenSize GetScreenSize() override { return screen_; }
  void SetTargetFrameRate(int fps) override { targetFrameRate = fps; }
  HeadlessMixer& Mixer() override { return mixer_; }
  AdService& Ads() override { return adsOverride_ ? *adsOverride_ : ads_; }
  // The built-in advertising service, or another one that stands in for it (tests).
  LocalAdService& LocalAds() { return ads_; }
  void UseAds(AdService* service) { adsOverride_ = service; }
  Renderer& GetRenderer() override { return renderer_; }
  void EndFrame(const DrawList& list) override;

  void SetLanguage(std::string lang) { language_ = std::move(lang); }
  void SetReachability(Reachability r) { reachability_ = r; }
  void SetScreenSize(ScreenSize s) { screen_ = s; }

  // What the game asked of the device, for tests and the runner.
  std::vector<std::string> errors;
  std::vector<std::string> openedUrls;
  struct ShareRequest {
    std::string text, url;
    std::filesystem::path image;
  };
  std::vector<ShareRequest> shares;
  std::vector<std::filesystem::path> captures;  // written, in order
  int targetFrameRate = -1;

 private:
  class NullRenderer : public Renderer {
   public:
    void Render(const DrawList&) override {}
  };
  std::filesystem::path dataDir_;
  std::filesystem::path resourceRoot_;
  std::string language_ = "ja";
  Reachability reachability_ = Reachability::ViaLocalArea;
  ScreenSize screen_{};
  HeadlessMixer mixer_;
  NullRenderer renderer_;
  LocalAdService ads_;
  AdService* adsOverride_ = nullptr;
  std::vector<std::filesystem::path> pendingCaptures_;
};

}  // namespace hk
