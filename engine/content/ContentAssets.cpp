// The asset folders of the content: sprites, clips and sounds, and the JSON helpers.
#include <stb_image.h>

#include <algorithm>
#include <cmath>

#include "engine/audio/SoundFile.hpp"
#include "engine/base/JsonText.hpp"
#include "engine/base/RegularFile.hpp"
#include "engine/content/Content.hpp"
#include "engine/content/ContentJson.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/view/Camera.hpp"
#include "engine/view/Ui.hpp"

namespace hk {

namespace fs = std::filesystem;

namespace {

// No scene, clip or image of a phone game comes near this; a file that does is not content.
constexpr std::size_t kMaxContentFileBytes = 64u << 20;

}  // namespace

std::string ContentProblem::Text() const {
  std::string out = file;
  if (!where.empty()) out += ": " + where;
  return out + ": " + message;
}

std::pair<int, int> LineColumn(std::string_view text, size_t offset) {
  int line = 1, col = 1;
  for (size_t i = 0; i < offset && i < text.size(); ++i) {
    if (text[i] == '\n') {
      ++line;
      col = 1;
    } else if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
      ++col;  // count characters, not the bytes of a UTF-8 sequence
    }
  }
  return {line, col};
}

std::string JsonPath::Pointer() const {
  if (keys_.empty()) return "/";
  std::string out;
  for (const auto& k : keys_) {
    out += '/';
    for (char c : k) {
      if (c == '~')
        out += "~0";
      else if (c == '/')
        out += "~1";
      else
        out += c;
    }
  }
  return out;
}

std::optional<Json> ParseJsonText(Content& content, const std::string& file,
                                  std::string_view text) {
  JsonTextError error;
  if (auto json = ParseJson(text, /*comments=*/true, &error)) return json;
  auto [line, col] = LineColumn(text, error.byte);
  content.Report({file, "line " + std::to_string(line) + ", column " + std::to_string(col),
                  error.kind == JsonTextError::Kind::Syntax ? "malformed JSON: " + error.message
                                                            : error.message});
  return std::nullopt;
}

std::optional<Json> ReadJsonFile(Content& content, const std::string& relPath) {
  std::string text, why;
  if (!ReadRegularFile(content.Root() / relPath, kMaxContentFileBytes, &text, &why)) {
    content.Report({relPath, "", "cannot read the file: " + why});
    return std::nullopt;
  }
  return ParseJsonText(content, relPath, text);
}

Content::Content(fs::path root) : root_(std::move(root)) {}

namespace {

// A symlink loop has no canonical path; its name in the folder still tells the designer which.
std::string Rel(const fs::path& root, const fs::path& p) {
  std::error_code ec;
  fs::path rel = fs::relative(p, root, ec);
  if (ec) rel = p.lexically_relative(root);
  return rel.generic_string();
}

// The files of a folder with one of the extensions, sorted, so that loading is deterministic.
// One that cannot even be looked at (a symlink loop) is reported, in the same order.
std::vector<fs::path> FilesIn(Content& content, const fs::path& dir,
                              std::initializer_list<const char*> exts) {
  std::vector<fs::path> out;
  std::vector<std::pair<fs::path, std::string>> unreadable;
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) return out;
  for (fs::directory_iterator it(dir, ec), last; !ec && it != last; it.increment(ec)) {
    std::string ext = it->path().extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), ::tolower);
    if (std::none_of(exts.begin(), exts.end(), [&](const char* e) { return ext == e; })) continue;
    std::error_code typeEc;
    const fs::file_status st = it->status(typeEc);
    if (st.type() == fs::file_type::none)
      unreadable.emplace_back(it->path(), typeEc.message());
    else if (fs::is_regular_file(st))
      out.push_back(it->path());
  }
  if (ec) content.Report({Rel(content.Root(), dir), "", "cannot list the folder: " + ec.message()});
  std::sort(unreadable.begin(), unreadable.end());
  for (const auto& [file, why] : unreadable)
    content.Report({Rel(content.Root(), file), "", "cannot read the file: " + why});
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace

// Clip times are doubles.
template <>
struct Codec<double> {
  static const ValueCodec& Get() {
    static const ValueCodec c{
        {FieldType::Kind::Float},
        [](const Json& v, FieldReader& r) -> Setter {
          if (!v.is_number() || !std::isfinite(v.get<double>())) {
            r.Error("expected a number, got " + DescribeJson(v));
            return {};
          }
          const double d = v.get<double>();
          return [d](void* p, const InstanceMap&) { *static_cast<double*>(p) = d; };
        },
        [](const void* p, Json& out) { out = *static_cast<const double*>(p); }};
    return c;
  }
};

// Reports each key of obj that is not one of the allowed ones; true when there is none.
static bool OnlyKeys(JsonPath& path, const Json& obj, std::initializer_list<const char*> allowed,
                     const char* what) {
  std::string list;
  for (const char* a : allowed) list += (list.empty() ? "" : ", ") + std::string(a);
  bool ok = true;
  for (const auto& item : obj.items()) {
    if (std::any_of(allowed.begin(), allowed.end(), [&](const char* a) { return item.key() == a; }))
      continue;
    JsonKey k(path, item.key());
    path.Error(std::string("unknown key of ") + what + " (" + list + ")");
    ok = false;
  }
  return ok;
}

// A FieldReader for asset files, which hold plain values only.
class PlainValues : public FieldReader {
 public:
  explicit PlainValues(JsonPath& path) : path_(path) {}
  void Error(std::string message) override { path_.Error(std::move(message)); }
  void Enter(std::string key) override { path_.Enter(std::move(key)); }
  void Leave() override { path_.Leave(); }
  const TemplateNode* ResolveObject(const Json&, const ClassInfo*, bool* ok) override {
    Error("an asset cannot refer to objects");
    *ok = false;
    return nullptr;
  }
  bool Sprite(const Json& v, SpriteRef* out) override {
    if (v.is_null()) return true;
    if (v.is_string()) {
      *out = path_.GetContent().FindSprite(v.get<std::string>());
      if (*out) return true;
      Error("no sprite \"" + v.get<std::string>() + "\" in sprites/");
      return false;
    }
    Error("expected a sprite name, got " + DescribeJson(v));
    return false;
  }
  bool Sound(const Json&, std::shared_ptr<const SoundClip>*) override {
    Error("an asset cannot refer to sounds");
    return false;
  }
  bool Template(const Json&, ObjectTemplate*) override {
    Error("an asset cannot refer to templates");
    return false;
  }
  bool Cue(const std::string&, const std::string&) override {
    Error("an asset cannot name sounds");
    return false;
  }

  // Parses a plain value into *out; false (reported) when it does not fit.
  template <class T>
  bool Read(const Json& v, T* out) {
    Setter s = Codec<T>::Get().parse(v, *this);
    if (!s) return false;
    s(out, InstanceMap{});
    return true;
  }
  template <class T>
  bool Member(const Json& obj, const char* key, T* out, bool required) {
    if (!obj.contains(key)) {
      if (required) Error(std::string("missing \"") + key + "\"");
      return !required;
    }
    JsonKey k(path_, key);
    return Read(obj[key], out);
  }

 private:
  JsonPath& path_;
};

void Content::LoadAssets() {
  if (assetsLoaded_) return;
  assetsLoaded_ = true;
  LoadSprites();
  LoadClips();
  LoadSounds();
}

void Content::LoadSprites() {
  for (const fs::path& file : FilesIn(*this, root_ / "sprites", {".png"})) {
    const std::string rel = Rel(root_, file);
    std::string bytes, why;
    if (!ReadRegularFile(file, kMaxContentFileBytes, &bytes, &why)) {
      Report({rel, "", "cannot read the file: " + why});
      continue;
    }
    int w = 0, h = 0, n = 0;
    unsigned char* px = stbi_load_from_memory(reinterpret_cast<const unsigned char*>(bytes.data()),
                                              static_cast<int>(bytes.size()), &w, &h, &n, 4);
    if (!px) {
      Report({rel, "", std::string("not a readable PNG image: ") + stbi_failure_reason()});
      continue;
    }
    auto asset = std::make_shared<SpriteAsset>();
    asset->name = file.stem().string();
    asset->shape = SpriteAsset::Shape::Image;
    asset->width = w;
    asset->height = h;
    asset->rgba.assign(px, px + static_cast<size_t>(w) * h * 4);
    stbi_image_free(px);
    sprites_[asset->name] = SpriteRef(asset);
  }
  // Shapes: {"name": {"shape": "rect"|"ellipse", "size": [w, h], "color": .., "label": ..}}
  for (const fs::path& file : FilesIn(*this, root_ / "sprites", {".json"})) {
    const std::string rel = Rel(root_, file);
    auto json = ReadJsonFile(*this, rel);
    if (!json) continue;
    JsonPath path(*this, rel);
    PlainValues values(path);
    if (!json->is_object()) {
      path.Error("expected an object of sprite shapes by name");
      continue;
    }
    for (const auto& [name, def] : json->items()) {
      JsonKey k(path, name);
      if (sprites_.count(name)) {
        path.Error("a sprite named \"" + name + "\" exists already");
        continue;
      }
      if (!def.is_object()) {
        path.Error("expected an object, got " + DescribeJson(def));
        continue;
      }
      auto asset = std::make_shared<SpriteAsset>();
      asset->name = name;
      std::string shape = "rect";
      Vec2 size{100, 100};
      Color color{};
      // Every member is read, so that all of their problems are reported at once.
      bool ok = values.Member(def, "shape", &shape, false);
      ok = values.Member(def, "size", &size, false) && ok;
      ok = values.Member(def, "color", &color, false) && ok;
      ok = values.Member(def, "label", &asset->label, false) && ok;
      ok = values.Member(def, "pixelsPerUnit", &asset->pixelsPerUnit, false) && ok;
      ok = OnlyKeys(path, def, {"shape", "size", "color", "label", "pixelsPerUnit"},
                    "a sprite shape") &&
           ok;
      if (shape == "rect") {
        asset->shape = SpriteAsset::Shape::Rect;
      } else if (shape == "ellipse") {
        asset->shape = SpriteAsset::Shape::Ellipse;
      } else {
        JsonKey kk(path, "shape");
        path.Error("expected \"rect\" or \"ellipse\", got \"" + shape + "\"");
        ok = false;
      }
      if (size.x < 1 || size.y < 1 || size.x > 8192 || size.y > 8192) {
        JsonKey kk(path, "size");
        path.Error("a size in pixels from 1 to 8192 each");
        ok = false;
      }
      if (!(asset->pixelsPerUnit > 0)) {
        JsonKey kk(path, "pixelsPerUnit");
        path.Error("must be more than 0");
        ok = false;
      }
      if (!ok) continue;
      asset->width = static_cast<int>(std::lround(size.x));
      asset->height = static_cast<int>(std::lround(size.y));
      asset->color = color;
      sprites_[name] = SpriteRef(asset);
    }
  }
}

namespace {

using Property = AnimationTrack::Property;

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

template <class T>
bool ReadKeys(PlainValues& values, JsonPath& path, const Json& keys,
              std::vector<Keyframe<T>>* out) {
  bool ok = true;
  for (size_t i = 0; i < keys.size(); ++i) {
    JsonKey k(path, std::to_string(i));
    const Json& key = keys[i];
    if (!key.is_array() || key.size() != 2 || !key[0].is_number()) {
      path.Error("expected a key [time, value], got " + DescribeJson(key));
      ok = false;
      continue;
    }
    double t = 0;
    if (!values.Read(key[0], &t)) {
      ok = false;
      continue;
    }
    T v{};
    JsonKey kv(path, "1");
    if (!values.Read(key[1], &v)) {
      ok = false;
      continue;
    }
    out->push_back({t, v});
  }
  return ok;
}

}  // namespace

void Content::LoadClips() {
  for (const fs::path& file : FilesIn(*this, root_ / "clips", {".json"})) {
    const std::string rel = Rel(root_, file);
    auto json = ReadJsonFile(*this, rel);
    if (!json) continue;
    JsonPath path(*this, rel);
    PlainValues values(path);
    if (!json->is_object()) {
      path.Error("expected a clip object {\"length\", \"loop\", \"tracks\", \"events\"}");
      continue;
    }
    auto clip = std::make_shared<AnimationClip>();
    clip->name = file.stem().string();
    const bool lengthRead = values.Member(*json, "length", &clip->length, true);
    bool ok = values.Member(*json, "loop", &clip->loop, false) && lengthRead;
    if (lengthRead && clip->length < 0) {
      JsonKey k(path, "length");
      path.Error("must not be negative");
      ok = false;
    }
    ok = OnlyKeys(path, *json, {"length", "loop", "tracks", "events"}, "a clip") && ok;
    if (json->contains("tracks")) {
      JsonKey k(path, "tracks");
      const Json& tracks = (*json)["tracks"];
      if (!tracks.is_array()) {
        path.Error("expected an array of tracks");
        ok = false;
      }
      for (size_t i = 0; tracks.is_array() && i < tracks.size(); ++i) {
        JsonKey ki(path, std::to_string(i));
        const Json& t = tracks[i];
        std::string trackPath, prop;
        if (!t.is_object() || !values.Member(t, "property", &prop, true) ||
            !values.Member(t, "path", &trackPath, false)) {
          if (!t.is_object()) path.Error("expected a track {\"path\", \"property\", \"keys\"}");
          ok = false;
          continue;
        }
        const PropertyName* found = nullptr;
        for (const auto& p : kProperties)
          if (prop == p.name) found = &p;
        if (!found) {
          JsonKey kp(path, "property");
          path.Error("unknown property \"" + prop +
                     "\" (localPosition, localScale, localRotation, color, sprite, active)");
          ok = false;
          continue;
        }
        if (!t.contains("keys") || !t["keys"].is_array() || t["keys"].empty()) {
          path.Error("a track needs \"keys\": [[time, value], ...]");
          ok = false;
          continue;
        }
        JsonKey kk(path, "keys");
        Json keys = t["keys"];  // a copy: scale keys may gain their z
        // Keys of the property's value type, then its track maker.
        auto track = [&]<class T>(AnimationTrack (*make)(std::string, std::vector<Keyframe<T>>)) {
          std::vector<Keyframe<T>> read;
          if (!ReadKeys(values, path, keys, &read)) return false;
          clip->tracks.push_back(make(trackPath, std::move(read)));
          return true;
        };
        bool good = true;
        switch (found->property) {
          case Property::LocalPosition:
            good = track(&AnimationTrack::LocalPosition);
            break;
          case Property::LocalScale:
            // [x, y] keys keep z at 1, as an object's scale written so does.
            for (auto& key : keys)
              if (key.is_array() && key.size() == 2 && key[1].is_array() && key[1].size() == 2)
                key[1].push_back(1);
            good = track(&AnimationTrack::LocalScale);
            break;
          case Property::LocalRotation:
            good = track(&AnimationTrack::LocalRotation);
            break;
          case Property::Tint:
            good = track(&AnimationTrack::Tint);
            break;
          case Property::Sprite:
            good = track(&AnimationTrack::Sprite);
            break;
          case Property::Active:
            good = track(&AnimationTrack::Active);
            break;
        }
        ok = ok && good;
      }
    }
    if (json->contains("events")) {
      JsonKey k(path, "events");
      const Json& events = (*json)["events"];
      if (!events.is_array()) {
        path.Error("expected an array of events");
        ok = false;
      }
      for (size_t i = 0; events.is_array() && i < events.size(); ++i) {
        JsonKey ki(path, std::to_string(i));
        const Json& e = events[i];
        ClipEvent ev;
        if (!e.is_object()) {
          path.Error("expected an event {\"time\", \"method\", \"int\" or \"string\"}");
          ok = false;
          continue;
        }
        bool good = values.Member(e, "time", &ev.time, true);
        good = values.Member(e, "method", &ev.method, true) && good;
        if (e.contains("int") && e.contains("string")) {
          path.Error("an event carries an int or a string, not both");
          good = false;
        } else if (e.contains("int")) {
          int n = 0;
          good = values.Member(e, "int", &n, true) && good;
          ev.arg = MethodArg::Int(n);
        } else if (e.contains("string")) {
          std::string s;
          good = values.Member(e, "string", &s, true) && good;
          ev.arg = MethodArg::String(s);
        }
        good = OnlyKeys(path, e, {"time", "method", "int", "string"}, "an event") && good;
        if (good && ev.method.empty()) {
          JsonKey km(path, "method");
          path.Error("names no method");
          good = false;
        }
        if (good) clip->events.push_back(std::move(ev));
        ok = ok && good;
      }
    }
    if (ok) clips_[clip->name] = clip;
  }
}

void Content::LoadSounds() {
  for (const char* folder : {"Audio/SE", "Audio/BGM"}) {
    std::error_code ec;
    if (!fs::is_directory(root_ / folder, ec)) continue;  // content without sounds is fine
    std::vector<std::string> problems;
    auto clips = LoadSoundFolder(root_ / folder, &problems, SoundData::DurationOnly);
    for (auto& p : problems) Report({folder, "", p});
    for (auto& clip : clips) {
      cues_[folder].insert(clip->name);
      if (sounds_.count(clip->name)) {
        Report({std::string(folder) + "/" + clip->name, "",
                "a sound with this cue name exists already in another folder"});
        continue;
      }
      sounds_[clip->name] = clip;
    }
  }
}

namespace {

std::string_view FolderKey(std::string_view folder) {
  while (!folder.empty() && folder.back() == '/') folder.remove_suffix(1);
  return folder;
}

}  // namespace

bool Content::HasCue(std::string_view folder, std::string_view cue) const {
  auto it = cues_.find(FolderKey(folder));
  return it != cues_.end() && it->second.count(cue) > 0;
}

std::vector<std::string> Content::FoldersWithCue(std::string_view cue) const {
  std::vector<std::string> out;
  for (const auto& [folder, names] : cues_)
    if (names.count(cue)) out.push_back(folder);
  return out;
}

SpriteRef Content::FindSprite(std::string_view name) const {
  auto it = sprites_.find(name);
  return it == sprites_.end() ? SpriteRef() : it->second;
}

std::shared_ptr<const AnimationClip> Content::FindClip(std::string_view name) const {
  auto it = clips_.find(name);
  return it == clips_.end() ? nullptr : it->second;
}

std::shared_ptr<const SoundClip> Content::FindSound(std::string_view name) const {
  auto it = sounds_.find(name);
  return it == sounds_.end() ? nullptr : it->second;
}

void RegisterEngineClasses() {
  auto& db = ClassDB::Instance();
  db.Register<SpriteView>();
  db.Register<HitBox>();
  db.Register<Camera>();
  db.Register<UiCanvas>();
  db.Register<UiRect>();
  db.Register<UiImage>();
  db.Register<UiText>();
  db.Register<WorldText>();
  db.Register<ScreenButton>();
  db.Register<UiGridLayout>();
  db.Register<AnimationPlayer>();
  db.Register<AudioChannel>();
}

}  // namespace hk
