// Scene and template files: JSON object trees with their components and designer fields.
#include <algorithm>
#include <functional>
#include <unordered_map>

#include "engine/anim/Animation.hpp"
#include "engine/content/Content.hpp"
#include "engine/content/ContentJson.hpp"
#include "engine/scene/Scene.hpp"
#include "engine/view/Ui.hpp"

namespace hk {

namespace {

constexpr const char* kObjectKeys[] = {"name",  "tag",      "active",     "log",     "position",
                                       "scale", "rotation", "behaviours", "children"};

const std::vector<ComponentKeyName>& kBuiltins = ComponentKeys();

size_t EditDistance(std::string_view a, std::string_view b) {
  std::vector<size_t> row(b.size() + 1);
  for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    size_t diag = row[0];
    row[0] = i;
    for (size_t j = 1; j <= b.size(); ++j) {
      const size_t up = row[j];
      const bool same = std::tolower(static_cast<unsigned char>(a[i - 1])) ==
                        std::tolower(static_cast<unsigned char>(b[j - 1]));
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diag + (same ? 0 : 1)});
      diag = up;
    }
  }
  return row[b.size()];
}

// ` (did you mean "Gimmick"?)` when one candidate is close enough.
std::string Suggest(std::string_view name, const std::vector<std::string>& candidates) {
  const std::string* best = nullptr;
  size_t bestD = 0;
  for (const auto& c : candidates) {
    const size_t d = EditDistance(name, c);
    if (!best || d < bestD) best = &c, bestD = d;
  }
  if (best && bestD > 0 && bestD <= std::max<size_t>(2, name.size() / 3))
    return " (did you mean \"" + *best + "\"?)";
  return "";
}

std::vector<std::string> Split(std::string_view path) {
  std::vector<std::string> out;
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    out.emplace_back(path.substr(start, end - start));
    start = end + 1;
  }
  return out;
}

}  // namespace

// Parses one file (or one inline template) into a node tree. Pass one makes the nodes and
// learns their components, so that references may point forward; pass two parses the values.
class ContentFileParser : public FieldReader {
 public:
  // Deeper trees than this are refused rather than parsed on an ever deeper stack.
  static constexpr int kMaxDepth = 64;

  ContentFileParser(Content& content, std::string file, std::vector<std::string> prefix = {},
                    int depth = 0)
      : content_(content), path_(content, std::move(file)), depth_(depth) {
    for (auto& k : prefix) path_.Enter(std::move(k));
  }

  // A scene ({"objects": [...]}) or one object. None when anything is wrong.
  std::shared_ptr<ContentFile> ParseFile(const Json& json, bool allowScene) {
    auto file = std::make_shared<ContentFile>();
    file->path = path_.File();
    auto top = std::make_shared<TemplateNode>();
    if (allowScene && json.is_object() && json.contains("objects")) {
      file->scene = scene_ = true;
      for (const auto& [key, v] : json.items())
        if (key != "objects") {
          JsonKey k(path_, key);
          path_.Error("unknown key of a scene (a scene file holds only \"objects\")");
        }
      JsonKey k(path_, "objects");
      const Json& objects = json["objects"];
      if (!objects.is_array()) {
        path_.Error("expected an array of objects");
      } else {
        Info& holder = infos_[top.get()];
        holder.holder = true;
        for (size_t i = 0; i < objects.size(); ++i) {
          JsonKey ki(path_, std::to_string(i));
          top->children.push_back(Skeleton(objects[i], top.get()));
        }
        for (size_t i = 0; i < objects.size(); ++i) {
          JsonKey ki(path_, std::to_string(i));
          Values(objects[i], *top->children[i]);
        }
      }
    } else {
      top = Skeleton(json, nullptr);
      Values(json, *top);
    }
    CheckNeeds();
    // An inline template reports its own problems; the file that holds it fails with it.
    if (path_.Errors() > 0 || errorsFromInner_) return nullptr;
    for (const Site& site : sites_)
      file->components.push_back({site.cls, site.where, ActiveAsAuthored(site.node)});
    file->top = top;
    return file;
  }

  // FieldReader
  void Error(std::string message) override { path_.Error(std::move(message)); }
  void Enter(std::string key) override { path_.Enter(std::move(key)); }
  void Leave() override { path_.Leave(); }

  const TemplateNode* ResolveObject(const Json& v, const ClassInfo* required, bool* ok) override {
    *ok = false;
    if (v.is_null()) {
      *ok = true;
      return nullptr;
    }
    if (v.is_object() && v.contains("template") && !v.contains("ref")) {
      Error(
          "an object reference is {\"ref\": \"path\"}; a template file is only for "
          "ObjectTemplate fields");
      return nullptr;
    }
    if (!v.is_object() || !v.contains("ref") || !v["ref"].is_string() || v.size() != 1) {
      Error("expected a reference {\"ref\": \"path/to/object\"} or null, got " + DescribeJson(v));
      return nullptr;
    }
    const std::string ref = v["ref"].get<std::string>();
    const TemplateNode* node = Walk(ref);
    if (!node) return nullptr;
    if (required && !HasClass(node, *required)) {
      Error("object \"" + ref + "\" has no " + required->name);
      return nullptr;
    }
    *ok = true;
    return node;
  }

  bool Sprite(const Json& v, SpriteRef* out) override {
    if (v.is_null()) return true;
    if (!v.is_string()) {
      Error("expected a sprite name, got " + DescribeJson(v));
      return false;
    }
    const std::string name = v.get<std::string>();
    *out = content_.FindSprite(name);
    if (*out) return true;
    std::vector<std::string> names;
    for (const auto& [n, s] : content_.sprites_) names.push_back(n);
    Error("no sprite \"" + name + "\" in sprites/" + Suggest(name, names));
    return false;
  }

  bool Sound(const Json& v, std::shared_ptr<const SoundClip>* out) override {
    if (v.is_null()) return true;
    if (!v.is_string()) {
      Error("expected a sound's cue name, got " + DescribeJson(v));
      return false;
    }
    const std::string name = v.get<std::string>();
    *out = content_.FindSound(name);
    if (*out) return true;
    std::vector<std::string> names;
    for (const auto& [n, s] : content_.sounds_) names.push_back(n);
    Error("no sound \"" + name + "\" in Audio/SE/ or Audio/BGM/" + Suggest(name, names));
    return false;
  }

  bool Cue(const std::string& folder, const std::string& cue) override {
    if (content_.HasCue(folder, cue)) return true;
    std::string where = folder;
    while (!where.empty() && where.back() == '/') where.pop_back();
    std::string also;
    for (const std::string& other : content_.FoldersWithCue(cue))
      also += (also.empty() ? " (it is in " : ", ") + other + "/";
    if (!also.empty()) also += ", which this field does not play from)";
    std::vector<std::string> names;
    if (auto it = content_.cues_.find(where); it != content_.cues_.end())
      names.assign(it->second.begin(), it->second.end());
    Error("no sound \"" + cue + "\" in " + where + "/" +
          (also.empty() ? Suggest(cue, names) : also));
    return false;
  }

  bool Template(const Json& v, ObjectTemplate* out) override {
    if (v.is_null()) return true;
    std::string file;
    if (v.is_string()) {
      file = v.get<std::string>();
    } else if (v.is_object() && v.contains("template")) {
      if (!v["template"].is_string() || v.size() != 1) {
        Error("expected {\"template\": \"path/to/file.json\"}");
        return false;
      }
      file = v["template"].get<std::string>();
    } else if (v.is_object()) {
      // An inline object: its own template, whose references stay inside it.
      if (depth_ + 1 >= kMaxDepth) {
        Error("objects are nested deeper than " + std::to_string(kMaxDepth) + " levels");
        return false;
      }
      ContentFileParser inner(content_, path_.File(), KeysOf(path_), depth_ + 1);
      auto parsed = inner.ParseFile(v, false);
      if (!parsed) {
        errorsFromInner_ = true;
        return false;
      }
      *out = parsed->AsTemplate();
      return true;
    } else {
      Error("expected a template file name, {\"template\": file} or an inline object, got " +
            DescribeJson(v));
      return false;
    }
    if (std::string why = content_.CheckPath(file); !why.empty()) {
      Error("template \"" + file + "\": " + why);
      return false;
    }
    const size_t before = content_.Problems().size();
    auto parsed = content_.File(file);
    if (!parsed) {
      // Point at the template's own problem, with its file and place: its bare message would
      // read as if it were about this field.
      const std::string name = Content::NormalPath(file);
      const auto& all = content_.Problems();
      auto ofFile = [&](auto from, auto to) {
        auto it = std::find_if(from, to, [&](const ContentProblem& p) { return p.file == name; });
        return it == to ? all.end() : it;
      };
      auto own = ofFile(all.begin() + before, all.end());  // new ones first: a circle
      if (own == all.end()) own = ofFile(all.begin(), all.begin() + before);
      if (own == all.end() && all.size() > before) own = all.end() - 1;
      Error("template \"" + file + "\" cannot be used" +
            (own == all.end() ? std::string() : " (" + own->Text() + ")"));
      return false;
    }
    if (parsed->scene) {
      Error("\"" + file + "\" is a scene, not a template");
      return false;
    }
    *out = parsed->AsTemplate();
    return true;
  }

 private:
  struct Info {
    TemplateNode* parent = nullptr;
    bool holder = false;  // a scene's top
    std::vector<const ClassInfo*> classes;
  };
  struct Site {
    const TemplateNode* node;
    const ClassInfo* cls;
    std::string where;
  };
  struct Need {
    const TemplateNode* node;
    const ClassInfo* cls;
    const NamedObjectNeed* need;
    std::string where;  // the switching field, or the behaviour
  };

  bool ActiveAsAuthored(const TemplateNode* n) {
    for (; n; n = infos_[n].parent)
      if (!infos_[n].holder && !n->active) return false;
    return true;
  }

  // Whether a fresh behaviour of the class has that bool field set.
  static bool DefaultIsSet(const ClassInfo& cls, const std::string& field) {
    const FieldInfo* f = cls.FindField(field);
    if (!f || !cls.create) return false;
    auto fresh = cls.create();
    Json value;
    f->codec->write(f->address(fresh.get()), value);
    return value.is_boolean() && value.get<bool>();
  }

  // The objects a class looks up by name must be active objects of the same file: a stage's
  // pieces find the stage's own message objects, not another stage's.
  void CheckNeeds() {
    for (const Need& n : needs_) {
      const TemplateNode* top = TopOf(n.node);
      std::vector<const TemplateNode*> named;
      std::vector<const TemplateNode*> stack{top};
      while (!stack.empty()) {
        const TemplateNode* at = stack.back();
        stack.pop_back();
        if (!infos_[at].holder && at->name == n.need->object) named.push_back(at);
        for (const auto& child : at->children) stack.push_back(child.get());
      }
      if (std::any_of(named.begin(), named.end(),
                      [&](const TemplateNode* o) { return ActiveAsAuthored(o); }))
        continue;
      std::string text = n.cls->name + " looks up an active object named \"" + n.need->object +
                         "\" " + n.need->purpose;
      if (!n.need->when.empty()) text += ", as \"" + n.need->when + "\" is set";
      text += named.empty()       ? "; this file holds none"
              : named.size() == 1 ? "; the one in this file is not active"
                                  : "; none of those in this file is active";
      path_.ErrorAt(n.where, text);
    }
  }

  static std::vector<std::string> KeysOf(const JsonPath& p) {
    std::vector<std::string> keys;
    const std::string ptr = p.Pointer();
    if (ptr == "/") return keys;
    for (auto& k : Split(std::string_view(ptr).substr(1))) {
      std::string out;
      for (size_t i = 0; i < k.size(); ++i) {
        if (k[i] == '~' && i + 1 < k.size()) {
          out += k[i + 1] == '1' ? '/' : '~';
          ++i;
        } else {
          out += k[i];
        }
      }
      keys.push_back(out);
    }
    return keys;
  }

  bool HasClass(const TemplateNode* node, const ClassInfo& cls) const {
    auto it = infos_.find(node);
    if (it == infos_.end()) return false;
    for (const ClassInfo* c : it->second.classes)
      if (c->IsA(cls)) return true;
    return false;
  }

  // Pass one: nodes, names and component classes.
  std::shared_ptr<TemplateNode> Skeleton(const Json& obj, TemplateNode* parent, int depth = 0) {
    auto node = std::make_shared<TemplateNode>();
    Info& info = infos_[node.get()];
    info.parent = parent;
    if (depth_ + depth >= kMaxDepth) {
      path_.Error("objects are nested deeper than " + std::to_string(kMaxDepth) + " levels");
      return node;
    }
    if (!obj.is_object()) {
      path_.Error("expected an object, got " + DescribeJson(obj));
      return node;
    }
    if (obj.contains("name") && obj["name"].is_string()) node->name = obj["name"];
    for (const auto& b : kBuiltins)
      if (obj.contains(b.key))
        if (const ClassInfo* c = ClassDB::Instance().Find(b.cls)) info.classes.push_back(c);
    if (obj.contains("behaviours") && obj["behaviours"].is_array()) {
      const Json& list = obj["behaviours"];
      for (size_t i = 0; i < list.size(); ++i) {
        const Json& b = list[i];
        if (!b.is_object() || !b.contains("type") || !b["type"].is_string()) continue;
        if (const ClassInfo* c = ClassDB::Instance().Find(b["type"].get<std::string>()))
          info.classes.push_back(c);
      }
    }
    if (obj.contains("children") && obj["children"].is_array()) {
      JsonKey k(path_, "children");
      const Json& children = obj["children"];
      for (size_t i = 0; i < children.size(); ++i) {
        JsonKey ki(path_, std::to_string(i));
        node->children.push_back(Skeleton(children[i], node.get(), depth + 1));
      }
    }
    return node;
  }

  // Pass two: everything else.
  void Values(const Json& obj, TemplateNode& node) {
    if (!obj.is_object()) return;  // reported in pass one
    current_ = &node;
    for (const auto& item : obj.items()) {
      const std::string& key = item.key();
      const bool known = std::any_of(std::begin(kObjectKeys), std::end(kObjectKeys),
                                     [&](const char* k) { return key == k; }) ||
                         std::any_of(kBuiltins.begin(), kBuiltins.end(),
                                     [&](const ComponentKeyName& b) { return key == b.key; });
      if (!known) {
        JsonKey k(path_, key);
        std::vector<std::string> keys(std::begin(kObjectKeys), std::end(kObjectKeys));
        for (const auto& b : kBuiltins) keys.push_back(b.key);
        path_.Error("unknown key of an object" + Suggest(key, keys));
      }
    }
    PlainField(obj, "name", &node.name, true);
    if (obj.contains("name") && obj["name"].is_string() && node.name.empty()) {
      JsonKey k(path_, "name");
      path_.Error("an object needs a name");
    }
    if (node.name.find('/') != std::string::npos) {
      JsonKey k(path_, "name");
      path_.Error("a name cannot hold \"/\" (it separates the names in a reference)");
    }
    PlainField(obj, "tag", &node.tag, false);
    PlainField(obj, "active", &node.active, false);
    PlainField(obj, "log", &node.logActive, false);
    PlainField(obj, "position", &node.position, false);
    PlainField(obj, "scale", &node.scale, false);
    // A scale written as [x, y] keeps z at 1, as a position written so keeps z at 0.
    if (obj.contains("scale") && obj["scale"].is_array() && obj["scale"].size() == 2)
      node.scale.z = 1;
    PlainField(obj, "rotation", &node.rotation, false);

    for (const auto& b : kBuiltins) {
      if (!obj.contains(b.key)) continue;
      JsonKey k(path_, b.key);
      const ClassInfo* cls = ClassDB::Instance().Find(b.cls);
      if (!cls) {
        path_.Error(std::string("this build has no ") + b.cls);
        continue;
      }
      Component(obj[b.key], node, *cls, false);
    }
    if (obj.contains("behaviours")) {
      JsonKey k(path_, "behaviours");
      const Json& list = obj["behaviours"];
      if (!list.is_array()) {
        path_.Error("expected an array of behaviours");
      } else {
        for (size_t i = 0; i < list.size(); ++i) {
          JsonKey ki(path_, std::to_string(i));
          const Json& b = list[i];
          if (!b.is_object() || !b.contains("type") || !b["type"].is_string()) {
            path_.Error("expected a behaviour {\"type\": \"ClassName\", fields...}");
            continue;
          }
          const std::string type = b["type"].get<std::string>();
          const ClassInfo* cls = ClassDB::Instance().Find(type);
          if (!cls || !cls->create) {
            std::vector<std::string> names;
            for (const ClassInfo* c : ClassDB::Instance().All())
              if (c->create) names.push_back(c->name);
            JsonKey kt(path_, "type");
            path_.Error((cls ? "cannot create a \"" + type + "\" (abstract)"
                             : "unknown behaviour type \"" + type + "\"") +
                        Suggest(type, names));
            continue;
          }
          Component(b, node, *cls, true);
        }
      }
    }
    if (obj.contains("children")) {
      JsonKey k(path_, "children");
      const Json& children = obj["children"];
      if (!children.is_array()) {
        path_.Error("expected an array of objects");
      } else {
        for (size_t i = 0; i < children.size() && i < node.children.size(); ++i) {
          JsonKey ki(path_, std::to_string(i));
          Values(children[i], *node.children[i]);
        }
      }
    }
    current_ = &node;
  }

  template <class T>
  void PlainField(const Json& obj, const char* key, T* out, bool required) {
    if (!obj.contains(key)) {
      if (required) path_.Error(std::string("missing \"") + key + "\"");
      return;
    }
    JsonKey k(path_, key);
    if (Setter s = Codec<T>::Get().parse(obj[key], *this)) s(out, InstanceMap{});
  }

  void Component(const Json& json, TemplateNode& node, const ClassInfo& cls, bool typed) {
    if (!json.is_object()) {
      path_.Error("expected an object of " + cls.name + " fields, got " + DescribeJson(json));
      return;
    }
    current_ = &node;
    const bool isButton = cls.name == "ScreenButton";
    const bool isAnimator = cls.name == "AnimationPlayer";
    std::vector<std::pair<const FieldInfo*, Setter>> setters;
    std::optional<bool> enabled;
    std::vector<std::function<void(SceneBehaviour&, const InstanceMap&)>> extras;
    std::vector<const FieldInfo*> all = cls.AllFields();
    for (const auto& [key, value] : json.items()) {
      if (typed && key == "type") continue;
      JsonKey k(path_, key);
      if (key == "enabled") {
        if (value.is_boolean())
          enabled = value.get<bool>();
        else
          path_.Error("expected true or false, got " + DescribeJson(value));
        continue;
      }
      if (isButton && key == "onClick") {
        if (auto bind = ClickBindings(value, node)) extras.push_back(std::move(bind));
        continue;
      }
      if (isAnimator && (key == "states" || key == "default")) continue;
      const FieldInfo* f = cls.FindField(key);
      if (!f) {
        std::vector<std::string> names;
        for (const FieldInfo* fi : all) names.push_back(fi->name);
        if (isButton) names.push_back("onClick");
        if (isAnimator) names.insert(names.end(), {"states", "default"});
        path_.Error("unknown field \"" + key + "\" of " + cls.name + Suggest(key, names));
        continue;
      }
      if (Setter s = ParseField(*f, value, *this)) setters.emplace_back(f, std::move(s));
    }
    for (const FieldInfo* f : all) {
      if (f->required && (!json.contains(f->name) || json.at(f->name).is_null())) {
        path_.Error("missing \"" + f->name + "\": " + cls.name + " cannot work without it");
        continue;
      }
      if (f->length >= 0 && !json.contains(f->name) && DefaultLength(cls, *f) != f->length) {
        path_.Error("missing \"" + f->name + "\": " + cls.name + " needs it with exactly " +
                    std::to_string(f->length) + " entries");
      }
    }
    if (isAnimator)
      if (auto states = AnimatorStates(json, node)) extras.push_back(std::move(states));
    SiteChecks(json, node, cls);

    const ClassInfo* c = &cls;
    ComponentSpec spec;
    spec.add = [c](SceneObject& o) -> SceneBehaviour& { return o.AddBehaviour(c->create()); };
    spec.bind = [setters = std::move(setters), enabled, extras = std::move(extras)](
                    SceneBehaviour& b, const InstanceMap& map) {
      for (const auto& [f, s] : setters) s(f->address(&b), map);
      for (const auto& e : extras) e(b, map);
      if (enabled) b.SetEnabled(*enabled);
    };
    node.components.push_back(std::move(spec));
  }

  // What the class's description asks of the file around it.
  void SiteChecks(const Json& json, const TemplateNode& node, const ClassInfo& cls) {
    sites_.push_back({&node, &cls, path_.Pointer()});
    if (!scene_ && cls.SingletonRoot())
      path_.Error(cls.name +
                  " is a scene singleton and belongs in the main scene: an object made from this "
                  "template would be a second one, which destroys its own object as it starts");
    // A need that a bool field switches on is reported at that field when it is written.
    auto switchedOn = [&](const std::string& when, std::string* where) {
      *where = path_.Pointer();
      if (when.empty()) return true;
      if (!json.contains(when)) return DefaultIsSet(cls, when);
      const Json& flag = json.at(when);
      JsonKey k(path_, when);
      *where = path_.Pointer();
      return flag.is_boolean() && flag.get<bool>();
    };
    std::string where;
    for (const CueUse* use : cls.AllCues())
      if (switchedOn(use->when, &where) && !content_.HasCue(use->folder, use->cue))
        path_.ErrorAt(where, cls.name + " plays the cue \"" + use->cue + "\", which is not in " +
                                 use->folder + "/");
    for (const NamedObjectNeed* need : cls.AllNeeds())
      if (switchedOn(need->when, &where)) needs_.push_back({&node, &cls, need, where});
  }

  // How many entries a list field has in a fresh behaviour.
  static int DefaultLength(const ClassInfo& cls, const FieldInfo& f) {
    if (!cls.create) return -1;
    auto fresh = cls.create();
    Json value;
    f.codec->write(f.address(fresh.get()), value);
    return value.is_array() ? static_cast<int>(value.size()) : -1;
  }

  // Whether any behaviour of the node offers the method.
  bool Offers(const TemplateNode* node, std::string_view method) const {
    auto it = infos_.find(node);
    if (it == infos_.end()) return false;
    for (const ClassInfo* c : it->second.classes)
      if (c->FindMethod(method)) return true;
    return false;
  }

  std::string MethodsOf(const TemplateNode* node) const {
    std::vector<std::string> names;
    auto it = infos_.find(node);
    if (it != infos_.end())
      for (const ClassInfo* c : it->second.classes)
        for (const ClassInfo* k = c; k; k = k->base)
          for (const auto& m : k->methods)
            if (std::find(names.begin(), names.end(), m.name) == names.end())
              names.push_back(m.name);
    std::string out;
    for (const auto& n : names) out += (out.empty() ? "" : ", ") + n;
    return out.empty() ? "none" : out;
  }

  std::function<void(SceneBehaviour&, const InstanceMap&)> ClickBindings(const Json& v,
                                                                         TemplateNode& node) {
    if (!v.is_array()) {
      path_.Error("expected an array of {\"method\", \"target\", \"int\" or \"string\"}");
      return {};
    }
    struct Binding {
      const TemplateNode* target;
      std::string method;
      MethodArg arg;
    };
    std::vector<Binding> bindings;
    bool ok = true;
    for (size_t i = 0; i < v.size(); ++i) {
      JsonKey ki(path_, std::to_string(i));
      const Json& b = v[i];
      if (!b.is_object() || !b.contains("method") || !b["method"].is_string()) {
        path_.Error("expected {\"method\": name, \"target\": {\"ref\": path}, \"int\"|\"string\"}");
        ok = false;
        continue;
      }
      Binding binding{&node, b["method"].get<std::string>(), {}};
      if (b.contains("int") && b.contains("string")) {
        path_.Error("a click binding carries an int or a string, not both");
        ok = false;
        continue;
      }
      for (const auto& [key, value] : b.items()) {
        JsonKey k(path_, key);
        if (key == "method") continue;
        if (key == "target") {
          bool good = true;
          binding.target = ResolveObject(value, nullptr, &good);
          if (!good) ok = false;
          if (good && !binding.target) {
            path_.Error("a click binding needs a target object");
            ok = false;
          }
        } else if (key == "int") {
          // The same range as an int field: a bigger number must not wrap around.
          int n = 0;
          if (Setter s = Codec<int>::Get().parse(value, *this)) {
            s(&n, InstanceMap{});
            binding.arg = MethodArg::Int(n);
          } else {
            ok = false;
          }
        } else if (key == "string" && value.is_string()) {
          binding.arg = MethodArg::String(value.get<std::string>());
        } else {
          path_.Error(key == "string"
                          ? "expected a string, got " + DescribeJson(value)
                          : "unknown key of a click binding (method, target, int, string)");
          ok = false;
        }
      }
      if (binding.target && !Offers(binding.target, binding.method)) {
        JsonKey k(path_, "method");
        path_.Error("no behaviour on the target offers a method \"" + binding.method +
                    "\" (it offers: " + MethodsOf(binding.target) + ")");
        ok = false;
        continue;
      }
      if (binding.target) bindings.push_back(std::move(binding));
    }
    if (!ok) return {};
    return [bindings](SceneBehaviour& b, const InstanceMap& map) {
      auto& button = static_cast<ScreenButton&>(b);
      for (const Binding& binding : bindings) {
        Ref<SceneObject> target(map.ObjectFor(binding.target));
        std::string method = binding.method;
        MethodArg arg = binding.arg;
        button.AddListener([target, method, arg] {
          if (SceneObject* o = target.Get()) o->SendMethod(method, arg);
        });
      }
    };
  }

  std::function<void(SceneBehaviour&, const InstanceMap&)> AnimatorStates(const Json& json,
                                                                          TemplateNode& node) {
    std::vector<std::pair<std::string, std::shared_ptr<const AnimationClip>>> states;
    bool ok = true;
    if (json.contains("states")) {
      JsonKey k(path_, "states");
      const Json& s = json["states"];
      if (!s.is_object()) {
        path_.Error("expected {\"State\": \"clip name\", ...}");
        return {};
      }
      for (const auto& [state, clipName] : s.items()) {
        JsonKey ks(path_, state);
        if (!clipName.is_string()) {
          path_.Error("expected a clip name, got " + DescribeJson(clipName));
          ok = false;
          continue;
        }
        auto clip = content_.FindClip(clipName.get<std::string>());
        if (!clip) {
          std::vector<std::string> names;
          for (const auto& [n, c] : content_.clips_) names.push_back(n);
          path_.Error("no clip \"" + clipName.get<std::string>() + "\" in clips/" +
                      Suggest(clipName.get<std::string>(), names));
          ok = false;
          continue;
        }
        for (size_t i = 0; i < clip->events.size(); ++i) {
          const std::string& method = clip->events[i].method;
          if (!Offers(&node, method)) {
            path_.Error("clip \"" + clip->name + "\" calls \"" + method + "\" at " +
                        std::to_string(clip->events[i].time).substr(0, 5) +
                        " s, which no behaviour on this object offers (they offer: " +
                        MethodsOf(&node) + ")");
            ok = false;
          }
        }
        states.emplace_back(state, clip);
      }
    }
    std::string def;
    if (json.contains("default")) {
      JsonKey k(path_, "default");
      if (!json["default"].is_string()) {
        path_.Error("expected a state name");
        ok = false;
      } else {
        def = json["default"].get<std::string>();
        if (std::none_of(states.begin(), states.end(), [&](auto& s) { return s.first == def; })) {
          path_.Error("no state \"" + def + "\" among this animator's states");
          ok = false;
        }
      }
    }
    if (!ok) return {};
    return [states, def](SceneBehaviour& b, const InstanceMap&) {
      auto& player = static_cast<AnimationPlayer&>(b);
      for (const auto& [name, clip] : states) player.AddState(name, clip);
      if (!def.empty()) player.SetDefaultState(def);
    };
  }

  // A path of names from the current object: "Lock", "../Key", "." (itself), "/GM" (from the
  // top of the file: a scene's root objects, or a template's own object).
  const TemplateNode* Walk(const std::string& ref) {
    if (ref.empty()) {
      Error("an empty reference (use \".\" for the object itself, or null for none)");
      return nullptr;
    }
    const TemplateNode* at = current_;
    std::string_view rest = ref;
    if (rest.front() == '/') {
      at = TopOf(current_);
      rest.remove_prefix(1);
    }
    const bool holderTop = infos_[at].holder;
    for (const std::string& part : Split(rest)) {
      if (part.empty() || part == ".") continue;
      if (part == "..") {
        const TemplateNode* up = infos_[at].parent;
        if (!up || infos_[up].holder) {
          Error("reference \"" + ref + "\" goes above the top of the file");
          return nullptr;
        }
        at = up;
        continue;
      }
      const TemplateNode* found = nullptr;
      int count = 0;
      std::vector<std::string> names;
      for (const auto& child : at->children) {
        names.push_back(child->name);
        if (child->name == part) {
          if (!found) found = child.get();
          ++count;
        }
      }
      if (!found) {
        Error("no object \"" + ref + "\" (nothing named \"" + part + "\" under " +
              (at == current_ ? "this object"
                              : "\"" + (at->name.empty() ? "the top" : at->name) + "\"") +
              ")" + Suggest(part, names));
        return nullptr;
      }
      if (count > 1) {
        Error("reference \"" + ref + "\" is ambiguous: " + std::to_string(count) +
              " objects are named \"" + part + "\" there");
        return nullptr;
      }
      at = found;
    }
    if (infos_[at].holder || (holderTop && at == TopOf(current_))) {
      Error("reference \"" + ref + "\" names no object");
      return nullptr;
    }
    return at;
  }

  const TemplateNode* TopOf(const TemplateNode* n) {
    while (infos_[n].parent) n = infos_[n].parent;
    return n;
  }

  Content& content_;
  JsonPath path_;
  int depth_ = 0;
  std::unordered_map<const TemplateNode*, Info> infos_;
  const TemplateNode* current_ = nullptr;
  bool errorsFromInner_ = false;
  bool scene_ = false;
  std::vector<Site> sites_;
  std::vector<Need> needs_;
};

const std::vector<ComponentKeyName>& ComponentKeys() {
  static const std::vector<ComponentKeyName> keys = {
      {"camera", "Camera"},       {"sprite", "SpriteView"},
      {"hitBox", "HitBox"},       {"canvas", "UiCanvas"},
      {"rect", "UiRect"},         {"image", "UiImage"},
      {"text", "UiText"},         {"worldText", "WorldText"},
      {"button", "ScreenButton"}, {"animator", "AnimationPlayer"},
      {"grid", "UiGridLayout"},
  };
  return keys;
}

std::shared_ptr<const ContentFile> Content::Parse(std::string_view name, std::string_view text) {
  LoadAssets();
  auto json = ParseJsonText(*this, std::string(name), text);
  if (!json) return nullptr;
  ContentFileParser parser(*this, std::string(name));
  return parser.ParseFile(*json, true);
}

std::string Content::CheckPath(const std::string& rel) const {
  const std::filesystem::path p(rel);
  bool outside = p.is_absolute() || rel.empty();
  for (const auto& part : p)
    if (part == "..") outside = true;
  if (outside) return "a content file is named by its path inside the content folder";
  std::error_code ec;
  const std::filesystem::file_status st = std::filesystem::status(root_ / p, ec);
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
    if (failed_.insert(asked).second) Report({asked, "", why});
    return nullptr;
  }
  // "./a.json" and "a.json" are one file: parsed once, its problems reported once.
  const std::string rel = NormalPath(asked);
  if (auto it = files_.find(rel); it != files_.end()) return it->second;
  if (failed_.count(rel)) return nullptr;
  if (std::find(loading_.begin(), loading_.end(), rel) != loading_.end()) {
    std::string chain;
    for (const auto& f : loading_) chain += f + " -> ";
    Report({rel, "", "templates refer to each other in a circle: " + chain + rel});
    return nullptr;
  }
  loading_.push_back(rel);
  std::shared_ptr<const ContentFile> file;
  if (auto json = ReadJsonFile(*this, rel)) {
    ContentFileParser parser(*this, rel);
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
  auto countOf = [&](const ClassInfo* root) -> Count& {
    for (auto& [r, c] : counts)
      if (r == root) return c;
    return counts.emplace_back(root, Count{}).second;
  };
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
    for (size_t i = 1; i < count.active.size(); ++i) {
      ok = false;
      Report({file.path, count.active[i]->where,
              "a second " + count.name + " (the first is at " + count.active.front()->where +
                  "): a scene singleton belongs on exactly one active object, and the second "
                  "destroys its own object as it starts"});
    }
  }
  return ok;
}

void Content::LoadAll() {
  LoadAssets();
  std::vector<std::string> files;
  std::error_code ec;
  std::vector<ContentProblem> unreadable;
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
  for (const auto& f : files) File(f);
}

std::vector<Ref<SceneObject>> Content::Instantiate(const ContentFile& file, Scene& scene) const {
  ObjectTemplate t = file.AsTemplate();
  if (file.scene) return t.InstantiateChildren(scene);
  return {t.Instantiate(scene)};
}

}  // namespace hk
