/*
 * Plays tween sequences in a headless scene and checks values, callback times, loops, kills and
 * clean-up at exact frames. A test chains tweens, pauses and callbacks on a sequence, calls Play
 * and then runs frames; callbacks write to a journal that shows what ran and in which order.
 * Several tests build their own scene for each case, so that time starts from zero. The counts of
 * TweenSystem show whether ended sequences are let go.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/scene/Scene.hpp"
#include "engine/anim/Tween.hpp"
#include "platform/headless/HeadlessPlatform.hpp"

namespace {

using hk::Ease;
using hk::Ref;
using hk::SceneObject;
using hk::TweenSequence;
using hk::Vec3;

// Eight frames make 0.2 s, the length of many tweens here, so their half-way point and end both
// fall on a frame.
constexpr double kDt = 0.025;

// Whole numbers print without a decimal point, as in "(2, 2, 2)"; the long-frame test compares
// this text.
std::string Str(Vec3 v) {
  std::ostringstream os;
  os << "(" << v.x << ", " << v.y << ", " << v.z << ")";
  return os.str();
}

class TweenTest : public ::testing::Test {
 protected:
  hk::HeadlessPlatform platform;
  hk::Scene scene{platform};
  std::vector<std::string> journal;

  // Steps the fixture's scene only; tests with a scene of their own run their own loop.
  void Frames(int n, double dt = kDt) {
    for (int i = 0; i < n; ++i) scene.RunFrame(dt);
  }
  SceneObject& Object(const char* name, Vec3 scale = {1, 1, 1}) {
    auto& o = scene.CreateObject(name);
    o.SetLocalScale(scale);
    return o;
  }
  // The callback keeps its own copy of the text but only a pointer to the fixture, so it must not
  // be run after the test.
  std::function<void()> Note(std::string what) {
    return [this, what] { journal.push_back(what); };
  }
};

TEST_F(TweenTest, ScaleEndsExactlyAndFollowsItsEaseOnTheWay) {
  struct Case {
    const char* name;
    // Left empty, SetEase is not called at all, which is how the fallback from tween to sequence
    // to built-in ease is tested.
    std::optional<Ease> tweenEase, sequenceEase;
    // At half time out-quad gives 1 - 0.5 * 0.5 = 0.75, linear 0.5 and in-quad 0.5 * 0.5 = 0.25,
    // so each rule shows a different number.
    float mid;  // scale after half the time
  };
  const Case cases[] = {
      {"no ease anywhere is out-quad", {}, {}, 0.75f},
      {"tween ease", Ease::Linear, {}, 0.5f},
      {"sequence ease as the default", {}, Ease::Linear, 0.5f},
      {"tween ease beats the sequence's", Ease::InQuad, Ease::Linear, 0.25f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    hk::HeadlessPlatform p;
    hk::Scene s(p);
    auto& obj = s.CreateObject("Popup");
    obj.SetLocalScale({0, 0, 0});
    hk::Tween tween = hk::Scale(obj, {1, 1, 1}, 0.2f);
    if (c.tweenEase) tween.SetEase(*c.tweenEase);
    auto seq = TweenSequence::Create(s);
    seq.Append(tween);
    if (c.sequenceEase) seq.SetEase(*c.sequenceEase);  // after the append: still applies
    seq.Play();

    // Four frames are 0.1 s, half of the tween; three more reach 0.175 s, still short of the end.
    for (int i = 0; i < 4; ++i) s.RunFrame(kDt);
    EXPECT_NEAR(obj.LocalScale().x, c.mid, 1e-5f);
    for (int i = 0; i < 3; ++i) s.RunFrame(kDt);
    EXPECT_LT(obj.LocalScale().x, 1.0f);
    s.RunFrame(kDt);  // the 8th frame: t = 0.2
    // Compared exactly, not with a tolerance: the last step must leave the end value itself, free
    // of rounding error.
    EXPECT_TRUE(obj.LocalScale() == Vec3(1, 1, 1)) << Str(obj.LocalScale());
    EXPECT_FALSE(seq.IsActive());
  }
}

TEST_F(TweenTest, CallbackRunsInTheFrameItsTimeIsCrossed) {
  auto& obj = Object("Notice", {0, 0, 0});
  std::vector<long long> calls;
  auto seq = TweenSequence::Create(scene);
  // The callback is due after 0.2 s of tween and 1 s of pause, at 1.2 s, which is frame 48.
  seq.Append(hk::Scale(obj, {1, 1, 1}, 0.2f))
      .AppendInterval(1)
      .AppendCallback([&] { calls.push_back(scene.FrameCount()); })
      .Play();

  Frames(1);  // made and played before step 7: moves in this frame
  EXPECT_GT(obj.LocalScale().x, 0.0f);
  // 47 frames in all, or 1.175 s: one frame too early for the callback.
  Frames(46);
  EXPECT_TRUE(seq.IsActive());
  EXPECT_TRUE(calls.empty());
  Frames(1);  // t = 1.2
  EXPECT_EQ(calls, (std::vector<long long>{48}));
  EXPECT_FALSE(seq.IsActive());
  // Runs on past the end to show that the callback is not called a second time.
  Frames(20);
  EXPECT_EQ(calls.size(), 1u);
}

TEST_F(TweenTest, StartValuesAreReadWhenTheTweenBegins) {
  auto& obj = Object("Item");
  auto seq = TweenSequence::Create(scene);
  seq.AppendInterval(0.1f).Append(hk::LocalMove(obj, {2, 0, 0}, 0.1f).SetEase(Ease::Linear));
  obj.SetLocalPosition({-5, 0, 0});  // before play: not the start either
  seq.Play();
  Frames(2);
  obj.SetLocalPosition({1, 0, 0});  // during the interval
  Frames(4);                        // 0.05 s into the move
  // Half-way from 1, the position when the move began, to 2. Had the start been read before Play,
  // at -5, this would be -1.5.
  EXPECT_NEAR(obj.LocalPosition().x, 1.5f, 1e-4f);
  Frames(2);
  EXPECT_TRUE(obj.LocalPosition() == Vec3(2, 0, 0)) << Str(obj.LocalPosition());
}

TEST_F(TweenTest, MoveXMovesOnlyWorldX) {
  auto& parent = Object("Rig");
  parent.SetLocalPosition({10, 0, 0});
  auto& cam = scene.CreateObject("Camera", &parent);
  cam.SetLocalPosition({0, 3, -10});
  auto seq = TweenSequence::Create(scene);
  // The target is a world position. The camera starts at world x 10 through its parent, so it is
  // at 8 half-way.
  seq.Append(hk::MoveX(cam, 6, 0.3f).SetEase(Ease::Linear)).Play();
  Frames(6);
  EXPECT_NEAR(cam.Position().x, 8.0f, 1e-4f);
  Frames(6);
  EXPECT_TRUE(cam.Position() == Vec3(6, 3, -10)) << Str(cam.Position());
  // World x 6 under a parent at 10 is local x -4; y and z keep their values.
  EXPECT_TRUE(cam.LocalPosition() == Vec3(-4, 3, -10)) << Str(cam.LocalPosition());
}

TEST_F(TweenTest, SequenceKilledFromItsOwnCallbackRunsNothingAfterIt) {
  auto& obj = Object("Message", {0, 0, 0});
  auto seq = TweenSequence::Create(scene);
  // The callback holds a copy of its own handle, as game code often does.
  seq.Append(hk::Scale(obj, {1, 1, 1}, 0.1f))
      .AppendCallback([this, seq] {
        journal.push_back("done");
        // The second call meets a sequence that is already dead and must do nothing.
        seq.Kill();
        seq.Kill();
        // Killing the sequence does not cut its callback short; the rest of this body still runs.
        journal.push_back("after kill");
      })
      .Append(hk::Scale(obj, {5, 5, 5}, 0.1f))
      .AppendCallback(Note("never"))
      .Play();
  Frames(20);
  EXPECT_EQ(journal, (std::vector<std::string>{"done", "after kill"}));
  // The tween to 5 comes after the kill, so the scale stays where the first tween left it.
  EXPECT_TRUE(obj.LocalScale() == Vec3(1, 1, 1)) << Str(obj.LocalScale());
  EXPECT_FALSE(seq.IsActive());
  // Nothing may stay held, although the callback carries a copy of the handle of the sequence that
  // stores it.
  EXPECT_EQ(hk::TweenSystem::Of(scene).HeldCount(), 0u);
  EXPECT_TRUE(platform.errors.empty());
}

TEST_F(TweenTest, KilledSequenceKeepsItsValuesAndNeverRunsPendingCallbacks) {
  auto& obj = Object("Popup", {0, 0, 0});
  auto seq = TweenSequence::Create(scene);
  seq.Append(hk::Scale(obj, {1, 1, 1}, 0.2f)).AppendCallback(Note("pending")).Play();
  Frames(4);
  // Whatever value the kill meets must stay exactly as it is, neither jumping to the end nor going
  // back to the start.
  const Vec3 mid = obj.LocalScale();
  seq.Kill();
  EXPECT_FALSE(seq.IsActive());
  seq.Play();  // a killed sequence stays dead
  Frames(20);
  EXPECT_TRUE(obj.LocalScale() == mid) << Str(obj.LocalScale());
  EXPECT_TRUE(journal.empty());
}

TEST_F(TweenTest, KillOnNeverBuiltFinishedOrKilledHandleDoesNothing) {
  auto& obj = Object("Box", {0, 0, 0});
  auto other = TweenSequence::Create(scene);
  other.Append(hk::Scale(obj, {1, 1, 1}, 0.5f)).AppendCallback(Note("other")).Play();

  // A handle that did not come from Create has no scene, so appending and playing must do nothing.
  // Had its tween run, the box would have been sent towards 9.
  TweenSequence never;
  never.Append(hk::Scale(obj, {9, 9, 9}, 0.1f)).AppendCallback(Note("never")).Play();
  auto finished = TweenSequence::Create(scene);
  finished.AppendCallback(Note("finished")).Play();
  auto killed = TweenSequence::Create(scene);
  killed.AppendInterval(0.1f).AppendCallback(Note("killed")).Play();
  killed.Kill();
  // Lets the first callback run, so that one handle has finished by itself before Kill is called
  // on it.
  Frames(1);
  EXPECT_FALSE(finished.IsActive());

  for (const TweenSequence* h : {&never, &finished, &killed}) {
    h->Kill();
    EXPECT_FALSE(h->IsActive());
  }
  Frames(20);
  // The unrelated sequence needs 20 frames and gets 21, so it must finish in spite of the kills
  // around it.
  EXPECT_EQ(journal, (std::vector<std::string>{"finished", "other"}));
  EXPECT_TRUE(obj.LocalScale() == Vec3(1, 1, 1)) << Str(obj.LocalScale());
}

TEST_F(TweenTest, LongFrameCrossesSegmentsInOrder) {
  auto& obj = Object("Panel", {0, 0, 0});
  auto seq = TweenSequence::Create(scene);
  seq.Append(hk::Scale(obj, {2, 2, 2}, 0.1f))
      .AppendCallback([&] { journal.push_back("a scale=" + Str(obj.LocalScale())); })
      .AppendInterval(0.1f)
      .AppendCallback(Note("b"))
      .Append(hk::LocalMove(obj, {3, 0, 0}, 0.1f))
      .AppendCallback([&] { journal.push_back("c pos=" + Str(obj.LocalPosition())); })
      .AppendInterval(1)
      .AppendCallback(Note("d"))
      .Play();
  // One frame crosses the ends at 0.1, 0.2 and 0.3 s and stops 0.05 s into the last pause. Each
  // callback must see the finished value of the tween before it, as if time had stopped there.
  scene.RunFrame(0.35);
  EXPECT_EQ(journal, (std::vector<std::string>{"a scale=(2, 2, 2)", "b", "c pos=(3, 0, 0)"}));
  scene.RunFrame(0.9);  // 1.25 of 1.3
  EXPECT_EQ(journal.size(), 3u);
  // 0.35 + 0.9 + 0.05 makes the full 1.3 s.
  scene.RunFrame(0.05);
  EXPECT_EQ(journal.back(), "d");
  EXPECT_FALSE(seq.IsActive());
}

TEST_F(TweenTest, EmptyAndZeroLengthSequencesFinishInTheirFirstStep) {
  auto empty = TweenSequence::Create(scene);
  empty.Play();
  auto instant = TweenSequence::Create(scene);
  // Has callbacks but no length. Each callback must run once, even with endless loops asked for.
  instant.AppendCallback(Note("1")).AppendInterval(0).AppendCallback(Note("2")).SetLoops(-1).Play();
  Frames(1);
  EXPECT_FALSE(empty.IsActive());
  EXPECT_FALSE(instant.IsActive());  // an endless loop of no length does not spin
  EXPECT_EQ(journal, (std::vector<std::string>{"1", "2"}));
}

TEST_F(TweenTest, CallbacksMayStartAndKillOtherSequences) {
  auto& grown = Object("Grown", {0, 0, 0});
  auto starter = TweenSequence::Create(scene);
  auto victim = TweenSequence::Create(scene);  // due at the same time, steps after
  // Declared outside the callback so that the test can still ask about the new sequence
  // afterwards.
  TweenSequence started;
  starter.AppendInterval(0.05f)
      .AppendCallback([&] {
        journal.push_back("starter");
        // Both are due in this same frame, and the starter steps first, so the kill must come in
        // time to stop the victim's callback.
        victim.Kill();
        started = TweenSequence::Create(scene);
        started.Append(hk::Scale(grown, {1, 1, 1}, 0.1f).SetEase(Ease::Linear)).Play();
      })
      .Play();
  victim.AppendInterval(0.05f).AppendCallback(Note("victim")).Play();
  Frames(2);
  EXPECT_EQ(journal, (std::vector<std::string>{"starter"}));
  EXPECT_TRUE(started.IsActive());
  EXPECT_TRUE(grown.LocalScale() == Vec3(0, 0, 0)) << "made in step 7: waits a frame";
  Frames(1);
  // One frame of 0.025 s out of 0.1 s, with linear ease, is a quarter.
  EXPECT_NEAR(grown.LocalScale().x, 0.25f, 1e-5f);
  Frames(10);
  EXPECT_EQ(journal, (std::vector<std::string>{"starter"}));
}

TEST_F(TweenTest, SequencesAdvanceInCreationOrder) {
  auto first = TweenSequence::Create(scene);
  auto second = TweenSequence::Create(scene);
  // Played in the opposite order to creation, so the journal shows which of the two decides.
  second.AppendInterval(0.05f).AppendCallback(Note("second")).Play();
  first.AppendInterval(0.05f).AppendCallback(Note("first")).Play();
  Frames(2);
  EXPECT_EQ(journal, (std::vector<std::string>{"first", "second"}));
}

TEST_F(TweenTest, DestroyedTargetStopsTheSequenceQuietly) {
  struct Rect : hk::SceneBehaviour {
    HK_BEHAVIOUR(Rect, hk::SceneBehaviour)
  };
  struct Case {
    const char* name;
    int framesBeforeDestroy;
  };
  // 0.2 s of tween, then 1 s of pause before the callback.
  const Case cases[] = {{"during its tween", 2}, {"during the pause after it", 20}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    hk::HeadlessPlatform p;
    hk::Scene s(p);
    auto& obj = s.CreateObject("Label");
    obj.SetLocalScale({0, 0, 0});
    // The tween is aimed at the behaviour, not the object, so the sequence has to notice that its
    // behaviour is gone.
    Ref<Rect> rect(obj.AddBehaviour<Rect>());
    bool called = false;
    auto seq = TweenSequence::Create(s);
    seq.Append(hk::Scale(rect, {1, 1, 1}, 0.2f))
        .AppendInterval(1)
        .AppendCallback([&] { called = true; })
        .Play();
    for (int i = 0; i < c.framesBeforeDestroy; ++i) s.RunFrame(kDt);
    EXPECT_GT(obj.LocalScale().x, 0.0f);  // a behaviour's tween moves its object
    s.Destroy(&obj);
    // 1.5 s more, well past the time when the callback would have been due.
    for (int i = 0; i < 60; ++i) s.RunFrame(kDt);
    EXPECT_FALSE(called);
    EXPECT_FALSE(seq.IsActive());
    EXPECT_EQ(hk::TweenSystem::Of(s).HeldCount(), 0u);
    EXPECT_TRUE(p.errors.empty());
  }
}

TEST_F(TweenTest, FailingCallbackIsOneLogLineAndTheSequenceGoesOn) {
  Ref<SceneObject> gone(Object("Gone"));
  scene.DestroyNow(gone.Get());
  auto seq = TweenSequence::Create(scene);
  // The first callback uses a dead reference and fails; the second must still run, and in the same
  // frame.
  seq.AppendCallback([&] { gone->SetActive(false); }).AppendCallback(Note("next")).Play();
  Frames(1);
  ASSERT_EQ(platform.errors.size(), 1u);
  EXPECT_NE(platform.errors[0].find("tween callback"), std::string::npos) << platform.errors[0];
  EXPECT_EQ(journal, (std::vector<std::string>{"next"}));
}

TEST_F(TweenTest, LoopsRestartFromTheFirstPassValues) {
  auto& obj = Object("Spinner", {0, 0, 0});
  int passes = 0;
  auto endless = TweenSequence::Create(scene);
  // One pass takes four frames, which the pass counts below rely on.
  endless.Append(hk::Scale(obj, {1, 1, 1}, 0.1f).SetEase(Ease::Linear))
      .AppendCallback([&] { ++passes; })
      .SetLoops(-1)
      .Play();
  int counted = 0;
  auto thrice = TweenSequence::Create(scene);
  // Three loops of two frames each are over after six frames, so the count must stay at 3 from
  // then on.
  thrice.AppendInterval(0.05f).AppendCallback([&] { ++counted; }).SetLoops(3).Play();

  Frames(10);  // 0.25 s: two passes done, half-way through the third
  EXPECT_EQ(passes, 2);
  // Every pass starts again from 0, so the middle of the third is 0.5. Starting from the value it
  // finds, 1, it would not move at all.
  EXPECT_NEAR(obj.LocalScale().x, 0.5f, 1e-4f);  // from 0 again, not from 1
  Frames(400);
  // 410 frames in all, at four frames a pass, make 102 full passes and a half.
  EXPECT_EQ(passes, 102);
  EXPECT_TRUE(endless.IsActive());
  EXPECT_EQ(counted, 3);
  EXPECT_FALSE(thrice.IsActive());

  endless.Kill();
  const Vec3 left = obj.LocalScale();
  Frames(5);
  EXPECT_TRUE(obj.LocalScale() == left);
  EXPECT_EQ(passes, 102);
}

TEST_F(TweenTest, FinishedKilledAndUnplayableSequencesAreLetGo) {
  auto& obj = Object("Fx");
  for (int i = 0; i < 500; ++i) {
    auto seq = TweenSequence::Create(scene);
    seq.Append(hk::LocalMove(obj, {1, 0, 0}, 0.05f)).AppendCallback([] {});
    // Splits the sequences three ways: 167 played, 167 played and killed at once, and 166 never
    // played.
    if (i % 3 == 0) seq.Play();
    if (i % 3 == 1) seq.Play().Kill();
    // i % 3 == 2: never played and the handle goes away
  }
  auto kept = TweenSequence::Create(scene);  // built, not played yet, still held
  // Before any frame runs, the played ones, the never-played ones and `kept` count as active; the
  // killed ones already do not.
  EXPECT_EQ(hk::TweenSystem::Of(scene).ActiveCount(), 167u + 166u + 1u);
  Frames(1);
  EXPECT_EQ(hk::TweenSystem::Of(scene).HeldCount(), 168u);  // the running ones and `kept`
  // The moves last 0.05 s, or two frames, so after three frames only `kept` may remain.
  Frames(2);
  EXPECT_EQ(hk::TweenSystem::Of(scene).HeldCount(), 1u);
  EXPECT_EQ(hk::TweenSystem::Of(scene).ActiveCount(), 1u);
  EXPECT_TRUE(kept.IsActive());
}

TEST_F(TweenTest, ShakeIsDeterministicStaysInStrengthAndEndsAtTheStart) {
  struct Case {
    const char* name;
    Vec3 start, strength;
    bool snapping, fadeOut;
  };
  const Case cases[] = {
      {"fading", {1, 2, -10}, {0.2f, 0.2f, 0}, false, true},
      {"uneven axes, no fade", {0, 0, 0}, {1, 0.25f, 0}, false, false},
      {"snapping", {1, 2, 0}, {3, 3, 0}, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Two separate scenes get the same shake and must agree in every frame, so it cannot depend on
    // anything that differs from run to run.
    hk::HeadlessPlatform p1, p2;
    hk::Scene s1(p1), s2(p2);
    auto& a = s1.CreateObject("Camera");
    auto& b = s2.CreateObject("Camera");
    for (auto* o : {&a, &b}) {
      o->SetLocalPosition(c.start);
      auto seq = TweenSequence::Create(o->GetScene());
      seq.Append(hk::ShakePosition(*o, 0.4f, c.strength, 10, 90, c.snapping, c.fadeOut)).Play();
    }
    // Rounding to whole numbers can push a position up to 0.5 past the strength; without snapping
    // only float error is allowed for.
    const float slack = c.snapping ? 0.5f : 1e-5f;
    float moved = 0, lateMax = 0;
    // Sixteen frames are the full 0.4 s of the shake.
    for (int f = 1; f <= 16; ++f) {
      s1.RunFrame(kDt);
      s2.RunFrame(kDt);
      const Vec3 pa = a.LocalPosition();
      ASSERT_TRUE(pa == b.LocalPosition()) << "frame " << f << ": " << Str(pa);
      const Vec3 d = pa - c.start;
      EXPECT_LE(std::fabs(d.x), c.strength.x + slack) << "frame " << f;
      EXPECT_LE(std::fabs(d.y), c.strength.y + slack) << "frame " << f;
      // Strength along z is 0 in every case, so z must not move at all.
      EXPECT_EQ(d.z, 0.0f);
      if (c.snapping) {
        EXPECT_EQ(pa.x, std::round(pa.x));
        EXPECT_EQ(pa.y, std::round(pa.y));
      }
      // Each axis is divided by its own strength, so uneven axes can be compared. The x and y
      // strengths in the table must therefore not be zero.
      const float off = std::hypot(d.x / c.strength.x, d.y / c.strength.y);
      moved = std::max(moved, off);
      // Frames 13 to 15, the last quarter without the final frame, which is back at the start
      // anyway.
      if (f > 12 && f < 16) lateMax = std::max(lateMax, off);
    }
    EXPECT_GT(moved, 0.1f);
    // Left out when snapping, because rounding can turn a small offset into a whole step and hide
    // the fade.
    if (c.fadeOut && !c.snapping) {
      EXPECT_LT(lateMax, 0.5f);
    }
    // The shake must end exactly where it began, with no leftover offset.
    EXPECT_TRUE(a.LocalPosition() == c.start) << Str(a.LocalPosition());
  }
}

}  // namespace
