// Instantiating templates: fresh objects with their own references.
#include "engine/scene/Template.hpp"

#include "engine/platform/Platform.hpp"
#include "engine/platform/Render.hpp"
#include "engine/scene/Scene.hpp"

namespace hk {

Ref<SceneObject> ObjectTemplate::Instantiate(Scene& scene, SceneObject* parent) const {
  auto made = Build(scene, parent, nullptr, 0, false);
  return made.empty() ? nullptr : made.front();
}

Ref<SceneObject> ObjectTemplate::Instantiate(Scene& scene, Vec3 position, float rotation,
                                             SceneObject* parent) const {
  auto made = Build(scene, parent, &position, rotation, false);
  return made.empty() ? nullptr : made.front();
}

// The result has one entry per child of the root node, in their order, and is empty when the
// template could not be built.
std::vector<Ref<SceneObject>> ObjectTemplate::InstantiateChildren(Scene& scene) const {
  return Build(scene, nullptr, nullptr, 0, true);
}

void ObjectTemplate::Prepare(Scene& scene) const {
  if (!source_) return;
  // Without drawing the source gets no renderer, so it parses the tree but readies no pictures.
  source_->Prepare(scene.Drawing() ? &scene.GetPlatform().GetRenderer() : nullptr);
}

void ObjectTemplate::Release() const {
  if (source_) source_->Release();
}

std::vector<Ref<SceneObject>> ObjectTemplate::Build(Scene& scene, SceneObject* parent,
                                                    const Vec3* position, float rotation,
                                                    bool childrenOnly) const {
  // This share keeps the tree alive throughout the build, even if component code calls Release:
  // the map's keys and the bindings point into it.
  std::shared_ptr<const TemplateNode> held = root_;
  if (source_) {
    TemplateSource::Loaded loaded = source_->Load();
    // Problems are logged even when the tree is still usable.
    for (const std::string& line : loaded.problems) scene.LogError(line);
    if (!loaded.root) return {};
    held = std::move(loaded.root);
  }
  if (!held) {
    scene.LogError("cannot instantiate an empty template");
    return {};
  }

  InstanceMap map;
  std::vector<std::pair<const ComponentSpec*, SceneBehaviour*>> bindings;
  // Holds back the creation callbacks until EndBatch. The failure returns above come before it, so
  // they leave the batch count untouched.
  scene.BeginBatch();
  std::function<SceneObject*(const TemplateNode&, SceneObject*)> make =
      [&](const TemplateNode& node, SceneObject* under) {
        SceneObject& obj = scene.CreateObject(node.name, under);
        obj.SetTag(node.tag);
        obj.SetLocalPosition(node.position);
        obj.SetLocalScale(node.scale);
        obj.SetLocalRotation(node.rotation);
        obj.SetActive(node.active);
        // Set after SetActive, so that applying the authored state writes no "active" event.
        obj.SetLogActive(node.logActive);
        map.map_[&node] = &obj;
        for (const ComponentSpec& spec : node.components) {
          SceneBehaviour* b = nullptr;
          scene.Guarded(&obj, "adding a component", [&] { b = &spec.add(obj); });
          // A component whose add threw leaves b null and is not bound; the object and its other
          // components are still built.
          if (b && spec.bind) bindings.emplace_back(&spec, b);
        }
        for (const auto& child : node.children) make(*child, &obj);
        return &obj;
      };
  std::vector<SceneObject*> roots;
  if (childrenOnly) {
    // These objects share one map, so they can refer to each other, but its Root() stays none.
    for (const auto& child : held->children) roots.push_back(make(*child, nullptr));
  } else {
    roots.push_back(make(*held, parent));
    map.root_ = roots.front();
  }
  // Binding waits until the whole tree exists, so a field may refer to a node that comes later in
  // the template.
  for (auto& binding : bindings) {
    const ComponentSpec* spec = binding.first;
    SceneBehaviour* b = binding.second;
    if (!b->IsAlive()) continue;
    scene.Guarded(b, "template fields", [&] { spec->bind(*b, map); });
  }
  // Replaces the authored position and rotation while the batch is still open; the authored scale
  // stays.
  if (position && !roots.empty()) {
    roots.front()->SetPosition(*position);
    roots.front()->SetRotation(rotation);
  }
  // Taken as Refs before EndBatch, because callbacks run there may destroy a root, whose Ref then
  // reads none.
  std::vector<Ref<SceneObject>> result(roots.begin(), roots.end());
  scene.EndBatch();
  return result;
}

}  // namespace hk
