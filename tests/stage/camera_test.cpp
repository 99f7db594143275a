// The camera: its fit to the screen, the pans and their arrows, the shakes, and a stage's
// camera settings.
#include <gtest/gtest.h>

#include <cmath>

#include "stage/CameraMove.hpp"
#include "stage/StageData.hpp"
#include "stage/Tut.hpp"
#include "tests/core/MainScene.hpp"

namespace hk::test {
namespace {

constexpr Vec3 kHome{0, 0, -10};

float Size(const MainScene& w) {
  return w.camera->GetBehaviour<Camera>()->orthographicSize;
}

TEST(CameraMove, FitsTheViewToTheScreenOnceAtStart) {
  // Every screen sees the width a 9:16 one sees at size 5.
  struct Case {
    int width, height;
    float size;
  };
  const Case cases[] = {{1080, 1920, 5}, {1080, 2340, 6.09375f}, {1536, 2048, 3.75f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    MainScene w;
    w.platform.SetScreenSize({c.width, c.height});
    w.Frame();
    EXPECT_EQ(Size(w), c.size);
    const auto records = w.Events("camera");
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0]["x"], 0);
    EXPECT_EQ(records[0]["size"].get<double>(), c.size);
    w.Run(1);
    EXPECT_EQ(Size(w), c.size) << "fitted once, not every frame";
  }
}

// The two arrows at the screen's edges, riding on the camera.
struct Arrows {
  MainScene w;
  SceneObject& left = Arrow("LeftArrow", -2.55f);
  SceneObject& right = Arrow("RightArrow", 2.55f);
  Arrows() { w.cameraMove->buttons = {&left, &right}; }

  SceneObject& Arrow(const std::string& name, float x) {
    auto& arrow = w.scene.CreateObject(name, w.camera);
    arrow.SetLocalPosition({x, 0, 10});
    arrow.AddBehaviour<HitBox>().size = {0.5f, 1};
    arrow.SetActive(false);
    return arrow;
  }
  // Which arrows show: "", "left", "right" or "both".
  std::string Shown() const {
    const bool l = left.ActiveSelf(), r = right.ActiveSelf();
    return l && r ? "both" : l ? "left" : r ? "right" : "";
  }
};

TEST(CameraMove, ArrowsFollowTheHalfAndStayFrozenWhileInputIsBlocked) {
  Arrows a;
  a.w.Frame();
  EXPECT_EQ(a.Shown(), "right");

  a.w.Tap(a.right);
  ASSERT_TRUE(a.w.gm->notTap);
  int frames = 0;
  while (a.w.gm->notTap && frames < 40) {
    EXPECT_EQ(a.Shown(), "right") << "the pressed arrow stays while the camera moves";
    a.w.Frame();
    ++frames;
  }
  EXPECT_EQ(a.w.camera->Position().x, CameraMove::kRightX);
  EXPECT_EQ(a.w.Events("camera").back()["x"], 6);
  a.w.Frame();
  EXPECT_EQ(a.Shown(), "left");

  // Blocked by something else, nothing changes even as the camera goes home.
  a.w.gm->notTap = true;
  a.w.Frame();
  EXPECT_EQ(a.Shown(), "left");
  a.w.gm->notTap = false;

  // A stage one screen wide hides both, on either half.
  a.w.gm->oneSide = true;
  a.w.Frame();
  EXPECT_EQ(a.Shown(), "");
  a.w.cameraMove->Left();
  a.w.Run(0.5);
  EXPECT_EQ(a.Shown(), "");
  a.w.gm->oneSide = false;
  a.w.Frame();
  EXPECT_EQ(a.Shown(), "right");
}

// Runs frames until the camera's shake has moved it and settled again; the largest distance
// from `rest` in the view plane, and whether z ever moved.
struct Wobble {
  float most = 0;
  bool zMoved = false;
};
Wobble Watch(MainScene& w, Vec3 rest, double seconds) {
  Wobble out;
  for (double t = 0; t < seconds; t += kDt) {
    w.Frame();
    const Vec3 p = w.camera->Position();
    out.most = std::max(out.most, std::hypot(p.x - rest.x, p.y - rest.y));
    out.zMoved = out.zMoved || p.z != rest.z;
  }
  return out;
}

TEST(CameraMove, ShakesEndWhereTheyBeganAndStayInTheViewPlane) {
  MainScene w;
  CameraMove& cam = *w.cameraMove;
  w.Frame();

  cam.CameraShake();
  EXPECT_FALSE(w.gm->notTap) << "a shake does not block input";
  const Wobble once = Watch(w, kHome, 0.6);
  EXPECT_GT(once.most, 0.01f);
  EXPECT_LE(once.most, CameraMove::kShakeStrength + 1e-4f);
  EXPECT_FALSE(once.zMoved);
  EXPECT_EQ(w.camera->Position(), kHome);

  // The endless shake runs until stopped and stays where it was stopped.
  cam.ShakeStage();
  const Wobble endless = Watch(w, kHome, 2);
  EXPECT_GT(endless.most, 0.01f);
  EXPECT_LE(endless.most, CameraMove::kShakeStrength + 1e-4f);
  EXPECT_FALSE(endless.zMoved);
  w.Frame();
  const Vec3 at = w.camera->Position();
  EXPECT_NE(at, kHome) << "still shaking after two seconds";

  // A single shake over it ends where the camera stood at that moment.
  cam.CameraShake();
  Watch(w, at, 0.6);
  EXPECT_EQ(w.camera->Position(), at);

  // A pan that cuts a single shake short starts from where the shake began.
  cam.CameraShake();
  Watch(w, at, 0.1);
  cam.Right();
  w.Run(0.5);
  EXPECT_EQ(w.camera->Position(), (Vec3{CameraMove::kRightX, at.y, at.z}));
}

TEST(CameraMove, AShakeAskedForDuringAPanWaitsForTheEndOfThePan) {
  for (const bool endless : {false, true}) {
    SCOPED_TRACE(endless ? "ShakeStage" : "CameraShake");
    MainScene w;
    CameraMove& cam = *w.cameraMove;
    w.Frame();
    cam.Right();
    w.Run(0.1);
    endless ? cam.ShakeStage() : cam.CameraShake();
    // The pan arrives as if nothing had been asked: input free, on the right half.
    while (w.gm->notTap && w.scene.Time() < 2) {
      EXPECT_EQ(w.camera->Position().y, 0) << "no shake while panning";
      w.Frame();
    }
    EXPECT_FALSE(w.gm->notTap);
    EXPECT_FALSE(cam.OnLeft());
    const Vec3 there{CameraMove::kRightX, 0, -10};
    EXPECT_EQ(w.camera->Position(), there);
    ASSERT_EQ(w.Events("camera").size(), 2u) << "the fit and the pan";

    // Then the shake, from the pan's end.
    const Wobble shook = Watch(w, there, 0.6);
    EXPECT_GT(shook.most, 0.01f);
    if (endless) {
      cam.ShakeStop();
      w.Frame();
      const Vec3 stopped = w.camera->Position();
      w.Run(0.5);
      EXPECT_EQ(w.camera->Position(), stopped) << "a stopped shake stays put";
    } else {
      EXPECT_EQ(w.camera->Position(), there);
    }
  }
}

TEST(CameraMove, ShakeStopDuringAPanDropsTheWaitingShakeAndLetsThePanEnd) {
  MainScene w;
  w.Frame();
  w.cameraMove->Left();
  w.cameraMove->ShakeStage();
  w.cameraMove->ShakeStop();
  w.Run(0.5);
  EXPECT_FALSE(w.gm->notTap);
  EXPECT_EQ(w.camera->Position(), kHome);
  w.Run(0.5);
  EXPECT_EQ(w.camera->Position(), kHome) << "no shake came after the pan";
}

TEST(StageData, SetsOneSideHandsOverItsTutAndShakesItsObjectUntilStopped) {
  MainScene w;
  SceneObject& tutObj = w.scene.CreateObject("Tut", w.stage);
  tutObj.AddBehaviour<Tut>();
  SceneObject& bush = w.scene.CreateObject("Bush", w.stage);
  bush.SetLocalPosition({1, 1, 0});
  StageData& data = w.stage->AddBehaviour<StageData>();
  data.oneSide = true;
  data.st2Tut = true;
  data.shake = true;
  data.moveObj = &bush;
  w.Frame();
  EXPECT_TRUE(w.gm->oneSide);
  EXPECT_EQ(w.cameraMove->tut.Get(), tutObj.GetBehaviour<Tut>());

  float most = 0;
  for (int i = 0; i < 80; ++i) {
    w.Frame();
    const Vec3 p = bush.LocalPosition();
    most = std::max(most, std::hypot(p.x - 1, p.y - 1));
    EXPECT_EQ(p.z, 0);
  }
  EXPECT_GT(most, 0.01f) << "it still shakes after two seconds";
  EXPECT_LE(most, StageData::kShakeStrength + 1e-4f);
  data.ShakeStop();
  const Vec3 stopped = bush.LocalPosition();
  w.Run(0.5);
  EXPECT_EQ(bush.LocalPosition(), stopped);

  w.cameraMove->Right();
  w.Run(0.5);
  EXPECT_FALSE(tutObj.ActiveSelf()) << "the first pan to the right hides the stage's Tut";
  EXPECT_TRUE(w.platform.errors.empty()) << w.platform.errors.front();
}

}  // namespace
}  // namespace hk::test
