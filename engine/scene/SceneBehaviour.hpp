#pragma once
// SceneBehaviour: the base of every component and game class on an object.
#include <string>
#include <type_traits>

#include "engine/reflect/ClassInfo.hpp"
#include "engine/scene/Ref.hpp"
#include "engine/scene/Routine.hpp"

namespace hk {

class Scene;
class SceneObject;
class HitBox;

// The per-frame steps a class overrides; the scene calls a behaviour only for those.
enum FrameHook : unsigned {
  kUpdateHook = 1,
  kInterfaceHook = 2,
  kEveryFrameHook = kUpdateHook | kInterfaceHook,
};

// Base of every class that lives on a scene object, engine components and game classes alike.
class SceneBehaviour : public Lifetime {
 public:
  using BaseClass = SceneBehaviour;
  static constexpr std::string_view StaticClassName() { return "SceneBehaviour"; }
  virtual const ClassInfo& GetClassInfo() const;

  SceneBehaviour() = default;
  ~SceneBehaviour() override;

  SceneObject& Object() const { return *object_; }
  Ref<SceneObject> ObjectRef() const;
  Scene& GetScene() const;

  bool Enabled() const { return enabled_; }
  void SetEnabled(bool on);
  // Enabled and on an object that is active in the hierarchy.
  bool IsActiveAndEnabled() const;

  // Starts a routine owned by this behaviour and runs it up to its first wait. Ends with this
  // behaviour, when its object is deactivated, or with StopAllRoutines.
  void StartRoutine(Routine routine);
  void StopAllRoutines();

  template <class T>
  T* GetBehaviour() const;

  std::string DebugName() const override;
  // Which of OnUpdate and OnInterface the class overrides (HK_BEHAVIOUR tells); a class
  // without its own description may override either.
  virtual unsigned FrameHooks() const { return kEveryFrameHook; }

 protected:
  // Lifecycle, called by the engine. OnCreate runs when the object is first active in the
  // hierarchy; OnStart once, before the first OnUpdate.
  virtual void OnCreate() {}
  virtual void OnStart() {}
  virtual void OnUpdate() {}
  virtual void OnTriggerEnter(HitBox& /*other*/) {}
  virtual void OnTriggerExit(HitBox& /*other*/) {}
  virtual void OnInterface() {}
  // Engine components hook here to join their system; game classes need not.
  virtual void OnAttached() {}
  // The object became active / inactive in the hierarchy (after OnCreate).
  virtual void OnActivated() {}
  virtual void OnDeactivated() {}

 private:
  friend class Scene;
  friend class SceneObject;
  friend class Physics2D;

  SceneObject* object_ = nullptr;
  bool enabled_ = true;
  bool created_ = false;
  bool started_ = false;
  bool pendingStart_ = false;
};

// The hooks of a class from the types of &T::OnUpdate and &T::OnInterface: still the base's
// members when not overridden.
template <class UpdateFn, class InterfaceFn>
constexpr unsigned FrameHooksOf() {
  using Inherited = void (SceneBehaviour::*)();
  return (std::is_same_v<UpdateFn, Inherited> ? 0u : unsigned{kUpdateHook}) |
         (std::is_same_v<InterfaceFn, Inherited> ? 0u : unsigned{kInterfaceHook});
}

}  // namespace hk
