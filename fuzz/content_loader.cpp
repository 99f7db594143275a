// Arbitrary bytes as a scene or template file: the loader reports or loads, never crashes or
// hangs, and whatever loads can be instantiated and run.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/GameClasses.hpp"
#include "engine/content/Content.hpp"
#include "engine/scene/Scene.hpp"
#include "platform/headless/HeadlessPlatform.hpp"

namespace {

std::filesystem::path ContentRoot() {
  static const std::filesystem::path root = [] {
    auto dir = std::filesystem::temp_directory_path() / "hk_fuzz_content";
    std::filesystem::create_directories(dir / "sprites");
    std::filesystem::create_directories(dir / "clips");
    std::ofstream(dir / "sprites/s.json") << R"({"box": {"shape": "rect", "size": [10, 10]}})";
    std::ofstream(dir / "clips/c.json")
        << R"({"length": 0.1, "events": [{"time": 0.05, "method": "Play", "string": "A"}],
              "tracks": [{"path": "", "property": "active", "keys": [[0, true], [0.1, false]]}]})";
    std::ofstream(dir / "t.json") << R"({"name": "T", "sprite": {"image": "box"}})";
    return dir;
  }();
  return root;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool registered = [] {
    hk::RegisterEngineClasses();
    hk::RegisterGameClasses();
    return true;
  }();
  (void)registered;
  hk::Content content(ContentRoot());
  auto file =
      content.Parse("fuzz.json", std::string_view(reinterpret_cast<const char*>(data), size));
  if (!file) return 0;
  hk::HeadlessPlatform platform(ContentRoot(), ContentRoot());
  hk::Scene scene(platform);
  content.Instantiate(*file, scene);
  for (int i = 0; i < 3; ++i) scene.RunFrame(0.05);
  return 0;
}
