// Content read on first use: pictures decoded when first drawn, stage files parsed when their
// stage is first made or prepared.
#include <gtest/gtest.h>
#include <stb_image.h>
#include <stb_image_write.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/GameClasses.hpp"
#include "engine/content/Content.hpp"
#include "engine/scene/Scene.hpp"
#include "engine/view/Camera.hpp"
#include "engine/view/Sprite.hpp"
#include "platform/headless/HeadlessPlatform.hpp"
#include "screens/StageSet.hpp"

namespace hk {
namespace {

namespace fs = std::filesystem;

class LazyContentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterEngineClasses();
    RegisterGameClasses();
    root_ =
        fs::temp_directory_path() /
        (std::string("hk_lazy_") + ::testing::UnitTest::GetInstance()->current_test_info()->name() +
         "_" + std::to_string(getpid()));
    fs::remove_all(root_);
    fs::create_directories(root_ / "sprites");
    // 3x2, every pixel its own colour, so that a wrong row or column shows.
    for (int i = 0; i < 6; ++i)
      pixels_.insert(pixels_.end(), {static_cast<std::uint8_t>(40 * i), 200, 7,
                                     static_cast<std::uint8_t>(255 - i)});
    ASSERT_TRUE(stbi_write_png((root_ / "sprites/px.png").string().c_str(), 3, 2, 4, pixels_.data(),
                               3 * 4));
    // A header that reads as a 3x2 PNG, then a body that is not one.
    std::string good = Read("sprites/px.png");
    Write("sprites/broken.png", good.substr(0, 33) + std::string(64, 'x'));
  }
  void TearDown() override { fs::remove_all(root_); }

  void Write(const std::string& rel, const std::string& text) {
    fs::create_directories((root_ / rel).parent_path());
    std::ofstream(root_ / rel, std::ios::binary | std::ios::trunc) << text;
  }
  std::string Read(const std::string& rel) {
    std::ifstream in(root_ / rel, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  // A main scene whose catalogue is the stage files.
  void Catalogue(const std::vector<std::string>& stages) {
    std::string list;
    for (const auto& s : stages) list += (list.empty() ? "\"" : ", \"") + s + "\"";
    Write("main.json", R"({"objects": [{"name": "Set", "behaviours": [{"type": "StageSet",
                           "stages": [)" +
                           list + "]}]}]}");
  }
  static std::string Stage(const std::string& lampName) {
    return R"({"name": "Stage", "children": [{"name": ")" + lampName +
           R"(", "position": [1, 2], "sprite": {"image": "px"}}]})";
  }

  fs::path root_;
  std::vector<std::uint8_t> pixels_;
};

// The objects a stage instance is made of, by name and place, in scene order.
std::vector<std::string> Shape(const SceneObject& o) {
  std::vector<std::string> out{o.Name() + "@" + std::to_string(o.LocalPosition().x) + "," +
                               std::to_string(o.LocalPosition().y)};
  for (const SceneObject* c : o.Children())
    for (auto& s : Shape(*c)) out.push_back("  " + s);
  return out;
}

TEST_F(LazyContentTest, PixelsAreDecodedOnFirstAskAndAgainAfterRelease) {
  Content content(root_);
  content.LoadAssets();
  ASSERT_TRUE(content.Ok());
  const SpriteAsset& px = *content.FindSprite("px").Get();
  const SpriteAsset& broken = *content.FindSprite("broken").Get();
  // Sizes come from the header; nothing is decoded at load.
  EXPECT_EQ(px.width, 3);
  EXPECT_EQ(px.height, 2);
  EXPECT_EQ(broken.width, 3);

  struct Step {
    const char* what;
    const SpriteAsset* sprite;
    bool releaseFirst;
    bool decodes;
  };
  const Step steps[] = {
      {"first ask", &px, false, true},
      {"asked again while held", &px, false, true},
      {"asked after a release", &px, true, true},
      {"a body that cannot be decoded", &broken, false, false},
      {"asked again: the same error, not a crash", &broken, true, false},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    if (s.releaseFirst) {
      s.sprite->ReleasePixels();
      EXPECT_FALSE(s.sprite->HoldsPixels());
    }
    const auto got = s.sprite->Pixels();
    ASSERT_EQ(got.Ok(), s.decodes);
    if (s.decodes) {
      ASSERT_TRUE(got.Value());
      EXPECT_EQ(*got.Value(), pixels_) << "the same pixels as the file's own decode";
      EXPECT_TRUE(s.sprite->HoldsPixels());
    } else {
      EXPECT_EQ(got.Error().Message().rfind("sprites/broken.png: not a readable PNG image", 0), 0u)
          << got.Error().Message();
      EXPECT_FALSE(s.sprite->HoldsPixels());
    }
  }

  // Pixels made in code stay through a release, and shapes have none.
  SpriteAsset made;
  made.shape = SpriteAsset::Shape::Image;
  made.width = made.height = 1;
  made.SetPixels({1, 2, 3, 4});
  made.ReleasePixels();
  ASSERT_TRUE(made.Pixels().Ok());
  EXPECT_EQ(*made.Pixels().Value(), (std::vector<std::uint8_t>{1, 2, 3, 4}));
  const SpriteRef shape = SpriteRef::Shape("s", SpriteAsset::Shape::Rect, 4, 4, {1, 0, 0, 1});
  ASSERT_TRUE(shape.Get()->Pixels().Ok());
  EXPECT_FALSE(shape.Get()->Pixels().Value());
}

// Validation still decodes every picture; the game finds out when it draws one, logs the
// file, and draws the box an image without pixels draws.
TEST_F(LazyContentTest, ABrokenPictureIsReportedByValidateAndLoggedWhenCaptured) {
  {
    Content all(root_);
    all.LoadAll();
    ASSERT_EQ(all.Problems().size(), 1u);
    EXPECT_EQ(all.Problems()[0].Text().rfind("sprites/broken.png: not a readable PNG image", 0),
              0u);
  }
  Content content(root_);
  content.LoadAssets();
  ASSERT_TRUE(content.Ok());
  HeadlessPlatform platform(root_, root_);
  platform.SetScreenSize({40, 40});
  Scene scene(platform);
  std::vector<std::string> log;
  scene.Events().SetSink([&](std::string_view line) { log.emplace_back(line); });
  scene.CreateObject("Camera").AddBehaviour<Camera>();
  SceneObject& o = scene.CreateObject("Broken");
  o.AddBehaviour<SpriteView>().sprite = content.FindSprite("broken");
  SceneObject& p = scene.CreateObject("Fine");
  p.AddBehaviour<SpriteView>().sprite = content.FindSprite("px");
  scene.RunFrame(0.025);
  platform.CaptureScreenshot(root_ / "shot.png");
  scene.RunFrame(0.025);
  ASSERT_EQ(platform.captures.size(), 1u);
  ASSERT_EQ(platform.errors.size(), 1u);
  EXPECT_EQ(platform.errors[0].rfind("sprites/broken.png: not a readable PNG image", 0), 0u)
      << platform.errors[0];
  int logged = 0;
  for (const auto& line : log) logged += line.find("\"ev\":\"log\"") != std::string::npos;
  EXPECT_EQ(logged, 1);
  // The capture decoded the good picture for itself and let it go.
  EXPECT_FALSE(content.FindSprite("px").Get()->HoldsPixels());
}

TEST_F(LazyContentTest, AStageFileIsParsedWhenFirstMadeAndAgainAfterARelease) {
  Write("stages/a.json", Stage("Lamp"));
  Write("stages/bad.json",
        R"({"name": "Stage", "children": [{"name": "Lamp", "sprite": {"image": "pxx"}},
                                {"name": "Box", "hitBox": {"size": 3}}]})");
  Catalogue({"stages/a.json", "stages/bad.json"});
  const std::vector<std::string> badLines = {
      "stages/bad.json: /children/0/sprite/image: no sprite \"pxx\" in sprites/ (did you mean "
      "\"px\"?)",
      "stages/bad.json: /children/1/hitBox/size: expected [x, y] of numbers, got the number 3",
  };
  {
    // Validation, as before: the main scene fails with the stage file it names.
    Content all(root_);
    all.LoadAll();
    std::vector<std::string> problems;
    for (const auto& p : all.Problems())
      if (p.file == "stages/bad.json") problems.push_back(p.Text());
    EXPECT_EQ(problems, badLines);
  }

  Content content(root_);
  content.LoadOnFirstUse();
  const auto main = content.File("main.json");
  ASSERT_TRUE(main) << (content.Problems().empty() ? "" : content.Problems()[0].Text());
  EXPECT_TRUE(content.Ok()) << "a stage file is not read before its stage is made";

  HeadlessPlatform platform(root_, root_);
  Scene scene(platform);
  std::vector<std::string> log;
  scene.Events().SetSink([&](std::string_view line) { log.emplace_back(line); });
  content.Instantiate(*main, scene);
  StageSet* set = scene.FindFirst<StageSet>();
  ASSERT_TRUE(set);
  ASSERT_EQ(set->stages.size(), 2u);
  EXPECT_TRUE(set->stages[0].Lazy());

  // Edited after the start and before its first use: the edit is what is made.
  Write("stages/a.json", Stage("Lamp2"));
  const Ref<SceneObject> first = set->stages[0].Instantiate(scene);
  ASSERT_TRUE(first);
  const std::vector<std::string> shape = Shape(*first);
  EXPECT_EQ(shape[1], "  Lamp2@1.000000,2.000000");
  // Held while parsed: an edit now is not seen.
  Write("stages/a.json", Stage("Lamp3"));
  EXPECT_EQ(Shape(*set->stages[0].Instantiate(scene)), shape);
  // Released, it is parsed again, into the same objects.
  Write("stages/a.json", Stage("Lamp2"));
  set->stages[0].Release();
  EXPECT_EQ(Shape(*set->stages[0].Instantiate(scene)), shape);
  set->stages[0].Release();
  Write("stages/a.json", Stage("Lamp3"));
  EXPECT_EQ(Shape(*set->stages[0].Instantiate(scene))[1], "  Lamp3@1.000000,2.000000");
  EXPECT_TRUE(platform.errors.empty());

  // The bad file: every problem as a line of the scene's log, nothing made, every time.
  for (int attempt = 0; attempt < 2; ++attempt) {
    SCOPED_TRACE(attempt);
    platform.errors.clear();
    const size_t roots = scene.Roots().size();
    set->stages[1].Prepare(scene);
    EXPECT_TRUE(platform.errors.empty()) << "preparing logs nothing";
    EXPECT_FALSE(set->stages[1].Instantiate(scene));
    EXPECT_EQ(scene.Roots().size(), roots);
    EXPECT_EQ(platform.errors, badLines);
  }
}

}  // namespace
}  // namespace hk
