/*
 * Builds a live object tree from a template in two passes. The first creates objects and
 * components, parents before children, and records which object came from which node. The second
 * binds component fields through that record, so a field can refer to a node built later than its
 * own. An empty template logs an error and yields none.
 */
#include "engine/Template.hpp"

#include "engine/Scene.hpp"

namespace hk {

Ref<SceneObject> ObjectTemplate::Instantiate(Scene& scene, SceneObject* parent) const {
  return Build(scene, parent, nullptr, 0);
}

Ref<SceneObject> ObjectTemplate::Instantiate(Scene& scene, Vec3 position, float rotation,
                                             SceneObject* parent) const {
  return Build(scene, parent, &position, rotation);
}

Ref<SceneObject> ObjectTemplate::Build(Scene& scene, SceneObject* parent, const Vec3* position,
                                       float rotation) const {
  if (!root_) {
    scene.LogError("cannot instantiate an empty template");
    return nullptr;
  }
  InstanceMap map;
  std::vector<std::pair<const ComponentSpec*, SceneBehaviour*>> bindings;
  scene.BeginBatch();
  std::function<SceneObject*(const TemplateNode&, SceneObject*)> make =
      [&](const TemplateNode& node, SceneObject* under) {
        SceneObject& obj = scene.CreateObject(node.name, under);
        obj.SetTag(node.tag);
        obj.SetLocalPosition(node.position);
        obj.SetLocalScale(node.scale);
        obj.SetLocalRotation(node.rotation);
        obj.SetActive(node.active);
        obj.SetLogActive(node.logActive);
        map.map_[&node] = &obj;
        for (const ComponentSpec& spec : node.components) {
          SceneBehaviour* b = nullptr;
          scene.Guarded(&obj, "adding a component", [&] { b = &spec.add(obj); });
          // b stays null when the add did not complete; such a component gets no binding.
          if (b && spec.bind) bindings.emplace_back(&spec, b);
        }
        for (const auto& child : node.children) make(*child, &obj);
        return &obj;
      };
  SceneObject* root = make(*root_, parent);
  map.root_ = root;
  for (auto& binding : bindings) {
    const ComponentSpec* spec = binding.first;
    SceneBehaviour* b = binding.second;
    // A behaviour destroyed since the first pass gets no fields.
    if (!b->IsAlive()) continue;
    scene.Guarded(b, "template fields", [&] { spec->bind(*b, map); });
  }
  // Without a position the root keeps the template's local placement, and rotation is ignored.
  if (position) {
    root->SetPosition(*position);
    root->SetRotation(rotation);
  }
  Ref<SceneObject> result(root);
  scene.EndBatch();
  return result;
}

}  // namespace hk
