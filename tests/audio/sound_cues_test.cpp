// The clip-driven cue players: entry by method, empty and missing entries silent.
#include <gtest/gtest.h>

#include "audio/SoundCues.hpp"
#include "tests/core/MainScene.hpp"

namespace hk::test {
namespace {

TEST(SoundCues, EachShotPlaysItsOwnEntryAndEmptyOrMissingOnesAreSilent) {
  MainScene w;
  auto& se = w.scene.CreateObject("Door").AddBehaviour<SEManager>();
  // Fewer than five: the last two methods have no entry.
  se.soundName = {"Door", "", "Item"};
  auto& set = w.scene.CreateObject("Dog").AddBehaviour<SoundSet>();
  set.soundName = {"Cancel", "Miss"};
  set.soundNumber = 1;
  w.Frame();
  w.ClearLog();

  const std::pair<std::function<void()>, std::vector<std::string>> shots[] = {
      {[&] { se.SoundShot0(); }, {"Door"}}, {[&] { se.SoundShot1(); }, {}},
      {[&] { se.SoundShot2(); }, {"Item"}}, {[&] { se.SoundShot3(); }, {}},
      {[&] { se.SoundShot4(); }, {}},       {[&] { set.SoundShot(); }, {"Miss"}},
  };
  for (const auto& [shot, heard] : shots) {
    w.ClearLog();
    shot();
    w.Frame();
    EXPECT_EQ(w.Cues(), heard);
    EXPECT_TRUE(w.Events("log").empty()) << w.log.front();
  }

  // Two events of one clip asking for the same cue in one frame: one sound.
  w.Run(1);
  w.ClearLog();
  se.SoundShot0();
  se.SoundShot0();
  w.Frame();
  EXPECT_EQ(w.Cues(), std::vector<std::string>{"Door"});
}

}  // namespace
}  // namespace hk::test
