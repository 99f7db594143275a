#pragma once
// ObjectTemplate: an authored object tree that can be instantiated any number of times.
// Each instance gets its own objects; references inside the template are resolved per
// instance through the InstanceMap handed to each component's bind step.
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/Math.hpp"
#include "engine/scene/Ref.hpp"
#include "engine/scene/SceneObject.hpp"

namespace hk {

class Renderer;
class Scene;
class SceneObject;
struct TemplateNode;

class InstanceMap {
 public:
  // The instance's object made from node, or none when the node is not in this template.
  SceneObject* ObjectFor(const TemplateNode* node) const {
    auto it = map_.find(node);
    return it == map_.end() ? nullptr : it->second;
  }
  SceneObject* Root() const { return root_; }

 private:
  friend class ObjectTemplate;
  std::unordered_map<const TemplateNode*, SceneObject*> map_;
  SceneObject* root_ = nullptr;
};

struct ComponentSpec {
  // Adds the component to the fresh object.
  std::function<SceneBehaviour&(SceneObject&)> add;
  // Sets its fields once every object of the instance exists.
  std::function<void(SceneBehaviour&, const InstanceMap&)> bind;
};

struct TemplateNode {
  std::string name;
  std::string tag = "Untagged";
  bool active = true;
  bool logActive = false;
  Vec3 position{};
  Vec3 scale{1, 1, 1};
  float rotation = 0;
  std::vector<ComponentSpec> components;
  std::vector<std::shared_ptr<TemplateNode>> children;

  // Builder helpers, for code-made templates.
  TemplateNode& Child(std::string childName) {
    children.push_back(std::make_shared<TemplateNode>());
    children.back()->name = std::move(childName);
    return *children.back();
  }
  template <class T>
  TemplateNode& Add(std::function<void(T&, const InstanceMap&)> setup = {}) {
    ComponentSpec spec;
    spec.add = [](SceneObject& o) -> SceneBehaviour& { return o.AddBehaviour<T>(); };
    if (setup)
      spec.bind = [setup](SceneBehaviour& b, const InstanceMap& m) {
        setup(static_cast<T&>(b), m);
      };
    components.push_back(std::move(spec));
    return *this;
  }
};

// Where a template read on first use comes from (a file of the content folder, which
// implements this; the scene layer knows nothing of files).
class TemplateSource {
 public:
  virtual ~TemplateSource() = default;
  struct Loaded {
    std::shared_ptr<const TemplateNode> root;  // none when it cannot be used
    std::vector<std::string> problems;         // then why, "file: JSON path: what is wrong"
  };
  // The template, parsed now unless it is held. A file that failed is not parsed again.
  virtual Loaded Load() = 0;
  // Load, and hand the pictures it draws to the renderer to make ready (none when nothing
  // is drawn): what a start soon needs. Its problems wait for the instantiation that needs it.
  virtual void Prepare(Renderer* renderer) = 0;
  // Lets go of the parsed template (and its pictures' decoded copies); the next Load parses
  // again. Instances already made are not touched.
  virtual void Release() = 0;
};

class ObjectTemplate {
 public:
  ObjectTemplate() = default;
  explicit ObjectTemplate(std::shared_ptr<const TemplateNode> root) : root_(std::move(root)) {}
  // Read on first use: each instantiation asks the source.
  explicit ObjectTemplate(std::shared_ptr<TemplateSource> source) : source_(std::move(source)) {}

  bool Valid() const { return root_ || source_; }
  // The tree, for one made in code or read at load; none for one read on first use.
  const TemplateNode* Root() const { return root_.get(); }
  bool Lazy() const { return static_cast<bool>(source_); }
  // For one read on first use: parse it (and hand its pictures to the renderer when the scene
  // draws) so that instantiating it soon does no file work; its problems wait for that.
  void Prepare(Scene& scene) const;
  // For one read on first use: let go of its parsed tree.
  void Release() const;

  // With a position: placed at that world position and rotation; without: the authored
  // local placement under parent. OnCreate runs for the whole tree once it is complete.
  Ref<SceneObject> Instantiate(Scene& scene, SceneObject* parent = nullptr) const;
  Ref<SceneObject> Instantiate(Scene& scene, Vec3 position, float rotation,
                               SceneObject* parent = nullptr) const;
  // The root node's children become root objects of the scene, sharing one instance (a scene
  // file's root is a holder, not an object).
  std::vector<Ref<SceneObject>> InstantiateChildren(Scene& scene) const;

 private:
  std::vector<Ref<SceneObject>> Build(Scene& scene, SceneObject* parent, const Vec3* position,
                                      float rotation, bool childrenOnly) const;
  std::shared_ptr<const TemplateNode> root_;
  std::shared_ptr<TemplateSource> source_;
};

}  // namespace hk
