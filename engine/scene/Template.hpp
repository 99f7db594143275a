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

class ObjectTemplate {
 public:
  ObjectTemplate() = default;
  explicit ObjectTemplate(std::shared_ptr<const TemplateNode> root) : root_(std::move(root)) {}

  bool Valid() const { return static_cast<bool>(root_); }
  const TemplateNode* Root() const { return root_.get(); }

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
};

}  // namespace hk
