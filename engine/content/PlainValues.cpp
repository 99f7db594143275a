// The asset files' reader of plain values, and the helpers the asset readers share.
#include "engine/content/PlainValues.hpp"

#include <algorithm>

#include "engine/content/Content.hpp"

namespace hk {

namespace fs = std::filesystem;

// An empty optional means refused, with the reason reported. It differs from a filled optional
// holding a null value, which is a valid "none", as Sprite returns for a JSON null.
std::optional<const TemplateNode*> PlainValues::ResolveObject(const Json&, const ClassInfo*) {
  Error("an asset cannot refer to objects");
  return std::nullopt;
}

std::optional<SpriteRef> PlainValues::Sprite(const Json& v) {
  if (v.is_null()) return SpriteRef();
  if (v.is_string()) {
    // An empty result of the lookup is an error here: only an explicit null may stand for no
    // sprite.
    if (SpriteRef sprite = path_.GetContent().FindSprite(v.get<std::string>())) return sprite;
    Error("no sprite \"" + v.get<std::string>() + "\" in sprites/");
    return std::nullopt;
  }
  Error("expected a sprite name, got " + DescribeJson(v));
  return std::nullopt;
}

std::optional<std::shared_ptr<const SoundClip>> PlainValues::Sound(const Json&) {
  Error("an asset cannot refer to sounds");
  return std::nullopt;
}

std::optional<ObjectTemplate> PlainValues::Template(const Json&) {
  Error("an asset cannot refer to templates");
  return std::nullopt;
}

std::shared_ptr<const AnimationClip> PlainValues::Clip(const std::string&) {
  Error("an asset cannot refer to clips");
  return nullptr;
}

bool PlainValues::Cue(const std::string&, const std::string&) {
  Error("an asset cannot name sounds");
  return false;
}

bool OnlyKeys(JsonPath& path, const Json& obj, std::span<const std::string_view> allowed,
              const char* what) {
  // Joins the allowed keys as "a, b, c" for the message.
  std::string list;
  for (std::string_view a : allowed) list.append(list.empty() ? "" : ", ").append(a);
  // Does not stop at the first unknown key, so each is reported under its own path.
  bool ok = true;
  for (const auto& item : obj.items()) {
    if (std::any_of(allowed.begin(), allowed.end(),
                    [&](std::string_view a) { return item.key() == a; }))
      continue;
    JsonKey k(path, item.key());
    path.Error(std::string("unknown key of ") + what + " (" + list + ")");
    ok = false;
  }
  return ok;
}

namespace {

template <typename Iterator>
void Collect(const fs::path& dir, std::initializer_list<const char*> exts, std::error_code& ec,
             std::vector<fs::path>& out,
             std::vector<std::pair<fs::path, std::string>>& unreadable) {
  // Advances with increment(ec), because ++ would throw on a folder that cannot be read. An error
  // ends the loop and stays in ec for FilesIn to report.
  for (Iterator it(dir, ec), last; !ec && it != last; it.increment(ec)) {
    std::string ext = it->path().extension().string();
    // Makes the match ignore case: "A.PNG" is taken for ".png". The extensions passed in have to
    // be lower case and start with the dot.
    std::transform(ext.begin(), ext.end(), ext.begin(), ::tolower);
    if (std::none_of(exts.begin(), exts.end(), [&](const char* e) { return ext == e; })) continue;
    // Kept apart from ec, which would end the whole walk because of one file. The status follows
    // links, so a link to a file counts as a file, while a folder with a matching name is left
    // out.
    std::error_code typeEc;
    const fs::file_status st = it->status(typeEc);
    if (st.type() == fs::file_type::none)
      unreadable.emplace_back(it->path(), typeEc.message());
    else if (fs::is_regular_file(st))
      out.push_back(it->path());
  }
}

}  // namespace

std::vector<fs::path> FilesIn(Content& content, const fs::path& dir,
                              std::initializer_list<const char*> exts, bool recursive) {
  std::vector<fs::path> out;
  std::vector<std::pair<fs::path, std::string>> unreadable;
  std::error_code ec;
  // A folder that does not exist is not a problem: the list is simply empty.
  if (!fs::is_directory(dir, ec)) return out;
  // A walk does not follow links to folders, so a link loop cannot make it endless.
  if (recursive)
    Collect<fs::recursive_directory_iterator>(dir, exts, ec, out, unreadable);
  else
    Collect<fs::directory_iterator>(dir, exts, ec, out, unreadable);
  // Files found before the listing failed are still returned, beside the report.
  if (ec)
    content.Report({RelPath(content.Root(), dir), "", "cannot list the folder: " + ec.message()});
  // The order of a directory walk is unspecified, so both lists are sorted before anything is
  // reported or returned.
  std::sort(unreadable.begin(), unreadable.end());
  for (const auto& [file, why] : unreadable)
    content.Report({RelPath(content.Root(), file), "", "cannot read the file: " + why});
  std::sort(out.begin(), out.end());
  return out;
}

std::string RelPath(const fs::path& root, const fs::path& p) {
  // The folder's listings name their files under root: read off the name, since resolving
  // every link of both paths costs a system call a component, for every sprite at start-up.
  fs::path rel = p.lexically_relative(root);
  // For root "content" and p "content/sprites/a.json" this gives "sprites/a.json" without touching
  // the disk. An empty result, or one starting with "..", means the names alone do not place p
  // under root.
  if (!rel.empty() && *rel.begin() != "..") return rel.generic_string();
  std::error_code ec;
  // Resolves links on disk, which can place p under root where the names did not; if that fails,
  // the result by name is used after all.
  rel = fs::relative(p, root, ec);
  if (ec) rel = p.lexically_relative(root);
  return rel.generic_string();
}

}  // namespace hk
