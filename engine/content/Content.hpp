#pragma once
// The authored content folder: scenes and templates as JSON object trees, animation clips,
// sprites and sounds. Files are parsed once and instantiated any number of times; every
// problem is collected with its file, its JSON path and what is wrong, so a designer sees all
// of them at once and the game never starts on a bad file.
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/Animation.hpp"
#include "engine/audio/Audio.hpp"
#include "engine/content/AssetIndex.hpp"
#include "engine/scene/Ref.hpp"
#include "engine/scene/Template.hpp"
#include "engine/view/Sprite.hpp"

namespace hk {

class Scene;
struct ClassInfo;

struct ContentProblem {
  std::string file;     // relative to the content folder
  std::string where;    // a JSON path ("/children/2/hitBox/size"), or "line 3, column 7"
  std::string message;  // what is wrong

  // "stages/03-cat.json: /children/2/behaviours/0/gimmickItem: no object "../Kye""
  std::string Text() const;
};

// A parsed scene or template file.
struct ContentFile {
  std::string path;    // relative to the content folder, with forward slashes
  bool scene = false;  // {"objects": [...]}; otherwise the file is one object
  // A scene's top node is a nameless holder of its root objects; a template's is its object.
  std::shared_ptr<const TemplateNode> top;

  // One component as authored, for the checks that look at a whole file.
  struct Component {
    const ClassInfo* cls = nullptr;
    std::string where;   // its JSON path
    bool active = true;  // its object and every parent are authored active
    // What its fields say of the numbered sets (FieldInfo::indexes, perIndex, indexOf).
    struct IndexFact {
      enum class Kind { Numbers, Covers, Uses };
      Kind kind;
      std::string set;
      std::string field;  // as authored, "rows/2/missNum" inside a list of records
      int value = 0;      // the list's length, or the int
      std::string where;  // the field's JSON path
    };
    std::vector<IndexFact> indexes;
  };
  // In file order; those of inline templates are in their own files' lists.
  std::vector<Component> components;
  // The sprites its fields name (inline templates' too), once each: what a start decodes
  // ahead.
  std::vector<SpriteRef> sprites;

  ObjectTemplate AsTemplate() const { return ObjectTemplate(top); }
};

class Content {
 public:
  // root is the content folder. Nothing is read until asked for.
  explicit Content(std::filesystem::path root);
  ~Content();
  Content(const Content&) = delete;
  Content& operator=(const Content&) = delete;

  const std::filesystem::path& Root() const { return root_; }

  // Reads the asset folders (sprites/, clips/, Audio/SE/, Audio/BGM/) once.
  void LoadAssets();
  // Before loading: images keep their sizes but cannot be decoded, for tools that draw
  // nothing (the solver, the web page, whose browser decodes them). Otherwise an image's
  // pixels are decoded the first time something draws it.
  void SkipPixels() { pixels_ = false; }
  // Before loading: a template file that a field names is only checked to be a file of the
  // folder, and parsed the first time it is instantiated or prepared (the game's start costs
  // the same however many stages the catalogue holds). Its problems are then the scene's
  // error lines. The files those read name are parsed with them.
  void LoadOnFirstUse() { lazy_ = true; }
  bool LoadsOnFirstUse() const { return lazy_ && eager_ == 0; }
  // The one source of the template file at rel, read on first use (FileParser's).
  std::shared_ptr<TemplateSource> TemplateOnFirstUse(const std::string& rel);
  // Drops the parsed file from the cache: the next File() parses it again.
  void Forget(std::string_view relPath);
  // Loads the assets and every scene and template file, for validation: every image is
  // decoded once, to report a body that cannot be.
  void LoadAll();
  // The scene or template file at a path relative to the folder, parsed once; none when it
  // cannot be loaded (the reasons are in Problems()).
  std::shared_ptr<const ContentFile> File(std::string_view relPath);
  // Parses JSON text as if it were the file name (tests and tools); not cached.
  std::shared_ptr<const ContentFile> Parse(std::string_view name, std::string_view text);
  // The scene the game starts on: File(relPath), checked as the main scene (CheckMainScene).
  // None when it has problems.
  std::shared_ptr<const ContentFile> MainScene(std::string_view relPath);
  // What the main scene needs beyond a good file: to be a scene, and to hold every registered
  // singleton class on exactly one active object. Reports what is wrong; true when nothing.
  bool CheckMainScene(const ContentFile& file);
  // That the main scene's lists cover every index of their numbered sets: the sets its own
  // lists number, and the indexes that any loaded file uses. Reports what is missing.
  bool CheckIndexSets(const ContentFile& file);

  // Instantiates a scene's root objects (or a template's object) into scene.
  std::vector<Ref<SceneObject>> Instantiate(const ContentFile& file, Scene& scene) const;

  SpriteRef FindSprite(std::string_view name) const;
  std::shared_ptr<const AnimationClip> FindClip(std::string_view name) const;
  std::shared_ptr<const SoundClip> FindSound(std::string_view name) const;
  // Whether the sound folder ("Audio/SE", a trailing "/" allowed) holds a sound of that cue
  // name, as the game's own loading of that folder would find it.
  bool HasCue(std::string_view folder, std::string_view cue) const;
  // The sound folders that hold the cue, for messages.
  std::vector<std::string> FoldersWithCue(std::string_view cue) const;
  const AssetIndex& Assets() const { return assets_; }

  const std::vector<ContentProblem>& Problems() const { return problems_; }
  bool Ok() const { return problems_.empty(); }
  void Report(ContentProblem p) { problems_.push_back(std::move(p)); }
  // What is likely a mistake but may be meant (a decoy): printed, never a failure.
  const std::vector<ContentProblem>& Warnings() const { return warnings_; }
  void Warn(ContentProblem p) { warnings_.push_back(std::move(p)); }
  // Why a file path cannot name a content file ("" when it can).
  std::string CheckPath(const std::string& rel) const;
  // The one spelling of a file path that names a content file ("./a//b.json" is "a/b.json").
  static std::string NormalPath(std::string_view relPath);

 private:
  void LoadSprites();
  void LoadSpriteShapes(const std::filesystem::path& file);
  void LoadClips();
  void LoadSounds();

  class FileSource;
  std::shared_ptr<const ContentFile> FileWithItsTemplates(const std::string& rel);

  std::filesystem::path root_;
  bool lazy_ = false;
  int eager_ = 0;  // parsing a template read on first use: what it names is parsed with it
  std::map<std::string, std::shared_ptr<FileSource>, std::less<>> sources_;
  bool assetsLoaded_ = false;
  bool pixels_ = true;
  bool checkPixels_ = false;
  AssetIndex assets_;
  std::map<std::string, std::shared_ptr<const ContentFile>, std::less<>> files_;
  std::set<std::string, std::less<>> failed_;        // files that could not be loaded
  std::map<std::string, bool, std::less<>> mainOk_;  // main scenes checked, and how they fared
  std::vector<std::string> loading_;                 // files being parsed, to catch cycles
  std::vector<ContentProblem> problems_;
  std::vector<ContentProblem> warnings_;
};

// Line and column (from 1) of a byte offset in text.
std::pair<int, int> LineColumn(std::string_view text, size_t offset);

// Makes the engine's own components known to the loader by class name; those authored under
// a key of their own in the order an object's components are added in.
void RegisterEngineClasses();

}  // namespace hk
