#pragma once
// The base of the services the main scene holds exactly once (GM, SoundManager, ...). Others
// reach them only through T::Instance(); nobody passes them around.
#include <string_view>
#include <vector>

#include "engine/reflect/ClassInfo.hpp"
#include "engine/scene/Ref.hpp"
#include "engine/scene/Scene.hpp"
#include "engine/scene/SceneBehaviour.hpp"
#include "engine/scene/SceneObject.hpp"

namespace hk {

// The non-template half: which scenes hold singletons, and the start-up work every survivor
// shares.
class SingletonScenes {
 public:
  // Called for every singleton behaviour when it joins an object.
  static void Track(SceneBehaviour& behaviour);
  // The live scenes that hold a singleton behaviour, in the order they first had one.
  static std::vector<Scene*> Live();
  // The line for a type that no active object carries, in the newest such scene's error log.
  static void LogMissing(std::string_view typeName);
  // SoundManager.Init on the object named "SoundManager", if there is one.
  static void InitSound(Scene& scene);
};

template <class T>
class SceneSingleton : public SceneBehaviour {
  HK_BEHAVIOUR(SceneSingleton, SceneBehaviour)

 public:
  static void Describe(ClassBuilder<SceneSingleton>& c) {
    c.Singleton().Field("dontDestroyOnLoad", &SceneSingleton::dontDestroyOnLoad);
  }

  // The one live T, found on first use and again whenever its object went away; none (after
  // one error line) when no active object carries a T.
  static Ref<T> Instance() {
    if (!instance) {
      for (Scene* scene : SingletonScenes::Live()) {
        if (T* found = scene->FindFirst<T>()) {
          instance = Ref<T>(found);
          break;
        }
      }
      if (!instance) SingletonScenes::LogMissing(T::StaticClassName());
    }
    return instance;
  }

 protected:
  SceneSingleton() = default;

  void OnAttached() override { SingletonScenes::Track(*this); }

  void OnCreate() override {
    if (Instance().Get() != static_cast<T*>(this)) {
      // A duplicate goes at once, before its object can start.
      GetScene().DestroyNow(&Object());
      return;
    }
    SingletonScenes::InitSound(GetScene());
    if (dontDestroyOnLoad) Object().SetKeepAlive(true);
  }

 private:
  bool dontDestroyOnLoad = false;
  static inline Ref<T> instance;
};

}  // namespace hk
