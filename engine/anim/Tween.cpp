// Tweens and sequences: easing, building, stepping, killing.
#include "engine/anim/Tween.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/base/Time.hpp"
#include "engine/scene/Scene.hpp"

namespace hk {

namespace {
constexpr float kPi = 3.14159265358979323846f;
}  // namespace

float EaseValue(Ease ease, float t) {
  constexpr float kBack = 1.70158f;
  switch (ease) {
    case Ease::Linear:
      return t;
    case Ease::InQuad:
      return t * t;
    case Ease::OutQuad:
      return t * (2 - t);
    case Ease::InOutQuad:
      return t < 0.5f ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
    case Ease::InCubic:
      return t * t * t;
    case Ease::OutCubic: {
      const float u = 1 - t;
      return 1 - u * u * u;
    }
    case Ease::InOutCubic: {
      if (t < 0.5f) return 4 * t * t * t;
      const float u = 1 - t;
      return 1 - 4 * u * u * u;
    }
    case Ease::InSine:
      return 1 - std::cos(t * kPi / 2);
    case Ease::OutSine:
      return std::sin(t * kPi / 2);
    case Ease::InOutSine:
      return (1 - std::cos(t * kPi)) / 2;
    case Ease::InBack:
      return t * t * ((kBack + 1) * t - kBack);
    case Ease::OutBack: {
      const float u = t - 1;
      return 1 + u * u * ((kBack + 1) * u + kBack);
    }
  }
  return t;
}

// ----- tweens

Tween MoveX(Ref<SceneObject> target, float x, float duration) {
  Tween t(Tween::Kind::MoveX, std::move(target), duration);
  t.to_ = {x, 0, 0};
  return t;
}

Tween LocalMove(Ref<SceneObject> target, Vec3 to, float duration) {
  Tween t(Tween::Kind::LocalMove, std::move(target), duration);
  t.to_ = to;
  return t;
}

Tween Scale(Ref<SceneObject> target, Vec3 to, float duration) {
  Tween t(Tween::Kind::Scale, std::move(target), duration);
  t.to_ = to;
  return t;
}

Tween ShakePosition(Ref<SceneObject> target, float duration, Vec3 strength, int vibrato,
                    float randomness, bool snapping, bool fadeOut) {
  Tween t(Tween::Kind::Shake, std::move(target), duration);
  t.to_ = strength;
  t.vibrato_ = std::max(vibrato, 0);
  t.randomness_ = std::clamp(randomness, 0.0f, 180.0f);
  t.snapping_ = snapping;
  t.fadeOut_ = fadeOut;
  return t;
}

Tween ShakePosition(Ref<SceneObject> target, float duration, float strength, int vibrato,
                    float randomness, bool snapping, bool fadeOut) {
  return ShakePosition(std::move(target), duration, Vec3{strength, strength, 0}, vibrato,
                       randomness, snapping, fadeOut);
}

// ----- sequence state

namespace tween_detail {

struct Segment {
  std::optional<Tween> tween;  // none: an interval or a callback
  std::function<void()> callback;
  double duration = 0;
  // Run state of a tween.
  bool captured = false;
  Vec3 start{};                 // read when the segment first begins
  std::vector<Vec3> waypoints;  // shake offsets, drawn anew every pass
};

struct Sequence {
  TweenSystem* system = nullptr;  // none once the system is gone
  std::vector<Segment> segments;
  std::optional<Ease> ease;
  int loops = 1;
  bool playing = false;
  bool killed = false;
  bool finished = false;
  long long readyAt = 0;  // first tween step that may advance it
  // Where it stands.
  int pass = 0;
  size_t index = 0;
  double elapsed = 0;  // in the current segment
  bool begun = false;  // the current segment has begun

  bool Active() const { return system && !killed && !finished; }
  bool Building() const { return Active() && !playing; }
};

}  // namespace tween_detail

using tween_detail::Segment;
using tween_detail::Sequence;

// ----- the handle

TweenSequence TweenSequence::Create(Scene& scene) {
  return TweenSequence(TweenSystem::Of(scene).Add());
}

TweenSequence& TweenSequence::Append(const Tween& tween) {
  if (state_ && state_->Building()) {
    Segment seg;
    seg.tween = tween;
    seg.duration = tween.Duration();
    state_->segments.push_back(std::move(seg));
  }
  return *this;
}

TweenSequence& TweenSequence::AppendInterval(float seconds) {
  if (state_ && state_->Building()) {
    Segment seg;
    seg.duration = seconds > 0 ? seconds : 0;
    state_->segments.push_back(std::move(seg));
  }
  return *this;
}

TweenSequence& TweenSequence::AppendCallback(std::function<void()> callback) {
  if (state_ && state_->Building() && callback) {
    Segment seg;
    seg.callback = std::move(callback);
    state_->segments.push_back(std::move(seg));
  }
  return *this;
}

TweenSequence& TweenSequence::SetEase(Ease ease) {
  if (state_ && state_->Active()) state_->ease = ease;
  return *this;
}

TweenSequence& TweenSequence::SetLoops(int loops) {
  if (state_ && state_->Active()) state_->loops = loops < 0 ? -1 : std::max(loops, 1);
  return *this;
}

TweenSequence& TweenSequence::Play() {
  if (state_ && state_->Building()) {
    state_->playing = true;
    // Inside a step this is the next frame's step; outside, the coming one.
    state_->readyAt = state_->system->steps_ + 1;
  }
  return *this;
}

void TweenSequence::Kill() const {
  // Only flags: the sequence may be running the callback that calls this. The system lets
  // go of it after the step.
  if (state_ && state_->Active()) state_->killed = true;
}

bool TweenSequence::IsActive() const {
  return state_ && state_->Active();
}

bool TweenSequence::IsPlaying() const {
  return state_ && state_->Active() && state_->playing;
}

// ----- the system

TweenSystem::TweenSystem(Scene& scene) : scene_(scene) {}

TweenSystem::~TweenSystem() {
  std::vector<SequencePtr> all;
  all.swap(sequences_);
  for (auto& s : all) s->system = nullptr;
  // Callbacks may hold handles to their own sequence; clearing breaks those cycles.
  for (auto& s : all) s->segments.clear();
}

TweenSystem::SequencePtr TweenSystem::Add() {
  auto s = std::make_shared<Sequence>();
  s->system = this;
  sequences_.push_back(s);
  return s;
}

size_t TweenSystem::ActiveCount() const {
  return static_cast<size_t>(std::count_if(sequences_.begin(), sequences_.end(),
                                           [](const SequencePtr& s) { return s->Active(); }));
}

void TweenSystem::VisitActive(const std::function<void(const SequenceView&)>& fn) const {
  for (const SequencePtr& s : sequences_) {
    if (!s->Active()) continue;
    SequenceView v;
    v.playing = s->playing;
    v.endless = s->loops < 0;
    v.pass = s->pass;
    v.segment = s->index;
    v.elapsed = s->elapsed;
    for (const Segment& seg : s->segments)
      if (seg.tween)
        if (const SceneObject* o = seg.tween->Target().Get()) v.targets.push_back(o);
    fn(v);
  }
}

void TweenSystem::Step(double dt) {
  ++steps_;
  // Sequences made by callbacks during this step are appended behind and wait for the next.
  const size_t n = sequences_.size();
  for (size_t i = 0; i < n; ++i) {
    SequencePtr s = sequences_[i];  // a callback may let go of every other handle
    if (s->Active() && s->playing && s->readyAt <= steps_) Advance(*s, dt);
  }
  Drop();
}

void TweenSystem::Drop() {
  std::vector<SequencePtr> gone;
  size_t kept = 0;
  for (auto& s : sequences_) {
    // A sequence nobody can play any more is as good as finished.
    const bool orphan = s->Building() && s.use_count() == 1;
    if (s->Active() && !orphan)
      sequences_[kept++] = std::move(s);
    else
      gone.push_back(std::move(s));
  }
  sequences_.resize(kept);
  for (auto& s : gone) {
    s->system = nullptr;
    // No callback of these is running; releasing their captures also breaks the cycle of a
    // callback that holds a handle to its own sequence.
    s->segments.clear();
  }
}

void TweenSystem::Advance(Sequence& s, double dt) {
  for (const Segment& seg : s.segments)
    if (seg.tween && !seg.tween->Target()) {
      s.finished = true;  // a target is gone: stop quietly
      return;
    }

  double left = dt;
  while (s.Active()) {
    if (s.index >= s.segments.size()) {
      ++s.pass;
      double length = 0;
      for (const Segment& seg : s.segments) length += seg.duration;
      // An endless pass that takes no time would repeat for ever within one step.
      const bool again = s.loops < 0 ? length > 0 : s.pass < s.loops;
      if (!again) {
        s.finished = true;
        return;
      }
      s.index = 0;
      s.elapsed = 0;
      s.begun = false;
      continue;
    }
    Segment& seg = s.segments[s.index];
    // A segment with length begins only once time flows into it.
    if (seg.duration > 0 && left <= 0) return;
    if (!s.begun) {
      if (!BeginSegment(s, s.index)) return;
      s.begun = true;
    }
    const double rest = seg.duration - s.elapsed;
    if (left + kTimeSlack >= rest) {
      left = std::max(0.0, left - rest);
      if (left < kTimeSlack) left = 0;
      const size_t at = s.index;
      ++s.index;
      s.elapsed = 0;
      s.begun = false;
      if (s.segments[at].tween) {
        if (!ApplyTween(s, at, 1, true)) return;
      } else if (s.segments[at].callback) {
        // Appends are closed while playing and segments are only cleared after the step,
        // so the callback stays put while it runs, even if it kills this sequence.
        scene_.Guarded(nullptr, "tween callback", s.segments[at].callback);
      }
    } else {
      s.elapsed += left;
      left = 0;
      if (seg.tween) ApplyTween(s, s.index, s.elapsed / seg.duration, false);
      return;
    }
  }
}

bool TweenSystem::BeginSegment(Sequence& s, size_t index) {
  Segment& seg = s.segments[index];
  if (!seg.tween) return true;
  const Tween& tw = *seg.tween;
  SceneObject* obj = tw.target_.Get();
  if (!obj) {
    s.finished = true;
    return false;
  }
  if (!seg.captured) {
    seg.captured = true;
    switch (tw.kind_) {
      case Tween::Kind::MoveX:
        seg.start = obj->Position();
        break;
      case Tween::Kind::LocalMove:
      case Tween::Kind::Shake:
        seg.start = obj->LocalPosition();
        break;
      case Tween::Kind::Scale:
        seg.start = obj->LocalScale();
        break;
    }
  }
  if (tw.kind_ == Tween::Kind::Shake) {
    // From rest, through n - 1 random offsets, back to rest.
    const int n = std::max(2, static_cast<int>(std::lround(tw.duration_ * tw.vibrato_)));
    Random& rng = scene_.Rng();
    seg.waypoints.assign(static_cast<size_t>(n) + 1, Vec3{});
    float angle = rng.Range(0, 360);
    for (int i = 1; i < n; ++i) {
      if (i > 1) angle += 180 + rng.Range(-tw.randomness_, tw.randomness_);
      const float fade = tw.fadeOut_ ? 1 - static_cast<float>(i) / static_cast<float>(n) : 1;
      const float rad = angle * kDegToRad;
      seg.waypoints[static_cast<size_t>(i)] = {std::cos(rad) * tw.to_.x * fade,
                                               std::sin(rad) * tw.to_.y * fade, 0};
    }
  }
  return true;
}

bool TweenSystem::ApplyTween(Sequence& s, size_t index, double t, bool end) {
  Segment& seg = s.segments[index];
  const Tween& tw = *seg.tween;
  SceneObject* obj = tw.target_.Get();
  if (!obj) {
    s.finished = true;
    return false;
  }
  const Ease ease = tw.ease_ ? *tw.ease_ : s.ease ? *s.ease : Ease::OutQuad;
  const float k = end ? 1.0f : EaseValue(ease, static_cast<float>(std::clamp(t, 0.0, 1.0)));
  switch (tw.kind_) {
    case Tween::Kind::MoveX: {
      Vec3 p = obj->Position();
      p.x = end ? tw.to_.x : Lerp(seg.start.x, tw.to_.x, k);
      obj->SetPosition(p);
      break;
    }
    case Tween::Kind::LocalMove:
      obj->SetLocalPosition(end ? tw.to_ : Lerp(seg.start, tw.to_, k));
      break;
    case Tween::Kind::Scale:
      obj->SetLocalScale(end ? tw.to_ : Lerp(seg.start, tw.to_, k));
      break;
    case Tween::Kind::Shake: {
      if (end) {
        obj->SetLocalPosition(seg.start);
        break;
      }
      const size_t n = seg.waypoints.size() - 1;
      const float at = std::clamp(k, 0.0f, 1.0f) * static_cast<float>(n);
      const size_t i = std::min(n - 1, static_cast<size_t>(at));
      Vec3 p = seg.start + Lerp(seg.waypoints[i], seg.waypoints[i + 1], at - static_cast<float>(i));
      if (tw.snapping_) p = {std::round(p.x), std::round(p.y), p.z};
      obj->SetLocalPosition(p);
      break;
    }
  }
  return true;
}

}  // namespace hk
