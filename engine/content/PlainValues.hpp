#pragma once
// Reading the asset files (sprite shapes, clips), which hold plain values only: a FieldReader
// that refuses references, sounds and templates, and the helpers the asset readers share.
// Private to the content library.
#include <cmath>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/content/ContentJson.hpp"

namespace hk {

class Content;

// Clip times are doubles (Codec<double>, of the designer fields' codecs).

class PlainValues : public FieldReader {
 public:
  explicit PlainValues(JsonPath& path) : path_(path) {}
  void Error(std::string message) override { path_.Error(std::move(message)); }
  void Enter(std::string key) override { path_.Enter(std::move(key)); }
  void Leave() override { path_.Leave(); }
  std::optional<const TemplateNode*> ResolveObject(const Json&, const ClassInfo*) override;
  const TemplateNode* Here() override { return nullptr; }
  std::vector<const ClassInfo*> ClassesOn(const TemplateNode*) override { return {}; }
  std::optional<SpriteRef> Sprite(const Json& v) override;
  std::optional<std::shared_ptr<const SoundClip>> Sound(const Json&) override;
  std::optional<ObjectTemplate> Template(const Json&) override;
  std::shared_ptr<const AnimationClip> Clip(const std::string&) override;
  bool Cue(const std::string&, const std::string&) override;

  // Parses a plain value into *out; false (reported) when it does not fit.
  template <class T>
  bool Read(const Json& v, T* out) {
    Setter s = Codec<T>::Get().parse(v, *this);
    if (!s) return false;
    s(out, InstanceMap{});
    return true;
  }
  // The member key of obj into *out; a missing one is refused only when required.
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

// Reports each key of obj that is not one of the allowed ones; true when there is none.
bool OnlyKeys(JsonPath& path, const Json& obj, std::span<const std::string_view> allowed,
              const char* what);

// The files of a folder with one of the extensions (lower case), sorted, so that loading is
// deterministic. One that cannot even be looked at (a symlink loop) is reported, in the same
// order. `recursive` takes the files of its subfolders too.
std::vector<std::filesystem::path> FilesIn(Content& content, const std::filesystem::path& dir,
                                           std::initializer_list<const char*> exts,
                                           bool recursive = false);
// p relative to root, with forward slashes; a symlink loop has no canonical path, but its
// name in the folder still tells the designer which it is.
std::string RelPath(const std::filesystem::path& root, const std::filesystem::path& p);

}  // namespace hk
