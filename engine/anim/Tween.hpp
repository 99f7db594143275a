#pragma once
// Tweens and sequences. A TweenSequence is a handle to a timeline owned by the scene's
// TweenSystem, which advances every playing sequence at step 7 of the frame.
//
//   auto seq = TweenSequence::Create(scene);
//   seq.Append(Scale(popup, {1, 1, 1}, 0.2f))
//       .AppendInterval(1)
//       .AppendCallback([this] { Close(); })
//       .Play();
//
// Segments run one after another in append order.
//
// Easing: a tween that calls SetEase uses that curve; otherwise it uses the curve set with
// TweenSequence::SetEase on the sequence that runs it (whenever that call was made);
// otherwise out-quad.
//
// Start values (position, scale) are read when a tween's segment begins, not when it is
// appended. An endless loop restarts every pass from the values read on the first pass.
//
// Kill stops a sequence where it stands: targets keep their current values and the pending
// callbacks never run. Killing a finished, killed or never-built sequence does nothing, and a
// sequence may kill itself from its own callback. A sequence stops quietly, like a kill, once
// the target of any of its tweens is destroyed.
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/base/Math.hpp"
#include "engine/scene/Ref.hpp"
#include "engine/scene/Scene.hpp"
#include "engine/scene/SceneObject.hpp"

namespace hk {

class Scene;
class TweenSystem;

enum class Ease {
  Linear,
  InQuad,
  OutQuad,  // the default
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InSine,
  OutSine,
  InOutSine,
  InBack,   // pulls back below the start first
  OutBack,  // overshoots the end, then settles
};

// The curve at normalised time t in [0, 1]; 0 at 0 and 1 at 1.
float EaseValue(Ease ease, float t);

class Tween;
// World x moves from its value at the start to x; y and z are left as they are each frame.
Tween MoveX(Ref<SceneObject> target, float x, float duration);
// Local position from its value at the start to `to`.
Tween LocalMove(Ref<SceneObject> target, Vec3 to, float duration);
// Local scale from its value at the start to `to`.
Tween Scale(Ref<SceneObject> target, Vec3 to, float duration);
// Shakes the local position around where it was at the start, in the view plane (z is left
// alone): the direction changes about `vibrato` times per second, each new one within
// `randomness` degrees of the opposite of the last; offsets reach at most strength.x and
// strength.y, fade to nothing over the duration with fadeOut, and are rounded to whole units
// with snapping. The object ends exactly where it started. Randomness comes from
// scene.Rng(), so a run is the same every time.
Tween ShakePosition(Ref<SceneObject> target, float duration, Vec3 strength, int vibrato = 10,
                    float randomness = 90, bool snapping = false, bool fadeOut = true);
// The same strength on both axes.
Tween ShakePosition(Ref<SceneObject> target, float duration, float strength, int vibrato = 10,
                    float randomness = 90, bool snapping = false, bool fadeOut = true);

// One animated change of one object; a value, appended to sequences by copy.
class Tween {
 public:
  // Overrides the sequence's curve for this tween.
  Tween& SetEase(Ease ease) {
    ease_ = ease;
    return *this;
  }
  std::optional<Ease> GetEase() const { return ease_; }
  float Duration() const { return duration_; }
  const Ref<SceneObject>& Target() const { return target_; }

 private:
  friend Tween MoveX(Ref<SceneObject>, float, float);
  friend Tween LocalMove(Ref<SceneObject>, Vec3, float);
  friend Tween Scale(Ref<SceneObject>, Vec3, float);
  friend Tween ShakePosition(Ref<SceneObject>, float, Vec3, int, float, bool, bool);
  friend class TweenSystem;

  enum class Kind { MoveX, LocalMove, Scale, Shake };
  Tween(Kind kind, Ref<SceneObject> target, float duration)
      : kind_(kind), target_(std::move(target)), duration_(duration > 0 ? duration : 0) {}

  Kind kind_;
  Ref<SceneObject> target_;
  float duration_;
  std::optional<Ease> ease_;
  Vec3 to_{};  // end value; the strength of a shake
  int vibrato_ = 10;
  float randomness_ = 90;
  bool snapping_ = false;
  bool fadeOut_ = true;
};

// The same makers for a behaviour (a UI rect, say): they animate the behaviour's object.
namespace tween_detail {
template <class T>
concept Behaviour = std::is_base_of_v<SceneBehaviour, T>;

template <Behaviour T>
Ref<SceneObject> ObjectOf(const Ref<T>& behaviour) {
  return behaviour ? behaviour->ObjectRef() : Ref<SceneObject>();
}
}  // namespace tween_detail

template <tween_detail::Behaviour T>
Tween MoveX(const Ref<T>& target, float x, float duration) {
  return MoveX(tween_detail::ObjectOf(target), x, duration);
}
template <tween_detail::Behaviour T>
Tween LocalMove(const Ref<T>& target, Vec3 to, float duration) {
  return LocalMove(tween_detail::ObjectOf(target), to, duration);
}
template <tween_detail::Behaviour T>
Tween Scale(const Ref<T>& target, Vec3 to, float duration) {
  return Scale(tween_detail::ObjectOf(target), to, duration);
}
template <tween_detail::Behaviour T>
Tween ShakePosition(const Ref<T>& target, float duration, Vec3 strength, int vibrato = 10,
                    float randomness = 90, bool snapping = false, bool fadeOut = true) {
  return ShakePosition(tween_detail::ObjectOf(target), duration, strength, vibrato, randomness,
                       snapping, fadeOut);
}
template <tween_detail::Behaviour T>
Tween ShakePosition(const Ref<T>& target, float duration, float strength, int vibrato = 10,
                    float randomness = 90, bool snapping = false, bool fadeOut = true) {
  return ShakePosition(tween_detail::ObjectOf(target), duration, strength, vibrato, randomness,
                       snapping, fadeOut);
}

namespace tween_detail {
struct Sequence;
}

// A handle to a timeline; copies share it. A default-constructed handle was never built:
// every call on it does nothing. Appends after Play() are ignored.
class TweenSequence {
 public:
  TweenSequence() = default;
  static TweenSequence Create(Scene& scene);

  TweenSequence& Append(const Tween& tween);
  TweenSequence& AppendInterval(float seconds);
  TweenSequence& AppendCallback(std::function<void()> callback);
  // The curve of the tweens in this sequence that set none of their own.
  TweenSequence& SetEase(Ease ease);
  // How many passes to run: -1 repeats without end, restarting each pass.
  TweenSequence& SetLoops(int loops);
  // Starts advancing at the next tween step: this frame's when called before step 7,
  // otherwise the next frame's.
  TweenSequence& Play();
  // Safe from the sequence's own callbacks. Const, so a lambda's copy of the handle can call it.
  void Kill() const;

  // Built, not killed, not finished.
  bool IsActive() const;
  bool IsPlaying() const;

  bool operator==(const TweenSequence& o) const { return state_ == o.state_; }

 private:
  friend class TweenSystem;
  explicit TweenSequence(std::shared_ptr<tween_detail::Sequence> state)
      : state_(std::move(state)) {}
  std::shared_ptr<tween_detail::Sequence> state_;
};

class TweenSystem : public SceneSystem {
 public:
  explicit TweenSystem(Scene& scene);
  ~TweenSystem() override;
  static TweenSystem& Of(Scene& scene) { return scene.System<TweenSystem>(); }
  TweenSystem(const TweenSystem&) = delete;
  TweenSystem& operator=(const TweenSystem&) = delete;

  // Step 7 of the frame: advances every playing sequence by dt, in creation order, then
  // drops the finished and killed ones.
  void Step(double dt);
  void RunStep(FrameStep step, FrameContext& frame) override {
    if (step == FrameStep::Tweens) Step(frame.dt);
  }
  bool DropBeforeObjects() const override { return true; }

  // Sequences built and neither finished nor killed.
  size_t ActiveCount() const;
  // Sequences the system still holds (active ones plus those not yet dropped).
  size_t HeldCount() const { return sequences_.size(); }

  // Where an active sequence stands, for telling scene states apart (the solver).
  struct SequenceView {
    bool playing = false;
    bool endless = false;  // loops without end
    int pass = 0;
    size_t segment = 0;
    double elapsed = 0;                       // in the segment
    std::vector<const SceneObject*> targets;  // of its tweens, live ones
  };
  // In creation order.
  void VisitActive(const std::function<void(const SequenceView&)>& fn) const;

 private:
  friend class TweenSequence;
  using SequencePtr = std::shared_ptr<tween_detail::Sequence>;

  SequencePtr Add();
  void Advance(tween_detail::Sequence& s, double dt);
  bool BeginSegment(tween_detail::Sequence& s, size_t index);
  bool ApplyTween(tween_detail::Sequence& s, size_t index, double t, bool end);
  void Drop();

  Scene& scene_;
  std::vector<SequencePtr> sequences_;  // creation order
  long long steps_ = 0;
};

}  // namespace hk
