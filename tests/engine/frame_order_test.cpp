// The order of one frame is the contract every game class relies on; this drives each step
// once and checks the journal.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/Animation.hpp"
#include "engine/view/Camera.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/scene/Scene.hpp"
#include "engine/anim/Tween.hpp"
#include "engine/view/Ui.hpp"
#include "platform/headless/HeadlessPlatform.hpp"

namespace {

// Each step appends its line here, so the order of the lines is the order of the steps. At
// namespace scope the lambdas can write to it without a capture; the test clears it before each
// frame it checks.
std::vector<std::string> journal;

class Everything : public hk::SceneBehaviour {
  HK_BEHAVIOUR(Everything, hk::SceneBehaviour)

 public:
  static void Describe(hk::ClassBuilder<Everything>& c) {
    // Registers the method under the name that the clip's event carries as a string.
    c.Method("ClipEvent", &Everything::ClipEvent);
  }
  void ClipEvent() { journal.push_back("clip event"); }

 protected:
  // Starts the routine, the tween and the animation from one place, so their later lines show
  // where the frame runs each of them. The player is dereferenced unchecked, so it must already be
  // on the object.
  void OnStart() override {
    journal.push_back("start");
    StartRoutine(Steps());
    hk::TweenSequence::Create(GetScene())
        .AppendCallback([] { journal.push_back("tween callback"); })
        .Play();
    GetBehaviour<hk::AnimationPlayer>()->Play("Go");
  }
  void OnUpdate() override { journal.push_back("update"); }
  void OnTriggerEnter(hk::HitBox&) override { journal.push_back("trigger enter"); }
  void OnInterface() override { journal.push_back("interface"); }

 private:
  // Runs at once up to co_await, inside OnStart, so its first line comes before the trigger
  // notification; the rest waits for the next frame.
  hk::Routine Steps() {
    journal.push_back("routine until first wait");
    co_await hk::NextFrame();
    journal.push_back("routine resumed");
  }
};

TEST(FrameOrder, TheTenStepsRunInOrder) {
  journal.clear();
  hk::HeadlessPlatform platform;
  hk::Scene scene(platform);
  auto& cam = scene.CreateObject("Camera");
  cam.AddBehaviour<hk::Camera>();
  auto& canvas = scene.CreateObject("Canvas", &cam);
  canvas.AddBehaviour<hk::UiCanvas>().mode = hk::UiCanvas::Mode::ScreenPixels;
  auto& button = scene.CreateObject("Button", &canvas);
  button.SetLocalPosition({100, 100, 0});
  button.AddBehaviour<hk::UiRect>().size = {50, 50};
  button.AddBehaviour<hk::ScreenButton>().AddListener([] { journal.push_back("click"); });

  auto& other = scene.CreateObject("Other");
  // Shares its default position with Obj, so the two boxes overlap in the first frame.
  other.AddBehaviour<hk::HitBox>().trigger = true;
  auto& obj = scene.CreateObject("Obj");
  obj.AddBehaviour<hk::HitBox>();
  auto clip = std::make_shared<hk::AnimationClip>();
  clip->name = "go";
  clip->length = 1;
  // Due at time 0 of a one-second clip, so it fires in the first frame and not again in the
  // second.
  clip->events.push_back({0, "ClipEvent", {}});
  obj.AddBehaviour<hk::AnimationPlayer>().AddState("Go", clip);
  obj.AddBehaviour<Everything>();
  scene.Post([] { journal.push_back("posted work"); });

  hk::PointerState tap;
  tap.position = {100, 100};
  tap.pressed = tap.released = true;
  scene.SetPointer(tap);
  scene.RunFrame(0.025);
  EXPECT_EQ(journal, (std::vector<std::string>{
                         "click", "posted work", "start", "routine until first wait",
                         "trigger enter", "update", "tween callback", "clip event", "interface"}));

  journal.clear();
  // An empty pointer state takes the tap away, so no second click is due.
  scene.SetPointer({});
  scene.RunFrame(0.025);
  EXPECT_EQ(journal, (std::vector<std::string>{"update", "routine resumed", "interface"}));
  EXPECT_TRUE(platform.errors.empty());
}

}  // namespace
