// The scene and template files of a content folder: each parsed once (by a FileParser),
// cached by its one spelling, refused in a circle of templates; and the main scene's checks.
#include <algorithm>

#include "engine/content/Content.hpp"
#include "engine/content/ContentJson.hpp"
#include "engine/content/FileParser.hpp"

namespace hk {

std::shared_ptr<const ContentFile> Content::Parse(std::string_view name, std::string_view text) {
  // Assets come first, since the fields' sprites, clips and sounds are looked up while parsing.
  // The result goes into neither files_ nor failed_, so a bad text parsed twice reports its
  // problems twice.
  LoadAssets();
  auto json = ParseJsonText(*this, std::string(name), text);
  if (!json) return nullptr;
  FileParser parser(*this, std::string(name));
  return parser.ParseFile(*json, true);
}

std::string Content::CheckPath(const std::string& rel) const {
  const std::filesystem::path p(rel);
  bool outside = p.is_absolute() || rel.empty();
  // Looks at the path as written, before any normalising: "a/../b.json" is refused too, though it
  // would end up inside the folder.
  for (const auto& part : p)
    if (part == "..") outside = true;
  if (outside) return "a content file is named by its path inside the content folder";
  std::error_code ec;
  const std::filesystem::file_status st = std::filesystem::status(root_ / p, ec);
  // status() gives none when the lookup itself failed, for instance for want of permission; a
  // missing file has the type not_found and falls to the next line.
  if (st.type() == std::filesystem::file_type::none) return "cannot read the file: " + ec.message();
  if (!std::filesystem::is_regular_file(st)) return "no such file in the content folder";
  return "";
}

std::string Content::NormalPath(std::string_view relPath) {
  return std::filesystem::path(relPath).lexically_normal().generic_string();
}

std::shared_ptr<const ContentFile> Content::File(std::string_view relPath) {
  LoadAssets();
  const std::string asked(relPath);
  if (std::string why = CheckPath(asked); !why.empty()) {
    // insert() tells whether the path is new in failed_, so a bad path asked for again returns
    // null without a second report.
    if (failed_.insert(asked).second) Report({asked, "", why});
    return nullptr;
  }
  // "./a.json" and "a.json" are one file: parsed once, its problems reported once.
  const std::string rel = NormalPath(asked);
  if (auto it = files_.find(rel); it != files_.end()) return it->second;
  if (failed_.count(rel)) return nullptr;
  // With a.json naming b.json and b.json naming a.json, loading_ holds both when a.json is asked
  // for again, and the message reads "a.json -> b.json -> a.json".
  if (std::find(loading_.begin(), loading_.end(), rel) != loading_.end()) {
    std::string chain;
    for (const auto& f : loading_) chain += f + " -> ";
    Report({rel, "", "templates refer to each other in a circle: " + chain + rel});
    return nullptr;
  }
  // Has to be on the list before parsing, because the parser can come back into File() for the
  // templates this file names. Each push is matched by the pop below, whether or not the file
  // parsed.
  loading_.push_back(rel);
  std::shared_ptr<const ContentFile> file;
  if (auto json = ReadJsonFile(*this, rel)) {
    FileParser parser(*this, rel);
    file = parser.ParseFile(*json, true);
  }
  loading_.pop_back();
  if (file)
    files_[rel] = file;
  else
    failed_.insert(rel);
  return file;
}

std::shared_ptr<const ContentFile> Content::MainScene(std::string_view relPath) {
  auto file = File(relPath);
  if (!file) return nullptr;
  // Checked once however often it is asked for, so that its problems are listed once.
  const std::string rel = NormalPath(relPath);
  // A failed check is remembered as false, so later calls return null without listing its problems
  // again.
  auto it = mainOk_.find(rel);
  if (it == mainOk_.end()) it = mainOk_.emplace(rel, CheckMainScene(*file)).first;
  return it->second ? file : nullptr;
}

bool Content::CheckMainScene(const ContentFile& file) {
  if (!file.scene) {
    Report({file.path, "",
            "the main scene must be a scene file {\"objects\": [...]}, not one object"});
    return false;
  }
  // Subclasses of a singleton share its one instance, so they are counted together.
  struct Count {
    std::string name;
    std::vector<const ContentFile::Component*> active, inactive;
  };
  std::vector<std::pair<const ClassInfo*, Count>> counts;
  // Finds or adds the entry of a singleton root. The entries stay in the order they were first
  // met, which is the order of the reports. The reference holds only until the next call, which
  // may grow the vector and move its entries.
  auto countOf = [&](const ClassInfo* root) -> Count& {
    for (auto& [r, c] : counts)
      if (r == root) return c;
    return counts.emplace_back(root, Count{}).second;
  };
  // Gives every root with a creatable class an entry before the file is looked at; otherwise a
  // singleton the scene lacks altogether would have no entry to report. Several classes under one
  // root are named together, as "A/B".
  for (const ClassInfo* c : ClassDB::Instance().All())
    if (const ClassInfo* root = c->SingletonRoot(); root && c->create) {
      Count& count = countOf(root);
      count.name += (count.name.empty() ? "" : "/") + c->name;
    }
  for (const auto& component : file.components)
    if (const ClassInfo* root = component.cls->SingletonRoot()) {
      Count& count = countOf(root);
      if (count.name.empty()) count.name = component.cls->name;
      (component.active ? count.active : count.inactive).push_back(&component);
    }
  bool ok = true;
  for (const auto& [root, count] : counts) {
    if (count.active.empty()) {
      ok = false;
      if (!count.inactive.empty())
        Report({file.path, count.inactive.front()->where,
                count.name + " is a scene singleton on an object that is not active: the game "
                             "finds only active ones, so it would find none"});
      else
        Report({file.path, "/objects",
                "no object carries " + count.name +
                    ", a scene singleton: the main scene needs it on exactly one active object"});
    }
    // Starts at the second active one, as the first is the one allowed: three active copies give
    // two problems, each pointing back to the first.
    for (size_t i = 1; i < count.active.size(); ++i) {
      ok = false;
      Report({file.path, count.active[i]->where,
              "a second " + count.name + " (the first is at " + count.active.front()->where +
                  "): a scene singleton belongs on exactly one active object, and the second "
                  "destroys its own object as it starts"});
    }
  }
  // CheckIndexSets stands first so that it runs even when ok is already false; the other way
  // round, && would skip it and its problems would go unreported.
  return CheckIndexSets(file) && ok;
}

void Content::LoadAll() {
  checkPixels_ = true;
  LoadAssets();
  std::vector<std::string> files;
  std::error_code ec;
  std::vector<ContentProblem> unreadable;
  // Both the constructor and increment() take ec, so a listing error ends the loop instead of
  // throwing, and the files found until then are still loaded.
  for (auto it = std::filesystem::recursive_directory_iterator(root_, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    // A symlink loop has no canonical path; its name in the folder still tells which it is.
    std::error_code relEc;
    std::filesystem::path relPath = std::filesystem::relative(it->path(), root_, relEc);
    if (relEc) relPath = it->path().lexically_relative(root_);
    const std::string rel = relPath.generic_string();
    std::error_code typeEc;
    const std::filesystem::file_status st = it->status(typeEc);
    if (st.type() == std::filesystem::file_type::none) {
      if (it->path().extension() == ".json")
        unreadable.push_back({rel, "", "cannot read the file: " + typeEc.message()});
      continue;
    }
    // These hold assets, whose JSON files are not scenes or templates and would fail as such. Only
    // the folders directly under the root match: "stages/clips" is still walked.
    if (std::filesystem::is_directory(st) &&
        (rel == "clips" || rel == "sprites" || rel == "Audio")) {
      it.disable_recursion_pending();
      continue;
    }
    if (std::filesystem::is_regular_file(st) && it->path().extension() == ".json")
      files.push_back(rel);
  }
  if (ec) Report({"", "", "cannot list the content folder: " + ec.message()});
  // Listing order is the file system's; reports follow the sorted names.
  std::sort(unreadable.begin(), unreadable.end(),
            [](const ContentProblem& a, const ContentProblem& b) { return a.file < b.file; });
  for (auto& p : unreadable) Report(std::move(p));
  std::sort(files.begin(), files.end());
  // The result can be dropped: File() keeps the parsed file in its cache and its problems in the
  // list. A file already parsed because an earlier one named it comes from the cache.
  for (const auto& f : files) File(f);
}

std::vector<Ref<SceneObject>> Content::Instantiate(const ContentFile& file, Scene& scene) const {
  ObjectTemplate t = file.AsTemplate();
  // A scene's top node only holds the roots, so its children are made and no object for the holder
  // itself; a template gives a list of one.
  if (file.scene) return t.InstantiateChildren(scene);
  return {t.Instantiate(scene)};
}

}  // namespace hk
