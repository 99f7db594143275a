#pragma once
// SceneObject: a node of the scene with its placement, children and behaviours.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Math.hpp"
#include "engine/scene/Ref.hpp"
#include "engine/scene/SceneBehaviour.hpp"

namespace hk {

class Scene;

// A node of the 2D scene. Owned by its Scene; held by others only through Ref<SceneObject>.
class SceneObject : public Lifetime {
 public:
  SceneObject(Scene& scene, std::string name);
  ~SceneObject() override;

  Scene& GetScene() const { return *scene_; }
  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  const std::string& Tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }
  bool CompareTag(std::string_view tag) const { return tag_ == tag; }

  // Active flags. SetActive logs {"ev":"active"} for objects marked with SetLogActive
  // (authored "log": true); their texts' SetText logs {"ev":"text"}.
  bool ActiveSelf() const { return activeSelf_; }
  bool ActiveInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool on);
  void SetLogActive(bool on) { logActive_ = on; }
  bool LogActive() const { return logActive_; }
  void SetKeepAlive(bool on) { keepAlive_ = on; }
  bool KeepAlive() const { return keepAlive_; }

  // Placement. Local values are relative to the parent; world values to the scene.
  Vec3 LocalPosition() const { return localPosition_; }
  void SetLocalPosition(Vec3 p) { localPosition_ = p; }
  Vec3 LocalScale() const { return localScale_; }
  void SetLocalScale(Vec3 s) { localScale_ = s; }
  float LocalRotation() const { return localRotation_; }
  void SetLocalRotation(float degrees) { localRotation_ = degrees; }
  Vec3 Position() const;
  void SetPosition(Vec3 world);
  float Rotation() const;
  void SetRotation(float worldDegrees);
  Vec3 LossyScale() const;
  Affine2 LocalToWorld() const;
  Affine2 WorldToLocal() const { return LocalToWorld().Inverse(); }

  // Hierarchy.
  SceneObject* Parent() const { return parent_; }
  const std::vector<SceneObject*>& Children() const { return children_; }
  // Re-parents (none makes it a root). keepWorld keeps the world placement, otherwise the
  // local values are kept.
  void SetParent(SceneObject* parent, bool keepWorld = true);
  // The descendant at a slash-separated path of child names ("Body/Arm"); "" is this object.
  SceneObject* FindChild(std::string_view path) const;
  bool IsDescendantOf(const SceneObject* other) const;

  // Behaviours, in the order they were added.
  template <class T, class... A>
  T& AddBehaviour(A&&... args) {
    auto owned = std::make_unique<T>(std::forward<A>(args)...);
    T& ref = *owned;
    Attach(std::move(owned));
    return ref;
  }
  SceneBehaviour& AddBehaviour(std::unique_ptr<SceneBehaviour> behaviour) {
    SceneBehaviour& ref = *behaviour;
    Attach(std::move(behaviour));
    return ref;
  }
  template <class T>
  T* GetBehaviour() const {
    for (const auto& b : behaviours_)
      if (b->IsAlive())
        if (auto* t = dynamic_cast<T*>(b.get())) return t;
    return nullptr;
  }
  // On this object or the nearest ancestor that has one.
  template <class T>
  T* GetBehaviourInParent() const {
    for (const SceneObject* o = this; o; o = o->parent_)
      if (T* t = o->GetBehaviour<T>()) return t;
    return nullptr;
  }
  const std::vector<std::unique_ptr<SceneBehaviour>>& Behaviours() const { return behaviours_; }

  // Calls the named bindable method on every behaviour of this object that offers it.
  // Returns how many did.
  int SendMethod(std::string_view method, const MethodArg& arg = {});

  std::string DebugName() const override;
  // "Root/Child/Leaf", for messages.
  std::string Path() const;

 private:
  friend class Scene;
  void Attach(std::unique_ptr<SceneBehaviour> behaviour);
  void RefreshActive(bool parentActive);
  void CollectActiveChanges(bool parentActive, std::vector<SceneObject*>& changed);

  Scene* scene_;
  std::string name_;
  std::string tag_ = "Untagged";
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;  // set when the object enters the scene
  bool logActive_ = false;
  bool keepAlive_ = false;
  bool pendingDestroy_ = false;
  double destroyAt_ = -1;
  Vec3 localPosition_{};
  Vec3 localScale_{1, 1, 1};
  float localRotation_ = 0;
  SceneObject* parent_ = nullptr;
  std::vector<SceneObject*> children_;
  std::vector<std::unique_ptr<SceneBehaviour>> behaviours_;
  unsigned long long serial_ = 0;  // creation order
};

template <class T>
T* SceneBehaviour::GetBehaviour() const {
  return object_->GetBehaviour<T>();
}

}  // namespace hk
