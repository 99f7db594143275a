#pragma once
// The scene: owns every object, runs the frame loop and holds the engine's systems.
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/base/EventLog.hpp"
#include "engine/base/Random.hpp"
#include "engine/platform/Input.hpp"
#include "engine/platform/Render.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/scene/SceneSystem.hpp"

namespace hk {

class Platform;
class ObjectTemplate;
class RoutineScheduler;

class Scene {
 public:
  explicit Scene(Platform& platform);
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  // ----- objects
  // A new empty object, active, under parent (or a root). Behaviours added to it are created
  // at once.
  SceneObject& CreateObject(std::string name, SceneObject* parent = nullptr);
  // A fresh copy of the template under parent with its authored local placement.
  Ref<SceneObject> Instantiate(const ObjectTemplate& tpl, SceneObject* parent = nullptr);
  // A fresh copy placed at a world position and rotation.
  Ref<SceneObject> Instantiate(const ObjectTemplate& tpl, Vec3 position, float rotation,
                               SceneObject* parent = nullptr);
  // Goes away at the end of this frame, or once delay seconds have passed.
  void Destroy(SceneObject* obj, double delay = 0);
  // Gone at once: every Ref to it and its subtree is none from this call on.
  void DestroyNow(SceneObject* obj);
  // Destroys every root object that is not kept alive (a scene load).
  void UnloadScene();
  // Takes one behaviour off its object at the end of this frame: its routines end and every
  // Ref to it is none from then on; the object and its other behaviours stay.
  void DestroyBehaviour(SceneBehaviour* behaviour);

  // Look-ups see only live objects that are active in the hierarchy, in scene order.
  SceneObject* Find(std::string_view name) const;
  template <class T>
  T* FindFirst() const {
    T* found = nullptr;
    VisitActive([&](SceneObject& o) {
      if (found) return false;
      for (const auto& b : o.Behaviours())
        if (b->IsAlive())
          if (auto* t = dynamic_cast<T*>(b.get())) {
            found = t;
            return false;
          }
      return true;
    });
    return found;
  }
  const std::vector<SceneObject*>& Roots() const { return roots_; }
  // Depth-first in scene order (the drawing order of equals); fn returns false to skip a
  // subtree. VisitAll includes inactive objects.
  void VisitActive(const std::function<bool(SceneObject&)>& fn) const { Walk(true, fn); }
  void VisitAll(const std::function<bool(SceneObject&)>& fn) const { Walk(false, fn); }

  // ----- the frame
  void SetPointer(const PointerState& p) { pointer_ = p; }
  const PointerState& Pointer() const { return pointer_; }
  // Runs one frame of dt seconds.
  void RunFrame(double dt);
  // Hands work to the main loop; safe from any thread. Runs at the next frame's step 2.
  void Post(std::function<void()> work);

  double Time() const { return time_; }
  double DeltaTime() const { return dt_; }
  double TimeScale() const { return 1.0; }
  long long FrameCount() const { return frame_; }
  int TargetFrameRate() const { return targetFrameRate_; }
  void SetTargetFrameRate(int fps);

  // ----- services
  Platform& GetPlatform() const { return *platform_; }
  EventLog& Events() { return events_; }
  // One line to the platform's error log (and the event log).
  void LogError(std::string_view line);
  Random& Rng() { return rng_; }
  RoutineScheduler& Routines() { return *routines_; }
  // The scene's system of type S, made on first use (S is constructed from the scene).
  // Systems take their steps in the frame's order; two in one step, in the order made.
  template <class S>
  S& System() {
    const std::type_index key(typeid(S));
    for (auto& slot : systems_)
      if (slot.key == key) return static_cast<S&>(*slot.system);
    auto owned = std::make_unique<S>(*this);
    S& made = *owned;
    systems_.push_back({key, std::move(owned)});
    return made;
  }
  const DrawList& LastDrawList() const { return drawList_; }
  // Off: frames build no draw list and render nothing (a tool that looks at no picture, a
  // headless run), except a frame with a capture to write; the game runs the same.
  void SetDrawing(bool on) { drawing_ = on; }
  bool Drawing() const { return drawing_; }

  // Runs a call into game code; a missing reference or other error there becomes one log
  // line naming who and what, and the frame goes on.
  template <class F>
  void Guarded(const Lifetime* who, std::string_view what, F&& fn) {
    try {
      fn();
    } catch (const std::exception& e) {
      ReportError(who, what, e.what());
    } catch (...) {
      ReportError(who, what, "unknown exception");
    }
  }
  void ReportError(const Lifetime* who, std::string_view what, std::string_view message);

 private:
  friend class SceneObject;
  friend class SceneBehaviour;
  friend class ObjectTemplate;

  void Register(SceneObject* obj);
  void Adopt(SceneObject* obj, SceneObject* parent);
  void Detach(SceneObject* obj);
  void BehaviourAttached(SceneBehaviour* b);
  void CreateBehaviour(SceneBehaviour* b);
  // Asks for the behaviour's OnStart at the next start step, once.
  void QueueStart(SceneBehaviour* b);
  void Walk(bool activeOnly, const std::function<bool(SceneObject&)>& fn) const;
  void ObjectActivated(SceneObject* obj);
  void ObjectDeactivated(SceneObject* obj);
  void KillSubtree(SceneObject* obj);
  void BeginBatch() { ++batch_; }
  void EndBatch();
  void RunStarts();
  void RunUpdates();
  void RunInterface();
  void CollectGarbage();

  Platform* platform_;
  EventLog events_;
  Random rng_;
  PointerState pointer_;
  bool pointerSeenHeld_ = false;  // what the game saw last frame
  double time_ = 0, dt_ = 0;
  long long frame_ = 0;
  int targetFrameRate_ = -1;

  std::vector<std::unique_ptr<SceneObject>> objects_;  // creation order
  std::vector<SceneObject*> roots_;
  // The behaviours whose class has an OnUpdate, an OnInterface; creation order.
  std::vector<SceneBehaviour*> updating_;
  std::vector<SceneBehaviour*> interfacing_;
  std::vector<Ref<SceneBehaviour>> startQueue_;
  std::vector<SceneBehaviour*> batchCreated_;
  std::vector<Ref<SceneObject>> destroyQueue_;
  std::vector<Ref<SceneBehaviour>> behaviourDestroyQueue_;
  int batch_ = 0;
  bool garbage_ = false;
  unsigned long long serial_ = 0;

  std::mutex postMutex_;
  std::deque<std::function<void()>> posted_;
  std::deque<std::function<void()>> running_;  // this frame's, kept so no frame allocates one

  void RunSystems(FrameStep step, FrameContext& frame);

  struct SystemSlot {
    std::type_index key;
    std::unique_ptr<SceneSystem> system;
  };
  std::vector<SystemSlot> systems_;
  std::unique_ptr<RoutineScheduler> routines_;
  DrawList drawList_;
  bool drawing_ = true;
};

}  // namespace hk
