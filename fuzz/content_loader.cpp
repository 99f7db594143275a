// Arbitrary bytes as each kind of content file: a scene or template, an animation clip and a
// sprite shapes file. The loader reports or loads, never crashes or hangs, and whatever loads
// can be instantiated and run.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/GameClasses.hpp"
#include "engine/content/Content.hpp"
#include "engine/scene/Scene.hpp"
#include "platform/headless/HeadlessPlatform.hpp"

namespace {

namespace fs = std::filesystem;

void WriteFile(const fs::path& file, std::string_view text) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

fs::path ContentRoot() {
  static const fs::path root = [] {
    auto dir = fs::temp_directory_path() / "hk_fuzz_content";
    fs::create_directories(dir / "sprites");
    fs::create_directories(dir / "clips");
    WriteFile(dir / "sprites/s.json", R"({"box": {"shape": "rect", "size": [10, 10]}})");
    WriteFile(dir / "clips/c.json",
              R"({"length": 0.1, "events": [{"time": 0.05, "method": "Play", "string": "A"}],
                  "tracks": [{"path": "", "property": "active", "keys": [[0, true], [0.1, false]]}]})");
    WriteFile(dir / "t.json", R"({"name": "T", "sprite": {"image": "box"}})");
    return dir;
  }();
  return root;
}

// The asset files made from the input; one folder per process, as fuzzers run side by side.
fs::path AssetRoot() {
  static const fs::path root = [] {
    auto dir = fs::temp_directory_path() / ("hk_fuzz_assets_" + std::to_string(::getpid()));
    fs::create_directories(dir / "sprites");
    fs::create_directories(dir / "clips");
    WriteFile(dir / "sprites/s.json", R"({"box": {"shape": "rect", "size": [10, 10]}})");
    return dir;
  }();
  return root;
}

void Run(hk::Content& content, const hk::ContentFile& file, const fs::path& root) {
  hk::HeadlessPlatform platform(root, root);
  hk::Scene scene(platform);
  content.Instantiate(file, scene);
  for (int i = 0; i < 3; ++i) scene.RunFrame(0.05);
}

void AsSceneOrTemplate(std::string_view text) {
  hk::Content content(ContentRoot());
  if (auto file = content.Parse("fuzz.json", text)) Run(content, *file, ContentRoot());
}

// The input as a clip and as a sprite file; a clip that loads is played on an object, each of
// whose paths it may animate.
void AsAssets(std::string_view text) {
  const fs::path root = AssetRoot();
  WriteFile(root / "clips/f.json", text);
  WriteFile(root / "sprites/f.json", text);
  hk::Content content(root);
  auto file = content.Parse("player.json", R"({"name": "P", "sprite": {"image": "box"},
      "animator": {"states": {"A": "f"}, "default": "A"},
      "children": [{"name": "Panel", "sprite": {"image": "box"}}]})");
  if (file) Run(content, *file, root);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool registered = [] {
    hk::RegisterEngineClasses();
    hk::RegisterGameClasses();
    AssetRoot();
    // Registered after the folder's name exists, so it runs before that name goes away.
    std::atexit([] {
      std::error_code ec;
      fs::remove_all(AssetRoot(), ec);
    });
    return true;
  }();
  (void)registered;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  AsSceneOrTemplate(text);
  AsAssets(text);
  return 0;
}
