// The sound manager on the headless mixer: five effect channels, the same-frame check, the
// music channel and the mute button.
#include <gtest/gtest.h>

#include "tests/core/MainScene.hpp"

namespace hk::test {
namespace {

// A manager alone (plus the GM it needs nothing of), its clips from memory.
struct Sound {
  ClipPlatform platform;
  Scene scene{platform};
  std::vector<std::string> log;
  SoundManager* sound = nullptr;

  Sound() {
    platform.se = {Clip("A", 0.1), Clip("B", 0.1), Clip("C", 0.1), Clip("D", 0.1),
                   Clip("E", 0.1), Clip("F", 0.1), Clip("Long", 1)};
    platform.bgm = {Clip("Theme", 5), Clip("Clear", 5)};
    scene.Events().SetSink([this](std::string_view line) { log.emplace_back(line); });
    sound = &scene.CreateObject("SoundManager").AddBehaviour<SoundManager>();
    scene.RunFrame(kDt);
  }
  void Frame() { scene.RunFrame(kDt); }
  int Count(std::string_view ev) const {
    int n = 0;
    for (const auto& line : log)
      if (nlohmann::json::parse(line)["ev"] == ev) ++n;
    return n;
  }
};

TEST(SoundManager, FiveEffectChannelsAndNoMore) {
  Sound s;
  std::vector<SoundManager::Handle*> handles;
  for (const char* cue : {"A", "B", "C", "D", "E"}) handles.push_back(s.sound->PlaySe(cue));
  for (auto* h : handles) EXPECT_NE(h, nullptr);
  EXPECT_EQ(s.sound->PlaySe("F"), nullptr) << "a playing channel is never taken over";
  EXPECT_EQ(s.Count("se"), 5);

  // The effects end after 0.1 s; a new one takes the first free channel.
  for (int i = 0; i < 5; ++i) s.Frame();
  EXPECT_EQ(s.sound->PlaySe("F"), handles[0]);
  EXPECT_EQ(s.sound->seHandles[0].second->Clip()->name, "F");
}

TEST(SoundManager, TheSameEffectTwiceInOneFramePlaysOnce) {
  Sound s;
  SoundManager::Handle* first = s.sound->PlaySe("Long");
  EXPECT_EQ(s.sound->PlaySe("Long"), first);
  EXPECT_EQ(s.Count("se"), 1);
  EXPECT_EQ(s.platform.Mixer().LiveVoices(), 1);

  s.Frame();
  SoundManager::Handle* second = s.sound->PlaySe("Long");
  EXPECT_NE(second, first) << "a frame later it overlaps on another channel";
  EXPECT_EQ(s.platform.Mixer().LiveVoices(), 2);
}

// Asks for a cue from its start step or its per-frame step, once each.
class Asker : public SceneBehaviour {
  HK_BEHAVIOUR(Asker, SceneBehaviour)
 public:
  std::string atStart, atUpdate;

 protected:
  void OnStart() override { Ask(atStart); }
  void OnUpdate() override { Ask(atUpdate); }

 private:
  static void Ask(std::string& cue) {
    if (!cue.empty()) SoundManager::Instance()->PlaySe(cue);
    cue.clear();
  }
};

// Clicks run in the input step, before any start or per-frame step, the manager's included:
// all of one frame must count as that frame for the same-effect check.
TEST(SoundManager, OneFrameIsOneFrameFromItsInputStepToItsEnd) {
  Sound s;
  s.platform.SetScreenSize({1080, 1920});
  auto& camera = s.scene.CreateObject("Camera").AddBehaviour<Camera>();
  s.scene.CreateObject("Canvas", &camera.Object()).AddBehaviour<UiCanvas>();
  auto& buttonObj = s.scene.CreateObject("Button", s.scene.Find("Canvas"));
  buttonObj.AddBehaviour<UiRect>().size = {1, 1};
  std::string clickCue;
  buttonObj.AddBehaviour<ScreenButton>().AddListener([&] { s.sound->PlaySe(clickCue); });
  // Made after the manager, so its per-frame step runs after the manager's.
  auto& asker = s.scene.CreateObject("Asker").AddBehaviour<Asker>();
  s.Frame();

  const auto frameWith = [&](bool click) {
    PointerState p;
    p.position = {540, 960};
    p.pressed = p.released = click;
    s.scene.SetPointer(p);
    s.Frame();
  };
  const auto played = [&](const std::string& cue) {
    int n = 0;
    for (const auto& line : s.log) {
      const auto record = nlohmann::json::parse(line);
      if (record["ev"] == "se" && record["name"] == cue) ++n;
    }
    return n;
  };

  // A click, a start step and a per-frame step in one frame: one sound.
  clickCue = asker.atUpdate = "Long";
  s.scene.CreateObject("Late").AddBehaviour<Asker>().atStart = "Long";
  frameWith(true);
  EXPECT_EQ(played("Long"), 1);
  EXPECT_EQ(s.platform.Mixer().LiveVoices(), 1);

  // A per-frame step, then a click in the next frame: two sounds, overlapping.
  asker.atUpdate = clickCue = "A";
  frameWith(false);
  frameWith(true);
  EXPECT_EQ(played("A"), 2) << "the next frame's click was taken for the same frame";
}

TEST(SoundManager, MusicOfTheCuePlayingIsLeftAlone) {
  Sound s;
  SoundManager::Handle* h = s.sound->PlayBgm("Theme");
  ASSERT_EQ(h, &s.sound->bgmHandle);
  EXPECT_TRUE(s.sound->bgmSource->Loop());
  h->volume = 0.2f;
  s.Frame();
  const size_t started = s.platform.Mixer().StartedVoices().size();
  EXPECT_EQ(s.sound->PlayBgm("Theme"), h);
  EXPECT_EQ(h->volume, 0.2f) << "not reset";
  EXPECT_EQ(s.platform.Mixer().StartedVoices().size(), started) << "not restarted";

  s.sound->StopBgm();
  EXPECT_FALSE(s.sound->IsBgmPlaying());
  s.sound->PlayBgm("Theme");
  EXPECT_TRUE(s.sound->IsBgmPlaying());
  EXPECT_EQ(h->volume, 1.0f);
  EXPECT_EQ(s.platform.Mixer().StartedVoices().size(), started + 1);
  EXPECT_EQ(s.Count("bgm"), 2);
}

TEST(SoundManager, VolumesReachTheChannelsEachFrame) {
  Sound s;
  s.sound->Volume(SoundVolume{0.8f, 0.5f, false});
  SoundManager::Handle* music = s.sound->PlayBgm("Theme");
  SoundManager::Handle* effect = s.sound->PlaySe("Long");
  music->volume = 0.5f;
  effect->volume = 0.5f;
  s.Frame();
  EXPECT_FLOAT_EQ(s.sound->bgmSource->Volume(), 0.4f);
  EXPECT_FLOAT_EQ(s.sound->seHandles[0].second->Volume(), 0.25f);
}

TEST(SoundManager, TheMuteButtonTogglesMuteAndTheEffectsVolume) {
  Sound s;
  auto& button = s.scene.CreateObject("SoundButton").AddBehaviour<UiImage>();
  const SpriteRef off = SpriteRef::Shape("off", SpriteAsset::Shape::Rect, 10, 10, {});
  const SpriteRef on = SpriteRef::Shape("on", SpriteAsset::Shape::Rect, 10, 10, {});
  // The picture and its sprites are authored on the manager.
  DesignerField<Ref<UiImage>>(*s.sound, "soundObj") = &button;
  DesignerField<std::vector<SpriteRef>>(*s.sound, "soundImage") = {off, on};
  s.sound->PlayBgm("Theme");

  s.sound->SoundMuteSet();
  EXPECT_TRUE(s.sound->Volume().mute);
  EXPECT_EQ(s.sound->Volume().se, 0);
  EXPECT_EQ(button.sprite, off);
  s.Frame();
  EXPECT_TRUE(s.sound->bgmSource->Mute());
  for (auto& ch : s.sound->seSources) EXPECT_TRUE(ch->Mute());

  s.sound->SoundMuteSet();
  EXPECT_FALSE(s.sound->Volume().mute);
  EXPECT_FLOAT_EQ(s.sound->Volume().se, 0.3f);
  EXPECT_EQ(s.sound->Volume().bgm, 0.5f) << "the music volume is never touched";
  EXPECT_EQ(button.sprite, on);
  s.Frame();
  EXPECT_FALSE(s.sound->bgmSource->Mute());
}

TEST(SoundManager, AnUnknownCueIsOneLogLineAndSilence) {
  Sound s;
  EXPECT_EQ(s.sound->PlaySe("Nope"), nullptr);
  EXPECT_EQ(s.sound->PlayBgm("Nope either"), nullptr);
  ASSERT_EQ(s.platform.errors.size(), 2u);
  EXPECT_NE(s.platform.errors[0].find("\"Nope\""), std::string::npos);
  EXPECT_NE(s.platform.errors[1].find("\"Nope either\""), std::string::npos);
  EXPECT_EQ(s.Count("log"), 2);
  EXPECT_EQ(s.platform.Mixer().LiveVoices(), 0);
  EXPECT_EQ(s.sound->PlaySe(-1), nullptr);
  EXPECT_EQ(s.sound->PlayBgm(99), nullptr);
}

TEST(SoundManager, OfTwoClipsWithOneNameTheLaterOneIsTheCue) {
  ClipPlatform platform;
  platform.se = {Clip("Dup", 0.1), Clip("Dup", 0.3)};
  Scene scene(platform);
  auto& sound = scene.CreateObject("SoundManager").AddBehaviour<SoundManager>();
  EXPECT_EQ(sound.GetSeIndex("Dup"), 1);
}

TEST(SoundManager, FadesMoveTheHandleVolumeOverTime) {
  Sound s;
  SoundManager::Handle* h = s.sound->PlayBgm("Theme");
  h->FadeIn();  // already at 1: ends at once
  EXPECT_EQ(h->volume, 1.0f);
  h->FadeOut();
  for (int i = 0; i < 20; ++i) s.Frame();
  EXPECT_GT(h->volume, 0.4f);
  EXPECT_LT(h->volume, 0.6f);
  for (int i = 0; i < 25; ++i) s.Frame();
  EXPECT_EQ(h->volume, 0.0f);
  EXPECT_TRUE(s.sound->IsBgmPlaying()) << "a fade never stops the channel";
}

}  // namespace
}  // namespace hk::test
