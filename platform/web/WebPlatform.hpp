#pragma once
// The browser front end: the draw list handed to the page's canvas once a frame, sound through
// the page's Web Audio, the data folder copied to localStorage, the device services the
// browser has. Images and sounds are decoded by the browser; the game sees their sizes and
// lengths through the stand-in files of WebAssets.
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/platform/Input.hpp"
#include "engine/platform/LocalAds.hpp"
#include "engine/platform/Mixer.hpp"
#include "engine/platform/Platform.hpp"
#include "engine/platform/PointerInput.hpp"
#include "engine/platform/Render.hpp"

namespace hk {

// Packs each frame's list into floats the page reads in one go: sprites and texts by number,
// each described to the page once.
class WebRenderer : public Renderer {
 public:
  static constexpr int kHeader = 7;       // width, height, clear rgba, item count
  static constexpr int kItemFloats = 15;  // kind, ref, 4 corners, rgba, font size

  void Render(const DrawList& list) override;
  const std::vector<float>& Buffer() const { return buffer_; }
  // Off: frames are packed but not handed over (a script's frames before its last).
  void SetShown(bool shown) { shown_ = shown; }
  // Hands the last packed frame over again.
  void ShowLast();

 private:
  int SpriteId(const std::shared_ptr<const SpriteAsset>& sprite);
  int TextId(const std::string& text);

  std::vector<float> buffer_;
  std::map<const SpriteAsset*, std::pair<std::weak_ptr<const SpriteAsset>, int>> sprites_;
  std::unordered_map<std::string, int> texts_;
  int nextSprite_ = 1, nextText_ = 1;
  bool shown_ = true;
};

// Voices keep game time as the headless mixer's do, so the page logs what the runner logs;
// the page plays them: looping ones on the music channel, the others on five effect channels.
class WebMixer : public AudioMixer {
 public:
  int Play(std::shared_ptr<const SoundClip> clip, float volume, bool loop) override;
  void Stop(int voice) override;
  void SetVolume(int voice, float volume) override;
  void SetLoop(int voice, bool loop) override;
  bool IsPlaying(int voice) const override;
  void Advance(double dt) override;
  // Off: voices keep time in silence (a script run ahead of the page).
  void SetHeard(bool heard) { heard_ = heard; }

  struct Voice {
    int id = 0;
    std::shared_ptr<const SoundClip> clip;
    bool loop = false;
    double elapsed = 0;
  };

 private:
  std::vector<Voice> voices_;
  int nextId_ = 1;
  bool heard_ = true;
};

class WebPlatform : public Platform {
 public:
  // dataDir is in the module's memory file system, copied from and to localStorage by the
  // page; resourceRoot holds the content's stand-in files.
  WebPlatform(std::filesystem::path dataDir, std::filesystem::path resourceRoot);

  std::filesystem::path PersistentDataPath() override { return dataDir_; }
  void PersistentDataWritten(const std::filesystem::path& file) override;
  std::string SystemLanguage() override { return language_; }
  Reachability InternetReachability() override;
  void OpenURL(std::string_view url) override;
  void Share(std::string_view text, std::string_view url,
             const std::filesystem::path& image) override;
  void CaptureScreenshot(const std::filesystem::path& file) override;
  void LogError(std::string_view line) override;
  std::vector<std::shared_ptr<const SoundClip>> LoadAllClips(std::string_view folder) override;
  ScreenSize GetScreenSize() override { return {}; }
  void SetTargetFrameRate(int) override {}
  WebMixer& Mixer() override { return mixer_; }
  LocalAdService& Ads() override { return ads_; }
  WebRenderer& GetRenderer() override { return renderer_; }
  void EndFrame(const DrawList& list) override;

  void SetLanguage(std::string lang) { language_ = std::move(lang); }
  void SetOffline(bool offline) { offline_ = offline; }
  PointerInput& Pointer() { return pointer_; }

 private:
  std::filesystem::path dataDir_, resourceRoot_;
  std::string language_ = "ja";
  bool offline_ = false;
  WebRenderer renderer_;
  WebMixer mixer_;
  LocalAdService ads_;
  LocalAdService::OnScreen adsShown_;
  PointerInput pointer_;
  std::vector<std::filesystem::path> pendingCaptures_;
};

}  // namespace hk
