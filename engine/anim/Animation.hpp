#pragma once
// Keyframe clips and the per-object state players that run them (frame step 8).
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "engine/reflect/ClassInfo.hpp"
#include "engine/base/Math.hpp"
#include "engine/scene/Ref.hpp"
#include "engine/scene/SceneBehaviour.hpp"
#include "engine/scene/Scene.hpp"
#include "engine/view/Sprite.hpp"

namespace hk {

class Scene;
class SceneObject;

template <class T>
struct Keyframe {
  double time = 0;  // seconds from the start of the clip
  T value{};
};

// One animated property of the clip's object ("" path) or of a descendant ("Body/Arm").
// Positions, scales, rotations and colours blend linearly between keys; sprites and active
// flags jump at each key. Before the first key a track holds the first value, after the last
// it holds the last.
class AnimationTrack {
 public:
  enum class Property { LocalPosition, LocalScale, LocalRotation, Tint, Sprite, Active };

  // Keys may come in any order; keys at the same time keep their order, so the later one
  // takes over from that instant (a jump).
  static AnimationTrack LocalPosition(std::string path, std::vector<Keyframe<Vec3>> keys);
  static AnimationTrack LocalScale(std::string path, std::vector<Keyframe<Vec3>> keys);
  // Degrees, blended as plain numbers: 0 to 360 is a full turn, not a standstill.
  static AnimationTrack LocalRotation(std::string path, std::vector<Keyframe<float>> keys);
  // Colours the target's SpriteView, UiImage, UiText or WorldText.
  static AnimationTrack Tint(std::string path, std::vector<Keyframe<Color>> keys);
  // The target's SpriteView sprite, or else its UiImage sprite; stepped.
  static AnimationTrack Sprite(std::string path, std::vector<Keyframe<SpriteRef>> keys);
  static AnimationTrack Active(std::string path, std::vector<Keyframe<bool>> keys);

  Property GetProperty() const { return property_; }
  const std::string& Path() const { return path_; }
  size_t KeyCount() const;
  // An active track with a key that switches its object on.
  bool AnyKeyOn() const;

  // The value at time t; none when the track has no keys or holds another type (T is Vec3
  // for positions and scales, float for rotations, Color, SpriteRef, bool).
  template <class T>
  std::optional<T> ValueAt(double t) const;

 private:
  using Keys = std::variant<std::vector<Keyframe<Vec3>>, std::vector<Keyframe<float>>,
                            std::vector<Keyframe<Color>>, std::vector<Keyframe<SpriteRef>>,
                            std::vector<Keyframe<bool>>>;
  AnimationTrack(Property property, std::string path, Keys keys);

  Property property_;
  std::string path_;
  Keys keys_;
};

// Calls a bindable method on every behaviour of the animated object when the clip crosses
// its time. A time outside [0, length] counts as the nearer end.
struct ClipEvent {
  double time = 0;
  std::string method;
  MethodArg arg;
};

// A shareable asset: build it once, hold it as std::shared_ptr<const AnimationClip>.
struct AnimationClip {
  std::string name;
  double length = 0;  // seconds
  bool loop = false;  // loops shorter than kMinLoopLength play once and hold
  std::vector<AnimationTrack> tracks;
  std::vector<ClipEvent> events;  // any order; fired in time order

  static constexpr double kMinLoopLength = 1e-3;
  bool Loops() const { return loop && length >= kMinLoopLength; }
};

// Plays one of its named states at a time, each a clip, on its own object.
//
// Play requests take effect at the next animation step (the later request of a step wins);
// the state then starts at time 0 (also when it was already playing) and advances by that
// frame's dt. Becoming active counts as a request for the default state, so a re-activated
// object starts its default state over, and without a default state it replaces an earlier
// request with nothing (the current state resumes). A state that has no clip is reported
// once per request and the current state keeps playing.
//
// Events: crossed events fire once each, in time order, after the tracks were applied. If an
// event deactivates, disables or destroys (DestroyNow) the object, the rest of this frame's
// events are dropped. A Play from an event takes effect at the next step and the current
// clip's remaining events of this frame still fire; so do they after a deferred Destroy,
// since the object lives to the end of the frame.
//
// A non-looping clip stops writing its tracks once it has been applied at its end, so game
// code and tweens may move the object afterwards; a looping clip writes them every frame.
class AnimationPlayer : public SceneBehaviour {
  HK_BEHAVIOUR(AnimationPlayer, SceneBehaviour)

 public:
  // Buttons and clip events may start a state by name.
  static void Describe(ClassBuilder<AnimationPlayer>& c) {
    c.Doc("Plays clips by state")
        .AuthoredKey("animator")
        .Key("states", R"({"State": "clip name", ...})",
             "the clip of each state; every method its events call must be offered by a "
             "behaviour on this object",
             &AnimationPlayer::ParseStates)
        .Key("default", R"("State")", "played whenever the object becomes active",
             &AnimationPlayer::ParseDefault)
        .Method("Play", &AnimationPlayer::Play);
  }
  // The "states" and "default" keys (AnimatorKeys.cpp).
  static KeyApply<AnimationPlayer> ParseStates(const Json& value, const Json& component,
                                               FieldReader& reader);
  static KeyApply<AnimationPlayer> ParseDefault(const Json& value, const Json& component,
                                                FieldReader& reader);

  // Adds a state, or replaces the clip of one (none makes a state that cannot play).
  void AddState(std::string name, std::shared_ptr<const AnimationClip> clip);
  // The state started whenever the object becomes active; "" for none.
  void SetDefaultState(std::string name) { defaultState_ = std::move(name); }
  const std::string& DefaultState() const { return defaultState_; }
  // The clip of a state; none for unknown states and states without a clip.
  std::shared_ptr<const AnimationClip> StateClip(std::string_view state) const;
  // In the order they were added.
  std::vector<std::string> StateNames() const;

  void Play(const std::string& state);

  // "" before any state played.
  const std::string& CurrentState() const { return state_; }
  const AnimationClip* CurrentClip() const { return clip_.get(); }
  // Seconds into the current state (within the current lap for looping clips).
  double StateTime() const;
  // A state is running: looping, or not yet at its clip's end.
  bool IsPlaying() const;

 protected:
  void OnAttached() override;
  void OnActivated() override;

 private:
  friend class AnimationSystem;

  struct Request {
    bool useDefault = false;
    std::string state;
  };

  void Step(double dt);
  bool Start(const std::string& state);
  void ApplyTracks(const AnimationClip& clip, double t);
  void FireEvents(const AnimationClip& clip, double t0, double t1, bool fromStart);
  std::string StateList() const;

  std::vector<std::pair<std::string, std::shared_ptr<const AnimationClip>>> states_;
  std::string defaultState_;
  std::optional<Request> pending_;

  std::string state_;
  std::shared_ptr<const AnimationClip> clip_;
  double time_ = 0;     // since the state started, laps included
  bool fresh_ = false;  // started, not yet advanced: events at 0 are still due
  unsigned long long starts_ = 0;
};

class AnimationSystem : public SceneSystem {
 public:
  explicit AnimationSystem(Scene& scene) : scene_(scene) {}
  static AnimationSystem& Of(Scene& scene) { return scene.System<AnimationSystem>(); }
  AnimationSystem(const AnimationSystem&) = delete;
  AnimationSystem& operator=(const AnimationSystem&) = delete;

  void Register(AnimationPlayer& player) { players_.emplace_back(&player); }
  // Step 8: players on active objects, enabled, in the order they were attached.
  void Step(double dt);
  void RunStep(FrameStep step, FrameContext& frame) override {
    if (step == FrameStep::Animation) Step(frame.dt);
  }
  bool DropBeforeObjects() const override { return true; }
  // Registered players; those of destroyed objects leave at the next step.
  size_t PlayerCount() const { return players_.size(); }

 private:
  Scene& scene_;
  std::vector<Ref<AnimationPlayer>> players_;
};

}  // namespace hk
