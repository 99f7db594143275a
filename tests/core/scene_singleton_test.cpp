// The six scene singletons: one live instance each, found lazily, duplicates removed, and the
// sound manager set up once however many of them start.
#include <gtest/gtest.h>

#include "engine/scene/Template.hpp"
#include "tests/core/MainScene.hpp"

namespace hk::test {
namespace {

TEST(SceneSingleton, SixSingletonsSetTheSoundManagerUpOnce) {
  MainScene w;  // SoundManager first, then GM, UIManager, AdMod, NetCheck, SpriteManager
  EXPECT_EQ(w.platform.loads, 2) << "each sound folder read once";
  int channels = 0;
  // Channels are behaviours on the manager's own object. Had the setup run twice, there would be
  // more than the expected one plus cNumChannel.
  for (const auto& b : w.sound->Object().Behaviours())
    if (dynamic_cast<AudioChannel*>(b.get())) ++channels;
  EXPECT_EQ(channels, 1 + SoundManager::cNumChannel);
  EXPECT_EQ(SoundManager::Instance().Get(), w.sound);
  EXPECT_EQ(GM::Instance().Get(), w.gm);
  EXPECT_EQ(UIManager::Instance().Get(), w.ui);
  EXPECT_EQ(AdMod::Instance().Get(), w.ad);
  EXPECT_NE(NetCheck::Instance().Get(), nullptr);
  EXPECT_NE(SpriteManager::Instance().Get(), nullptr);
  EXPECT_TRUE(w.platform.errors.empty());
}

TEST(SceneSingleton, ADuplicateTakesItsWholeObjectAway) {
  MainScene w;
  SceneObject& second = w.scene.CreateObject("GM2");
  // Taken before GM is added, because adding it destroys the whole object on the spot; the
  // reference must not be used after that.
  const Ref<SceneObject> secondRef(&second);
  second.AddBehaviour<GM>();
  EXPECT_TRUE(secondRef.IsNone());
  EXPECT_EQ(GM::Instance().Get(), w.gm);
  // Still 2, so the duplicate did not make the sound folders load again.
  EXPECT_EQ(w.platform.loads, 2);
}

TEST(SceneSingleton, AnInactiveObjectIsNotFound) {
  ClipPlatform platform;
  Scene scene(platform);
  SceneObject& obj = scene.CreateObject("Ads");
  // Deactivated before AdMod is added, so the behaviour is not found while the object is inactive.
  obj.SetActive(false);
  obj.AddBehaviour<AdMod>();
  EXPECT_TRUE(AdMod::Instance().IsNone());
  EXPECT_TRUE(AdMod::Instance().IsNone());
  ASSERT_EQ(platform.errors.size(), 2u) << "a line for every access";
  // rfind with position 0 matches only at the start, so the line has to begin with the class name.
  EXPECT_EQ(platform.errors[0].rfind("AdMod ", 0), 0u) << platform.errors[0];

  obj.SetActive(true);
  EXPECT_FALSE(AdMod::Instance().IsNone());
}

TEST(SceneSingleton, AfterItsObjectIsDestroyedTheNextActiveOneIsTheInstance) {
  ClipPlatform platform;
  Scene scene(platform);
  SceneObject& first = scene.CreateObject("First");
  first.AddBehaviour<NetCheck>();
  SceneObject& spare = scene.CreateObject("Spare");
  // Kept inactive while the first instance lives. Its on-creation step is thereby put off, and it
  // is not removed as a duplicate.
  spare.SetActive(false);
  auto& second = spare.AddBehaviour<NetCheck>();
  scene.DestroyNow(&first);
  spare.SetActive(true);  // its on-creation step runs now, and it is no duplicate any more
  EXPECT_EQ(NetCheck::Instance().Get(), &second);
  EXPECT_TRUE(spare.IsAlive());
}

// Asks for GM while the objects of a template are being made, before GM's own on-creation.
class EarlyCaller : public SceneBehaviour {
  HK_BEHAVIOUR(EarlyCaller, SceneBehaviour)

 public:
  // What Instance() gave during on-creation; it stays null if nothing was found.
  GM* seen = nullptr;

 protected:
  void OnCreate() override { seen = GM::Instance().Get(); }
};

TEST(SceneSingleton, InstanceFindsAnActiveObjectBeforeItsOnCreationStep) {
  ClipPlatform platform;
  Scene scene(platform);
  auto root = std::make_shared<TemplateNode>();
  root->name = "Main";
  // Caller is listed before GM so that its on-creation step comes first and asks while GM has not
  // had its own.
  root->Child("Caller").Add<EarlyCaller>();
  root->Child("GM").Add<GM>();
  Ref<SceneObject> main = ObjectTemplate(root).Instantiate(scene);
  auto* caller = main->FindChild("Caller")->GetBehaviour<EarlyCaller>();
  // The instance handed out early must be the one that stays, or callers would keep a pointer to
  // an object removed later.
  EXPECT_EQ(caller->seen, main->FindChild("GM")->GetBehaviour<GM>());
  EXPECT_TRUE(main->FindChild("GM")) << "the one it found is no duplicate";
}

TEST(SceneSingleton, DontDestroyOnLoadKeepsTheObjectThroughASceneLoad) {
  for (bool keep : {false, true}) {
    ClipPlatform platform;
    Scene scene(platform);
    auto root = std::make_shared<TemplateNode>();
    root->name = "Sprites";
    root->Add<SpriteManager>([keep](SpriteManager& m, const InstanceMap&) {
      DesignerField<bool>(m, "dontDestroyOnLoad") = keep;
    });
    const Ref<SceneObject> obj = ObjectTemplate(root).Instantiate(scene);
    scene.UnloadScene();
    // A frame is run after the unload so that pending removals are carried out before the object
    // is looked at.
    scene.RunFrame(kDt);
    EXPECT_EQ(obj.IsNone(), !keep);
  }
}

}  // namespace
}  // namespace hk::test
