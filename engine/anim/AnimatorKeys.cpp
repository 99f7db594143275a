// An animator's own keys: "states" (the clip of each state, whose events must find their
// methods on the object) and "default" (one of those states).
#include <nlohmann/json.hpp>

#include "engine/anim/Animation.hpp"

namespace hk {

namespace {

using States = std::vector<std::pair<std::string, std::shared_ptr<const AnimationClip>>>;

// Whether every event of the clip calls a method that the object offers; reports each that
// does not.
bool EventsFindTheirMethods(const AnimationClip& clip, FieldReader& r) {
  const std::vector<const ClassInfo*> classes = r.ClassesOn(r.Here());
  bool ok = true;
  for (const ClipEvent& event : clip.events) {
    if (AnyOffers(classes, event.method)) continue;
    std::string text = "clip \"";
    text.append(clip.name).append("\" calls \"").append(event.method).append("\" at ");
    text.append(std::to_string(event.time).substr(0, 5));
    text.append(" s, which no behaviour on this object offers (they offer: ");
    text.append(MethodNames(classes)).append(")");
    r.Error(std::move(text));
    ok = false;
  }
  return ok;
}

}  // namespace

KeyApply<AnimationPlayer> AnimationPlayer::ParseStates(const Json& value, const Json&,
                                                       FieldReader& r) {
  if (!value.is_object()) {
    r.Error("expected {\"State\": \"clip name\", ...}");
    return {};
  }
  States states;
  bool ok = true;
  for (const auto& [state, clipName] : value.items()) {
    ReaderKey k(r, state);
    if (!clipName.is_string()) {
      r.Error("expected a clip name, got " + DescribeJson(clipName));
      ok = false;
      continue;
    }
    auto clip = r.Clip(clipName.get<std::string>());
    if (!clip) {
      ok = false;
      continue;
    }
    if (!EventsFindTheirMethods(*clip, r)) ok = false;
    states.emplace_back(state, std::move(clip));
  }
  if (!ok) return {};
  return [states](AnimationPlayer& player, const InstanceMap&) {
    for (const auto& [name, clip] : states) player.AddState(name, clip);
  };
}

KeyApply<AnimationPlayer> AnimationPlayer::ParseDefault(const Json& value, const Json& component,
                                                        FieldReader& r) {
  if (!value.is_string()) {
    r.Error("expected a state name");
    return {};
  }
  std::string state = value.get<std::string>();
  // States that are not an object are reported as such; which ones they hold is unknown.
  const auto states = component.find("states");
  const bool unknown = states != component.end() && !states->is_object();
  if (!unknown && (states == component.end() || !states->contains(state))) {
    r.Error("no state \"" + state + "\" among this animator's states");
    return {};
  }
  return [state](AnimationPlayer& player, const InstanceMap&) {
    if (!state.empty()) player.SetDefaultState(state);
  };
}

}  // namespace hk
