// The scenes that singletons are looked up in.
#include "core/SceneSingleton.hpp"

#include <algorithm>
#include <string>

#include "audio/SoundManager.hpp"

namespace hk {

namespace {

// Every singleton behaviour that ever joined an object; dead ones are dropped as we go.
std::vector<Ref<SceneBehaviour>>& Tracked() {
  static std::vector<Ref<SceneBehaviour>> tracked;
  return tracked;
}

}  // namespace

void SingletonScenes::Track(SceneBehaviour& behaviour) {
  auto& tracked = Tracked();
  std::erase_if(tracked, [](const Ref<SceneBehaviour>& r) { return r.IsNone(); });
  tracked.emplace_back(&behaviour);
}

std::vector<Scene*> SingletonScenes::Live() {
  auto& tracked = Tracked();
  std::erase_if(tracked, [](const Ref<SceneBehaviour>& r) { return r.IsNone(); });
  std::vector<Scene*> scenes;
  for (const auto& r : tracked) {
    Scene* scene = &r->GetScene();
    if (std::find(scenes.begin(), scenes.end(), scene) == scenes.end()) scenes.push_back(scene);
  }
  return scenes;
}

void SingletonScenes::LogMissing(std::string_view typeName) {
  const std::vector<Scene*> scenes = Live();
  if (scenes.empty()) return;  // no scene to tell
  scenes.back()->LogError(std::string(typeName) +
                          " がアタッチされているオブジェクトがシーンにありません");
}

void SingletonScenes::InitSound(Scene& scene) {
  if (SceneObject* obj = scene.Find("SoundManager"))
    if (auto* sound = obj->GetBehaviour<SoundManager>()) sound->Init();
}

}  // namespace hk
