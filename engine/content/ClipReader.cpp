// The clip files of clips/: length, loop, keyframe tracks and events, every problem of a file
// reported at once. A clip with any problem is left out.
#include <iterator>
#include <string_view>

#include "engine/content/Content.hpp"
#include "engine/content/FileKeys.hpp"
#include "engine/content/PlainValues.hpp"

namespace hk {

namespace {

using Property = AnimationTrack::Property;

// Pairs the spelling a clip file uses with the property it selects.
struct PropertyName {
  const char* name;
  Property property;
};
constexpr PropertyName kProperties[] = {
    {"localPosition", Property::LocalPosition},
    {"localScale", Property::LocalScale},
    {"localRotation", Property::LocalRotation},
    {"color", Property::Tint},
    {"sprite", Property::Sprite},
    {"active", Property::Active},
};
// Compares spelling and order at compile time, so the table that Track searches and the list it
// prints for an unknown property cannot drift apart. The sizes are compared first, which keeps the
// index inside both arrays.
constexpr bool NamedAsTheFileKeys() {
  if (std::size(kProperties) != std::size(kTrackProperties)) return false;
  for (size_t i = 0; i < std::size(kProperties); ++i)
    if (std::string_view(kProperties[i].name) != kTrackProperties[i]) return false;
  return true;
}
static_assert(NamedAsTheFileKeys(), "kTrackProperties lists the track properties in this order");

// Reads one clip file from the top down: Read hands the tracks to Tracks, Track, TrackKeys and
// Keys, and the events to Events and Event. Each of these returns false once something in its part
// was wrong, and the good parts are still added to the clip being built, which Read drops at the
// end if anything failed. All share path_, where a JsonKey names the step being read while it is
// in scope, so its scope decides where an error is placed.
class ClipReader {
 public:
  explicit ClipReader(JsonPath& path) : path_(path), values_(path) {}

  // None when anything is wrong.
  std::shared_ptr<const AnimationClip> Read(const Json& json, std::string name);

 private:
  bool Tracks(const Json& tracks, AnimationClip& clip);
  bool Track(const Json& t, AnimationClip& clip);
  bool TrackKeys(Property property, const std::string& trackPath, Json keys, AnimationClip& clip);
  template <class T>
  bool Keys(const Json& keys, std::vector<Keyframe<T>>* out);
  bool Events(const Json& events, AnimationClip& clip);
  bool Event(const Json& e, AnimationClip& clip);

  JsonPath& path_;
  PlainValues values_;
};

std::shared_ptr<const AnimationClip> ClipReader::Read(const Json& json, std::string name) {
  if (!json.is_object()) {
    path_.Error("expected a clip object {\"length\", \"loop\", \"tracks\", \"events\"}");
    return nullptr;
  }
  auto clip = std::make_shared<AnimationClip>();
  clip->name = std::move(name);
  // Kept apart from ok so that the sign is checked only on a length that was really read. A length
  // of 0 is accepted.
  const bool lengthRead = values_.Member(json, "length", &clip->length, true);
  // The call stands to the left of && so that it runs even after an earlier failure; the other way
  // round, the first problem would hide the later ones. The same order is used for the rest of the
  // clip.
  bool ok = values_.Member(json, "loop", &clip->loop, false) && lengthRead;
  if (lengthRead && clip->length < 0) {
    JsonKey k(path_, "length");
    path_.Error("must not be negative");
    ok = false;
  }
  ok = OnlyKeys(path_, json, kClipKeys, "a clip") && ok;
  if (json.contains("tracks")) {
    JsonKey k(path_, "tracks");
    ok = Tracks(json["tracks"], *clip) && ok;
  }
  if (json.contains("events")) {
    JsonKey k(path_, "events");
    ok = Events(json["events"], *clip) && ok;
  }
  // Tracks and events already added go away with the clip, so no half-read clip gets out.
  if (!ok) return nullptr;
  return clip;
}

bool ClipReader::Tracks(const Json& tracks, AnimationClip& clip) {
  if (!tracks.is_array()) {
    path_.Error("expected an array of tracks");
    return false;
  }
  bool ok = true;
  for (size_t i = 0; i < tracks.size(); ++i) {
    JsonKey ki(path_, std::to_string(i));
    // A bad track 0 does not stop track 1 from being read and reported; ok just stays false from
    // then on.
    ok = Track(tracks[i], clip) && ok;
  }
  return ok;
}

bool ClipReader::Track(const Json& t, AnimationClip& clip) {
  std::string trackPath, prop;
  if (!t.is_object()) {
    path_.Error("expected a track {\"path\", \"property\", \"keys\"}");
    return false;
  }
  // Runs before the members are read, so an unknown key is reported even when the property or path
  // then fails.
  const bool onlyKeys = OnlyKeys(path_, t, kTrackKeys, "a track");
  if (!values_.Member(t, "property", &prop, true) ||
      !values_.Member(t, "path", &trackPath, false) || !onlyKeys)
    return false;
  const PropertyName* found = nullptr;
  for (const auto& p : kProperties)
    if (prop == p.name) found = &p;
  if (!found) {
    JsonKey kp(path_, "property");
    std::string names;
    for (std::string_view n : kTrackProperties) names.append(names.empty() ? "" : ", ").append(n);
    path_.Error("unknown property \"" + prop + "\" (" + names + ")");
    return false;
  }
  // The test for the key must come first, since operator[] on a const JSON object has no defined
  // result for an absent key. An empty array is refused too, so a track that is added has at least
  // one key.
  if (!t.contains("keys") || !t["keys"].is_array() || t["keys"].empty()) {
    path_.Error("a track needs \"keys\": [[time, value], ...]");
    return false;
  }
  JsonKey kk(path_, "keys");
  return TrackKeys(found->property, trackPath, t["keys"], clip);
}

// Keys of the property's value type, made into its kind of track; keys is a copy, since scale
// keys may gain their z.
bool ClipReader::TrackKeys(Property property, const std::string& trackPath, Json keys,
                           AnimationClip& clip) {
  // T is deduced from the factory passed in, so the factory's keyframe type decides how Keys reads
  // the values and no case has to name it. The track is added only when every key was read.
  auto track = [&]<class T>(AnimationTrack (*make)(std::string, std::vector<Keyframe<T>>)) {
    std::vector<Keyframe<T>> read;
    if (!Keys(keys, &read)) return false;
    clip.tracks.push_back(make(trackPath, std::move(read)));
    return true;
  };
  switch (property) {
    case Property::LocalPosition:
      return track(&AnimationTrack::LocalPosition);
    // For example, [0.5, [2, 3]] becomes [0.5, [2, 3, 1]]. Keys of other shapes are left as they
    // are for Keys to judge.
    case Property::LocalScale:
      // [x, y] keys keep z at 1, as an object's scale written so does.
      for (auto& key : keys)
        if (key.is_array() && key.size() == 2 && key[1].is_array() && key[1].size() == 2)
          key[1].push_back(1);
      return track(&AnimationTrack::LocalScale);
    case Property::LocalRotation:
      return track(&AnimationTrack::LocalRotation);
    case Property::Tint:
      return track(&AnimationTrack::Tint);
    case Property::Sprite:
      return track(&AnimationTrack::Sprite);
    case Property::Active:
      return track(&AnimationTrack::Active);
  }
  // Each property in kProperties has a case above, so a property found by Track does not get here.
  return false;
}

// Goes on after a bad key so that each one is reported at its own index. On false, out may hold
// the good keys alone, and the caller must not use it.
template <class T>
bool ClipReader::Keys(const Json& keys, std::vector<Keyframe<T>>* out) {
  bool ok = true;
  for (size_t i = 0; i < keys.size(); ++i) {
    JsonKey k(path_, std::to_string(i));
    const Json& key = keys[i];
    // The order matters: key[0] is looked at only once the key is known to be an array of two.
    if (!key.is_array() || key.size() != 2 || !key[0].is_number()) {
      path_.Error("expected a key [time, value], got " + DescribeJson(key));
      ok = false;
      continue;
    }
    double t = 0;
    if (!values_.Read(key[0], &t)) {
      ok = false;
      continue;
    }
    T v{};
    // The value is element 1 of the pair, so a bad value in the fourth key is reported under keys,
    // 3, 1. This step is added after the time is read, which leaves errors in the time at the key
    // itself.
    JsonKey kv(path_, "1");
    if (!values_.Read(key[1], &v)) {
      ok = false;
      continue;
    }
    out->push_back({t, v});
  }
  return ok;
}

bool ClipReader::Events(const Json& events, AnimationClip& clip) {
  if (!events.is_array()) {
    path_.Error("expected an array of events");
    return false;
  }
  bool ok = true;
  for (size_t i = 0; i < events.size(); ++i) {
    JsonKey ki(path_, std::to_string(i));
    ok = Event(events[i], clip) && ok;
  }
  return ok;
}

// An event with neither "int" nor "string" keeps ClipEvent's default argument.
bool ClipReader::Event(const Json& e, AnimationClip& clip) {
  if (!e.is_object()) {
    path_.Error("expected an event {\"time\", \"method\", \"int\" or \"string\"}");
    return false;
  }
  ClipEvent ev;
  bool good = values_.Member(e, "time", &ev.time, true);
  good = values_.Member(e, "method", &ev.method, true) && good;
  if (e.contains("int") && e.contains("string")) {
    path_.Error("an event carries an int or a string, not both");
    good = false;
  } else if (e.contains("int")) {
    // If the read fails, this 0 still goes into ev.arg, but good is then false and the event is
    // not added.
    int n = 0;
    good = values_.Member(e, "int", &n, true) && good;
    ev.arg = MethodArg::Int(n);
  } else if (e.contains("string")) {
    std::string s;
    good = values_.Member(e, "string", &s, true) && good;
    ev.arg = MethodArg::String(s);
  }
  good = OnlyKeys(path_, e, kEventKeys, "an event") && good;
  // Asked only when the rest was good, so a method that could not be read is not reported a second
  // time as empty.
  if (good && ev.method.empty()) {
    JsonKey km(path_, "method");
    path_.Error("names no method");
    good = false;
  }
  if (good) clip.events.push_back(std::move(ev));
  return good;
}

}  // namespace

void Content::LoadClips() {
  for (const std::filesystem::path& file : FilesIn(*this, root_ / "clips", {".json"})) {
    const std::string rel = RelPath(root_, file);
    auto json = ReadJsonFile(*this, rel);
    if (!json) continue;
    JsonPath path(*this, rel);
    // The clip is named after its file without the extension: clips/walk.json becomes "walk". A
    // file that gives no JSON or no clip is passed over and the rest still load.
    if (auto clip = ClipReader(path).Read(*json, file.stem().string())) assets_.AddClip(clip);
  }
}

}  // namespace hk
