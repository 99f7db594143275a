// Clips and their tracks, animation players, and the system that steps them.
#include "engine/anim/Animation.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <type_traits>

#include "engine/scene/Scene.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/base/Time.hpp"
#include "engine/view/Ui.hpp"

namespace hk {

namespace {

// Sprites and flags have no value halfway between two keys, so they hold the earlier key's value
// until the next key's time.
template <class T>
constexpr bool kStepped = std::is_same_v<T, SpriteRef> || std::is_same_v<T, bool>;

// Sample searches by halves and needs keys in time order. The sort is stable, so keys with equal
// times keep their given order and the last of them wins: with A and B both at 1 s, sampling at 1
// s gives B, which makes a hard jump possible.
template <class T>
std::vector<Keyframe<T>> Sorted(std::vector<Keyframe<T>> keys) {
  std::stable_sort(keys.begin(), keys.end(),
                   [](const Keyframe<T>& a, const Keyframe<T>& b) { return a.time < b.time; });
  return keys;
}

// Needs at least one key; ValueAt checks that. Times before the first key give the first value,
// times from the last key on give the last.
template <class T>
T Sample(const std::vector<Keyframe<T>>& keys, double t) {
  // The first key later than t; the one before it is the latest at or before t.
  auto next = std::upper_bound(keys.begin(), keys.end(), t,
                               [](double v, const Keyframe<T>& k) { return v < k.time; });
  if (next == keys.begin()) return keys.front().value;
  if (next == keys.end()) return keys.back().value;
  const Keyframe<T>& prev = *(next - 1);
  if constexpr (kStepped<T>) {
    return prev.value;
  } else {
    // Cannot divide by zero: prev.time <= t < next->time. With keys at 1 s and 3 s, t = 1.5 gives
    // f = 0.25.
    const double f = (t - prev.time) / (next->time - prev.time);
    return Lerp(prev.value, next->value, static_cast<float>(f));
  }
}

std::string Seconds(double t) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", t);
  return buf;
}

}  // namespace

// ----- AnimationTrack

AnimationTrack::AnimationTrack(Property property, std::string path, Keys keys)
    : property_(property), path_(std::move(path)), keys_(std::move(keys)) {}

// Like the other factories, sorts the keys on the way in, so a track made here can be sampled
// without a further check of their order.
AnimationTrack AnimationTrack::LocalPosition(std::string path, std::vector<Keyframe<Vec3>> keys) {
  return {Property::LocalPosition, std::move(path), Sorted(std::move(keys))};
}
AnimationTrack AnimationTrack::LocalScale(std::string path, std::vector<Keyframe<Vec3>> keys) {
  return {Property::LocalScale, std::move(path), Sorted(std::move(keys))};
}
AnimationTrack AnimationTrack::LocalRotation(std::string path, std::vector<Keyframe<float>> keys) {
  return {Property::LocalRotation, std::move(path), Sorted(std::move(keys))};
}
AnimationTrack AnimationTrack::Tint(std::string path, std::vector<Keyframe<Color>> keys) {
  return {Property::Tint, std::move(path), Sorted(std::move(keys))};
}
AnimationTrack AnimationTrack::Sprite(std::string path, std::vector<Keyframe<SpriteRef>> keys) {
  return {Property::Sprite, std::move(path), Sorted(std::move(keys))};
}
AnimationTrack AnimationTrack::Active(std::string path, std::vector<Keyframe<bool>> keys) {
  return {Property::Active, std::move(path), Sorted(std::move(keys))};
}

size_t AnimationTrack::KeyCount() const {
  return std::visit([](const auto& keys) { return keys.size(); }, keys_);
}

// Only a track of bool keys can answer true; for other key types get_if yields null.
bool AnimationTrack::AnyKeyOn() const {
  const auto* keys = std::get_if<std::vector<Keyframe<bool>>>(&keys_);
  return keys && std::any_of(keys->begin(), keys->end(), [](const auto& k) { return k.value; });
}

// Empty when T is not the track's key type or there are no keys; ApplyTracks then leaves the
// target's property as it is.
template <class T>
std::optional<T> AnimationTrack::ValueAt(double t) const {
  const auto* keys = std::get_if<std::vector<Keyframe<T>>>(&keys_);
  if (!keys || keys->empty()) return std::nullopt;
  return Sample(*keys, t);
}

// The template's body is in this file, so other files can link only against the types instantiated
// here. A new key type needs its own line.
template std::optional<Vec3> AnimationTrack::ValueAt<Vec3>(double) const;
template std::optional<float> AnimationTrack::ValueAt<float>(double) const;
template std::optional<Color> AnimationTrack::ValueAt<Color>(double) const;
template std::optional<SpriteRef> AnimationTrack::ValueAt<SpriteRef>(double) const;
template std::optional<bool> AnimationTrack::ValueAt<bool>(double) const;

// ----- AnimationPlayer

void AnimationPlayer::OnAttached() {
  AnimationSystem::Of(GetScene()).Register(*this);
}

// Resolved at the step, so a default state named after the player was added still counts.
void AnimationPlayer::OnActivated() {
  // Replaces a Play still waiting from before the activation. A Play made after it, but before the
  // next step, replaces this request in turn.
  pending_ = Request{true, {}};
}

// Naming an existing state swaps its clip in the table. If that state is playing, the old clip
// runs on until the state is started again, because clip_ holds its own pointer.
void AnimationPlayer::AddState(std::string name, std::shared_ptr<const AnimationClip> clip) {
  for (auto& [state, c] : states_)
    if (state == name) {
      c = std::move(clip);
      return;
    }
  states_.emplace_back(std::move(name), std::move(clip));
}

// Null stands both for an unknown state and for a known one without a clip; Start tells them apart
// for its error line.
std::shared_ptr<const AnimationClip> AnimationPlayer::StateClip(std::string_view state) const {
  for (const auto& [name, clip] : states_)
    if (name == state) return clip;
  return nullptr;
}

std::vector<std::string> AnimationPlayer::StateNames() const {
  std::vector<std::string> names;
  for (const auto& [name, clip] : states_) names.push_back(name);
  return names;
}

// Only records the request; the next step carries it out. Of several calls before that step the
// last wins, and naming the state already playing restarts it.
void AnimationPlayer::Play(const std::string& state) {
  pending_ = Request{false, state};
}

// time_ runs on across laps so that FireEvents can count them; the position within the clip is
// folded out here. For a loop of 2 s, time_ = 5 gives 1.
double AnimationPlayer::StateTime() const {
  if (!clip_) return 0;
  return clip_->Loops() ? std::fmod(time_, clip_->length) : time_;
}

bool AnimationPlayer::IsPlaying() const {
  if (!clip_) return false;
  // The slack makes a time that rounding left just short of the end count as finished.
  return clip_->Loops() || time_ + kTimeSlack < clip_->length;
}

std::string AnimationPlayer::StateList() const {
  if (states_.empty()) return "it has no states";
  std::string list = "its states: ";
  for (size_t i = 0; i < states_.size(); ++i) {
    if (i) list += ", ";
    list += '"' + states_[i].first + '"';
    if (!states_[i].second) list += " (no clip)";
  }
  return list;
}

// Every check comes before the first field is changed, so a failed start leaves the current state
// playing.
bool AnimationPlayer::Start(const std::string& state) {
  std::shared_ptr<const AnimationClip> clip = StateClip(state);
  if (!clip) {
    const bool known = std::any_of(states_.begin(), states_.end(),
                                   [&](const auto& s) { return s.first == state; });
    std::string line = SceneBehaviour::DebugName() + ": ";
    line += known ? "state \"" + state + "\" has no clip" : "no state \"" + state + "\"";
    line += " (" + StateList() + ")";
    if (!state_.empty()) line += "; \"" + state_ + "\" plays on";
    GetScene().LogError(line);
    return false;
  }
  state_ = state;
  clip_ = std::move(clip);
  time_ = 0;
  fresh_ = true;
  // Lets Step and FireEvents see, after running game code, that another start took place, even one
  // of the same state.
  ++starts_;
  GetScene().Events().Emit("anim", {{"obj", Object().Name()}, {"state", state_}});
  return true;
}

void AnimationPlayer::Step(double dt) {
  if (pending_) {
    const Request request = std::move(*pending_);
    // Cleared before Start runs, so that a request made while the state starts is kept for the
    // next step instead of being wiped.
    pending_.reset();
    if (!request.useDefault)
      Start(request.state);
    else if (!defaultState_.empty())
      Start(defaultState_);
  }
  if (!clip_) return;
  // Held here: an event may replace the state's clip in the table.
  const std::shared_ptr<const AnimationClip> clip = clip_;
  const double t0 = time_;
  // Lets the first step of a state apply its tracks and fire its events at time 0 even when dt is
  // 0.
  const bool fromStart = fresh_;
  fresh_ = false;
  // A negative dt counts as 0. A clip that does not loop stops at its length: from 0.9 with dt
  // 0.25 and length 1, t1 is 1, and the following step returns early.
  double t1 = t0 + std::max(0.0, dt);
  if (!clip->Loops()) t1 = std::min(t1, std::max(0.0, clip->length));
  time_ = t1;
  // A clip that stands at its end leaves its targets to the game.
  if (t1 == t0 && !fromStart) return;

  const unsigned long long starts = starts_;
  ApplyTracks(*clip, StateTime());
  // The tracks may have switched this player's own object off; its events are then dropped.
  if (!IsActiveAndEnabled() || starts_ != starts) return;
  FireEvents(*clip, t0, t1, fromStart);
}

void AnimationPlayer::ApplyTracks(const AnimationClip& clip, double t) {
  for (const AnimationTrack& track : clip.tracks) {
    // Setting an active flag runs game code, which may destroy us.
    if (!IsAlive()) return;
    // Missing targets are skipped quietly: a clip may outlive a child the game destroyed.
    SceneObject* target = Object().FindChild(track.Path());
    if (!target) continue;
    switch (track.GetProperty()) {
      case AnimationTrack::Property::LocalPosition:
        if (auto v = track.ValueAt<Vec3>(t)) target->SetLocalPosition(*v);
        break;
      case AnimationTrack::Property::LocalScale:
        if (auto v = track.ValueAt<Vec3>(t)) target->SetLocalScale(*v);
        break;
      case AnimationTrack::Property::LocalRotation:
        if (auto v = track.ValueAt<float>(t)) target->SetLocalRotation(*v);
        break;
      case AnimationTrack::Property::Tint:
        if (auto v = track.ValueAt<Color>(t)) {
          // A tint reaches every kind of view on the target, whereas a sprite key goes to the
          // SpriteView and to the UiImage only if there is none.
          if (auto* view = target->GetBehaviour<SpriteView>()) view->color = *v;
          if (auto* image = target->GetBehaviour<UiImage>()) image->color = *v;
          if (auto* text = target->GetBehaviour<UiText>()) text->color = *v;
          if (auto* text = target->GetBehaviour<WorldText>()) text->color = *v;
        }
        break;
      case AnimationTrack::Property::Sprite:
        if (auto v = track.ValueAt<SpriteRef>(t)) {
          if (auto* view = target->GetBehaviour<SpriteView>()) {
            view->sprite = *v;
          } else if (auto* image = target->GetBehaviour<UiImage>()) {
            image->sprite = *v;
          }
        }
        break;
      case AnimationTrack::Property::Active:
        if (auto v = track.ValueAt<bool>(t)) target->SetActive(*v);
        break;
    }
  }
}

// Collects the due events first, then sends them in time order. Example: a loop of 2 s with an
// event at 0.5, stepped from 1.8 to 4.6, starts at lap 1 and sends it for 2.5 and 4.5; lap 3 at
// 6.5 is not reached.
void AnimationPlayer::FireEvents(const AnimationClip& clip, double t0, double t1, bool fromStart) {
  struct Due {
    double at;
    long long lap;
    size_t index;
  };
  std::vector<Due> due;
  const double length = std::max(0.0, clip.length);
  const bool loops = clip.Loops();
  // Crossed means in [t0, t1] on the first advance of a state, (t0, t1] afterwards; t0 and t1
  // count laps, so a looping clip meets each event once per lap crossed.
  auto crossed = [&](double at) {
    // Both ends shift by the same slack, so an event just past t1 fires now and is left out of the
    // next step, whose t0 is this t1.
    return at <= t1 + kTimeSlack && (fromStart ? at + kTimeSlack >= t0 : at > t0 + kTimeSlack);
  };
  for (size_t i = 0; i < clip.events.size(); ++i) {
    // An event placed beyond the clip's end fires at the end.
    const double e = std::clamp(clip.events[i].time, 0.0, length);
    if (!loops) {
      if (crossed(e)) due.push_back({e, 0, i});
      continue;
    }
    long long lap = 0;
    if (!fromStart) {
      // The first lap that lies after t0; the guesswork of floor is then checked both ways.
      lap = std::max(0LL, static_cast<long long>(std::floor((t0 + kTimeSlack - e) / length)) + 1);
      while (lap > 0 && e + (lap - 1) * length > t0 + kTimeSlack) --lap;
      while (e + lap * length <= t0 + kTimeSlack) ++lap;
    }
    // Ends only if length is above zero, so a clip that loops must have one.
    for (; crossed(e + lap * length); ++lap) due.push_back({e + lap * length, lap, i});
  }
  // Time order; at a lap boundary the old lap's end comes before the new lap's start.
  std::sort(due.begin(), due.end(), [](const Due& a, const Due& b) {
    if (a.at != b.at) return a.at < b.at;
    if (a.lap != b.lap) return a.lap < b.lap;
    // Events at the same moment go out in the order the clip lists them.
    return a.index < b.index;
  });

  const unsigned long long starts = starts_;
  for (const Due& d : due) {
    const ClipEvent& ev = clip.events[d.index];
    SceneObject& object = Object();
    // Zero means that nothing took the call; it is logged and the remaining events still go out.
    if (object.SendMethod(ev.method, ev.arg) == 0) {
      GetScene().LogError("clip '" + clip.name + "' event at " + Seconds(ev.time) +
                          " s: no behaviour on \"" + object.Path() + "\" has a method \"" +
                          ev.method + "\"");
    }
    // The handler may have switched off or destroyed the object, so the rest are dropped. A mere
    // Play does not stop them, as it waits for the next step.
    if (!IsActiveAndEnabled() || starts_ != starts) return;
  }
}

// ----- AnimationSystem

void AnimationSystem::Step(double dt) {
  // Players attached by an event during this step start with the next one.
  const size_t n = players_.size();
  // Goes by index because an event may attach players and grow the list, which would invalidate
  // iterators.
  for (size_t i = 0; i < n; ++i) {
    AnimationPlayer* player = players_[i].Get();
    if (!player || !player->IsActiveAndEnabled()) continue;
    scene_.Guarded(player, "animation", [&] { player->Step(dt); });
  }
  // Dead entries are removed only after the loop, so the indexes stay valid during it.
  std::erase_if(players_, [](const Ref<AnimationPlayer>& p) { return p.IsNone(); });
}

}  // namespace hk
