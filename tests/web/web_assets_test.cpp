// The browser build's asset manifest and the stand-in files the page makes of it: the game
// must see the sizes and lengths the native decoders read from the real files.
#include "platform/web/WebAssets.hpp"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "engine/audio/SoundFile.hpp"
#include "engine/content/Content.hpp"

namespace hk {
namespace {

namespace fs = std::filesystem;

struct TempDir {
  fs::path path;
  TempDir() {
    std::string tmpl = (fs::temp_directory_path() / "hk-web-XXXXXX").string();
    path = mkdtemp(tmpl.data());
  }
  ~TempDir() {
    std::error_code ec;
    fs::remove_all(path, ec);
  }
};

std::string Quoted(const fs::path& p) {
  // Appended, not added up: g++ 12 at -O3 warns of an overlap in "'" + s + "'".
  std::string quoted(1, '\'');
  quoted.append(p.string()).push_back('\'');
  return quoted;
}

// files.json as the web build writes it, for a build folder holding the bundled content and
// the page's own files (its icons are images too).
nlohmann::json BundledManifest(const TempDir& dir) {
  const fs::path site = dir.path / "site";
  fs::create_directories(site);
  fs::create_directory_symlink(fs::path(HK_SOURCE_DIR) / "content", site / "content");
  fs::copy(fs::path(HK_SOURCE_DIR) / "platform" / "web" / "site", site);
  const std::string tool = (fs::path(HK_SOURCE_DIR) / "tools" / "web-manifest").string();
  EXPECT_EQ(std::system(("python3 " + Quoted(tool) + " " + Quoted(site)).c_str()), 0);
  std::ifstream in(site / "files.json");
  std::stringstream text;
  text << in.rdbuf();
  return nlohmann::json::parse(text.str());
}

TEST(WebAssets, StandInsOfTheBundledManifestLoadAsTheRealContent) {
  TempDir dir;
  const nlohmann::json manifest = BundledManifest(dir);
  ASSERT_TRUE(manifest.contains("files"));
  const fs::path page = dir.path / "page";
  ASSERT_TRUE(WriteStandIns(manifest, page).Ok());
  // The page copies the content's JSON files as they are.
  const fs::path real = fs::path(HK_SOURCE_DIR) / "content";
  for (const auto& e : fs::recursive_directory_iterator(real)) {
    if (e.path().extension() != ".json") continue;
    const fs::path to = page / "content" / fs::relative(e.path(), real);
    fs::create_directories(to.parent_path());
    fs::copy_file(e.path(), to);
  }

  Content decoded(real), standIn(page / "content");
  standIn.SkipPixels();
  decoded.LoadAssets();
  standIn.LoadAssets();
  ASSERT_TRUE(decoded.Ok());
  ASSERT_TRUE(standIn.Ok()) << standIn.Problems().front().Text();
  const auto sprites = decoded.Assets().SpriteNames();
  ASSERT_GT(sprites.size(), 300u);
  EXPECT_EQ(standIn.Assets().SpriteNames(), sprites);
  for (const auto& name : sprites) {
    const SpriteAsset* a = decoded.FindSprite(name).Get();
    const SpriteAsset* b = standIn.FindSprite(name).Get();
    ASSERT_NE(b, nullptr) << name;
    EXPECT_EQ(b->width, a->width) << name;
    EXPECT_EQ(b->height, a->height) << name;
    EXPECT_EQ(b->pixelsPerUnit, a->pixelsPerUnit) << name;
    EXPECT_EQ(b->shape, a->shape) << name;
  }
  const auto sounds = decoded.Assets().SoundNames();
  ASSERT_EQ(sounds.size(), 9u);
  EXPECT_EQ(standIn.Assets().SoundNames(), sounds);
  for (const auto& name : sounds) {
    ASSERT_NE(standIn.FindSound(name), nullptr) << name;
    EXPECT_EQ(standIn.FindSound(name)->duration, decoded.FindSound(name)->duration) << name;
  }
}

// The stand-ins hold what the engine's readers check, at the edges of what they take.
TEST(WebAssets, StandInsReadBackExactly) {
  TempDir dir;
  struct Sound {
    std::uint32_t rate;
    int channels;
    std::uint64_t frames;
  };
  for (const Sound& s : {Sound{44100, 2, 482426}, Sound{8000, 1, 0}, Sound{48000, 6, 1},
                         Sound{22050, 2, (std::uint64_t{1} << 40) + 3}}) {
    const fs::path file = dir.path / "a.ogg";
    std::ofstream(file, std::ios::binary) << OggStandIn(s.rate, s.channels, s.frames);
    auto clip = LoadSoundFile(file, SoundData::DurationOnly);
    ASSERT_TRUE(clip.Ok()) << clip.Error().Message();
    EXPECT_EQ(clip.Value()->duration, static_cast<double>(s.frames) / s.rate);
  }
  const nlohmann::json bad[] = {
      {{"files", {{"content/sprites/a.png", {{"w", 4}}}}}},
      {{"files", {{"content/sprites/a.png", {{"w", 0}, {"h", 3}}}}}},
      {{"files", {{"content/Audio/SE/a.ogg", {{"rate", 44100}, {"samples", 9}}}}}},
      {{"files", {{"content/Audio/SE/a.ogg", {{"rate", 0}, {"channels", 1}, {"samples", 9}}}}}},
      {{"files", 3}},
  };
  for (const auto& m : bad) {
    const Status written = WriteStandIns(m, dir.path);
    ASSERT_FALSE(written.Ok()) << m.dump();
    EXPECT_EQ(written.Error().where, "files.json") << m.dump();
  }
}

}  // namespace
}  // namespace hk
