/*
 * Times one scene frame on the headless platform, first with a crowded scene and then with an
 * empty one, whose figure is the fixed cost the crowded one adds to. The crowded scene is built
 * and run for a few frames before timing starts, using a spinning behaviour and a looping clip
 * made here. Each frame advances the scene by the same 0.025 s, and the same scene lives through
 * all iterations, so its motions have to go on without end.
 */
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/anim/Animation.hpp"
#include "engine/anim/Tween.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/scene/Scene.hpp"
#include "engine/view/Camera.hpp"
#include "engine/view/Sprite.hpp"
#include "platform/headless/HeadlessPlatform.hpp"

namespace {

class Spinner : public hk::SceneBehaviour {
  HK_BEHAVIOUR(Spinner, hk::SceneBehaviour)

 protected:
  void OnUpdate() override {
    // Scaled by the frame's time, so the turn is 90 per second whatever the step: 2.25 for a step
    // of 0.025 s.
    Object().SetLocalRotation(Object().LocalRotation() + 90.0f * float(GetScene().DeltaTime()));
  }
};

std::shared_ptr<const hk::AnimationClip> Bob() {
  auto clip = std::make_shared<hk::AnimationClip>();
  clip->name = "bob";
  clip->length = 1;
  clip->loop = true;
  // The last key equals the first, so the loop restarts without a jump in scale.
  clip->tracks.push_back(
      hk::AnimationTrack::LocalScale("", {{0, {1, 1, 1}}, {0.5, {1.2f, 0.8f, 1}}, {1, {1, 1, 1}}}));
  return clip;
}

// 200 objects: 50 with hit boxes (25 triggers that moving boxes wander through), 20 under
// endless tweens, 10 with looping animation players, all drawn.
void BuildBusyScene(hk::Scene& scene) {
  // The camera's object is the first of the 200; the loop below makes the other 199.
  scene.CreateObject("Main Camera").AddBehaviour<hk::Camera>();
  auto sprite = hk::SpriteRef::Shape("box", hk::SpriteAsset::Shape::Rect, 40, 40, {1, 1, 1, 1});
  auto clip = Bob();
  for (int i = 0; i < 199; ++i) {
    auto& o = scene.CreateObject("Obj" + std::to_string(i));
    // Ten columns, filled row by row; i / 10 is an integer division. Object 57 is in column 7 of
    // row 5, at x = 1.0 and y = -2.25.
    o.SetLocalPosition({float(i % 10) * 0.5f - 2.5f, float(i / 10) * 0.45f - 4.5f, 0});
    auto& view = o.AddBehaviour<hk::SpriteView>();
    view.sprite = sprite;
    view.order = i % 4;
    if (i < 50) {
      auto& box = o.AddBehaviour<hk::HitBox>();
      box.size = {0.4f, 0.4f};
      box.trigger = i % 2 == 0;
      // Odd boxes are solid and spin, even ones are triggers and stay still.
      if (i % 2 == 1) o.AddBehaviour<Spinner>();
    }
    if (i >= 50 && i < 70) {
      hk::TweenSequence::Create(scene)
          .Append(hk::MoveX(hk::Ref<hk::SceneObject>(o), o.LocalPosition().x + 1, 0.5f))
          .Append(hk::Scale(hk::Ref<hk::SceneObject>(o), {1.3f, 1.3f, 1}, 0.25f))
          .SetLoops(-1)
          .Play();
    }
    // These ten are kept apart from the tweened objects 50 to 69, because the clip and the tweens
    // both drive scale.
    if (i >= 70 && i < 80) o.AddBehaviour<hk::AnimationPlayer>().AddState("Bob", clip);
    if (i >= 70 && i < 80) o.GetBehaviour<hk::AnimationPlayer>()->Play("Bob");
  }
}

void BM_BusyFrame(benchmark::State& state) {
  hk::HeadlessPlatform platform;
  hk::Scene scene(platform);
  BuildBusyScene(scene);
  for (int i = 0; i < 10; ++i) scene.RunFrame(0.025);  // starts and first overlaps are done
  for (auto _ : state) scene.RunFrame(0.025);
  state.SetLabel("ns per frame: 200 objects, 50 hit boxes, 20 tweens, 10 players");
}
BENCHMARK(BM_BusyFrame);

void BM_EmptyFrame(benchmark::State& state) {
  hk::HeadlessPlatform platform;
  hk::Scene scene(platform);
  for (auto _ : state) scene.RunFrame(0.025);
}
BENCHMARK(BM_EmptyFrame);

}  // namespace
