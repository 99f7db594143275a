// The scene: objects' lifecycle, look-ups and the frame loop.
#include "engine/scene/Scene.hpp"

#include <algorithm>
#include <cmath>

#include "engine/base/Time.hpp"
#include "engine/platform/Ads.hpp"
#include "engine/platform/Mixer.hpp"
#include "engine/platform/Platform.hpp"
#include "engine/scene/RoutineScheduler.hpp"

namespace hk {

// Owns the objects and drives them through a fixed order of steps each frame. Attaching or
// activating leads a behaviour through OnCreate and OnActivated, then queues it for OnStart, after
// which it takes part in the update and interface passes. Destruction has two phases: things are
// first marked dead, which makes every Ref to them read as none, and their memory is released by
// CollectGarbage at the end of the frame. Raw pointers in the internal lists rely on that gap.
Scene::Scene(Platform& platform)
    : platform_(&platform), routines_(std::make_unique<RoutineScheduler>(*this)) {}

Scene::~Scene() {
  // Everything dies at once; nothing is called back.
  for (auto& o : objects_) {
    // Behaviours go before their object, since MarkDead records a debug name that can include the
    // object's.
    for (auto& b : o->behaviours_) b->MarkDead();
    o->MarkDead();
  }
  // Destroying the coroutines runs the destructors of their locals, so this happens while the
  // objects are still allocated.
  routines_.reset();
  // Systems that ask for it go before the objects; the rest outlive them.
  for (auto& slot : systems_)
    if (slot.system->DropBeforeObjects()) slot.system.reset();
  objects_.clear();
  systems_.clear();
}

void Scene::RunSystems(FrameStep step, FrameContext& frame) {
  // A system made during this step takes part from the next step on.
  const size_t n = systems_.size();
  for (size_t i = 0; i < n; ++i) systems_[i].system->RunStep(step, frame);
}

// ----- objects

void Scene::Register(SceneObject* obj) {
  // Serials only grow, which lets EndBatch restore creation order.
  obj->serial_ = ++serial_;
}

SceneObject& Scene::CreateObject(std::string name, SceneObject* parent) {
  // A dead parent is treated as none, so the new object becomes a root.
  if (parent && !parent->IsAlive()) parent = nullptr;
  auto owned = std::make_unique<SceneObject>(*this, std::move(name));
  SceneObject* obj = owned.get();
  objects_.push_back(std::move(owned));
  Register(obj);
  Adopt(obj, parent);
  obj->RefreshActive(parent ? parent->ActiveInHierarchy() : true);
  return *obj;
}

void Scene::Adopt(SceneObject* obj, SceneObject* parent) {
  obj->parent_ = parent;
  (parent ? parent->children_ : roots_).push_back(obj);
}

void Scene::Detach(SceneObject* obj) {
  auto& list = obj->parent_ ? obj->parent_->children_ : roots_;
  std::erase(list, obj);
  obj->parent_ = nullptr;
}

void Scene::BehaviourAttached(SceneBehaviour* b) {
  if (!b->object_->IsAlive()) {
    b->MarkDead();
    return;
  }
  // Joining the lists this early is harmless to the order of callbacks, because both passes skip a
  // behaviour until started_ is set.
  const unsigned hooks = b->FrameHooks();
  if (hooks & kUpdateHook) updating_.push_back(b);
  if (hooks & kInterfaceHook) interfacing_.push_back(b);
  Guarded(b, "attach", [&] { b->OnAttached(); });
  // OnAttached may have killed the behaviour or switched its object off. On an inactive object,
  // creation waits for ObjectActivated.
  if (!b->IsAlive() || !b->object_->ActiveInHierarchy()) return;
  if (batch_ > 0)
    batchCreated_.push_back(b);
  else
    CreateBehaviour(b);
}

void Scene::CreateBehaviour(SceneBehaviour* b) {
  if (b->created_) return;
  // Set before the callback, so that re-entering through an activation cannot run OnCreate twice.
  b->created_ = true;
  Guarded(b, "OnCreate", [&] { b->OnCreate(); });
  if (!b->IsAlive()) return;
  if (b->object_->ActiveInHierarchy()) Guarded(b, "OnActivated", [&] { b->OnActivated(); });
  // Queued even if OnCreate switched the object off: RunStarts then drops the entry, and the next
  // activation queues it again.
  QueueStart(b);
}

void Scene::QueueStart(SceneBehaviour* b) {
  if (b->started_ || b->pendingStart_) return;
  b->pendingStart_ = true;
  startQueue_.push_back(Ref<SceneBehaviour>(b));
}

void Scene::ObjectActivated(SceneObject* obj) {
  // Indexed: a callback may add behaviours. Once one turned the object off again, the nested
  // call has told everyone that already.
  for (size_t i = 0; i < obj->behaviours_.size() && obj->activeInHierarchy_; ++i) {
    SceneBehaviour* b = obj->behaviours_[i].get();
    if (!b->IsAlive()) continue;
    // CreateBehaviour also calls OnActivated and queues the start, hence the continue below.
    if (!b->created_) {
      if (batch_ > 0)
        batchCreated_.push_back(b);
      else
        CreateBehaviour(b);
      continue;
    }
    Guarded(b, "OnActivated", [&] { b->OnActivated(); });
    QueueStart(b);
  }
}

void Scene::ObjectDeactivated(SceneObject* obj) {
  // Every routine ends before any callback can turn the object back on.
  for (const auto& b : obj->behaviours_)
    if (b->IsAlive()) routines_->StopAll(*b);
  for (size_t i = 0; i < obj->behaviours_.size() && !obj->activeInHierarchy_; ++i) {
    SceneBehaviour* b = obj->behaviours_[i].get();
    // A behaviour that was never created had no OnActivated, so it gets no OnDeactivated either.
    if (b->IsAlive() && b->created_) Guarded(b, "OnDeactivated", [&] { b->OnDeactivated(); });
  }
}

void Scene::EndBatch() {
  // Batches nest: with two open, the inner end takes the count from 2 to 1 and returns, and the
  // outer one does the work.
  if (--batch_ > 0) return;
  std::vector<SceneBehaviour*> created;
  created.swap(batchCreated_);
  // Creation order, whatever order activation reached them in.
  std::stable_sort(created.begin(), created.end(), [](SceneBehaviour* a, SceneBehaviour* b) {
    // Serials 7, 5, 7 become 5, 7, 7; the stable sort keeps behaviours of one object in the order
    // they were recorded.
    return a->object_->serial_ < b->object_->serial_;
  });
  // Refs, because an earlier OnCreate may destroy a behaviour further down the list.
  std::vector<Ref<SceneBehaviour>> refs(created.begin(), created.end());
  for (auto& r : refs)
    if (SceneBehaviour* b = r.Get())
      if (b->object_->ActiveInHierarchy()) CreateBehaviour(b);
}

void Scene::Destroy(SceneObject* obj, double delay) {
  if (!obj || !obj->IsAlive()) return;
  if (delay <= 0) {
    obj->pendingDestroy_ = true;
  } else {
    const double at = time_ + delay;
    // The earliest deadline wins: at time 10, delays of 5 and then 2 leave 12, and a later delay
    // of 4 changes nothing. Repeated queue entries do no harm, as a Ref to a dead object is
    // skipped.
    if (obj->destroyAt_ < 0 || at < obj->destroyAt_) obj->destroyAt_ = at;
  }
  destroyQueue_.push_back(Ref<SceneObject>(obj));
}

void Scene::DestroyBehaviour(SceneBehaviour* behaviour) {
  if (behaviour && behaviour->IsAlive()) behaviourDestroyQueue_.emplace_back(behaviour);
}

void Scene::DestroyNow(SceneObject* obj) {
  if (obj && obj->IsAlive()) KillSubtree(obj);
}

// Marks an object and all its descendants dead without calling OnDeactivated. The memory stays
// until CollectGarbage.
void Scene::KillSubtree(SceneObject* obj) {
  std::vector<SceneObject*> order;
  std::function<void(SceneObject*)> collect = [&](SceneObject* o) {
    order.push_back(o);
    for (SceneObject* c : o->children_) collect(c);
  };
  collect(obj);
  // Names are taken for messages while the hierarchy is still whole.
  for (SceneObject* o : order) {
    for (auto& b : o->behaviours_) {
      if (!b->IsAlive()) continue;
      routines_->StopAll(*b);
      b->MarkDead();
    }
  }
  // Children before parents, so each name is built while the ancestors are still alive.
  for (auto it = order.rbegin(); it != order.rend(); ++it) (*it)->MarkDead();
  for (SceneObject* o : order) o->activeInHierarchy_ = false;
  // Only the top is unlinked; the descendants stay attached to their dead parents and are released
  // along with them.
  Detach(obj);
  garbage_ = true;
}

void Scene::UnloadScene() {
  // Only the flag on a root counts, and it spares the whole subtree. Destroy merely queues, so the
  // objects last until the end of a frame.
  for (SceneObject* r : std::vector<SceneObject*>(roots_))
    if (r->IsAlive() && !r->keepAlive_) Destroy(r);
}

void Scene::Walk(bool activeOnly, const std::function<bool(SceneObject&)>& fn) const {
  std::function<void(SceneObject*)> walk = [&](SceneObject* o) {
    if (!o->IsAlive() || (activeOnly && !o->ActiveInHierarchy())) return;
    // False skips this object's children only; siblings and other roots are still visited.
    if (!fn(*o)) return;
    for (size_t i = 0; i < o->children_.size(); ++i) walk(o->children_[i]);
  };
  for (size_t i = 0; i < roots_.size(); ++i) walk(roots_[i]);
}

SceneObject* Scene::Find(std::string_view name) const {
  SceneObject* found = nullptr;
  VisitActive([&](SceneObject& o) {
    // Since false does not end the walk, this turns away everything after the first match.
    if (found) return false;
    if (o.Name() == name) found = &o;
    return !found;
  });
  return found;
}

void Scene::SetTargetFrameRate(int fps) {
  targetFrameRate_ = fps;
  platform_->SetTargetFrameRate(fps);
}

void Scene::LogError(std::string_view line) {
  platform_->LogError(line);
  events_.Emit("log", {{"msg", line}});
}

void Scene::ReportError(const Lifetime* who, std::string_view what, std::string_view message) {
  std::string line;
  if (who) line = who->DebugName() + ": ";
  line += std::string(what) + ": " + std::string(message);
  LogError(line);
}

void Scene::Post(std::function<void()> work) {
  std::lock_guard lock(postMutex_);
  posted_.push_back(std::move(work));
}

// ----- the frame

void Scene::RunFrame(double dt) {
  // Written as a negation so that NaN, which fails every comparison, also becomes 0 and never
  // reaches time_.
  if (!(dt >= 0) || !std::isfinite(dt)) dt = 0;
  ++frame_;
  dt_ = dt;
  time_ += dt;
  events_.SetClock(frame_, time_);
  platform_->Mixer().Advance(dt);
  // Under a full-screen advertisement the game sees no touch; a finger already down is let
  // go, so that nothing stays dragged.
  if (platform_->Ads().CoversScreen()) {
    const bool wasHeld = pointerSeenHeld_;
    pointer_ = PointerState{pointer_.position};
    pointer_.released = wasHeld;
  }
  pointerSeenHeld_ = pointer_.held;

  FrameContext frame{dt, &pointer_, &drawList_};
  // 1. Input: UI controls take their clicks.
  RunSystems(FrameStep::Input, frame);

  // 2. Work handed over from other threads, in arrival order.
  {
    std::lock_guard lock(postMutex_);
    // The lock covers just the swap, so posted work may itself call Post without deadlock; what it
    // adds runs next frame.
    running_.swap(posted_);
  }
  for (auto& w : running_) Guarded(nullptr, "posted work", w);
  running_.clear();

  // 3. Starts.
  RunStarts();
  // 4. Physics and trigger notifications.
  RunSystems(FrameStep::Physics, frame);
  // 5. Per-frame steps.
  RunUpdates();
  // 6. Routines.
  routines_->Step();
  // 7. Tweens.
  RunSystems(FrameStep::Tweens, frame);
  // 8. Animation.
  RunSystems(FrameStep::Animation, frame);
  // 9. Interface pass and drawing.
  RunInterface();
  const ScreenSize screen = platform_->GetScreenSize();
  // A capture asked for by then is taken from this frame's list.
  frame.draw = drawing_ || platform_->CapturePending();
  drawList_ = DrawList{};
  drawList_.width = screen.width;
  drawList_.height = screen.height;
  RunSystems(FrameStep::Draw, frame);
  // The advertisements' own events and cards; what they raise is taken at the next step 2.
  platform_->Ads().Frame(time_, frame.draw ? &drawList_ : nullptr);
  if (frame.draw) platform_->GetRenderer().Render(drawList_);
  // 10. End of frame: captures, then the destroyed objects go.
  platform_->EndFrame(drawList_);
  for (const std::string& line : platform_->GetRenderer().TakeProblems()) LogError(line);
  std::vector<Ref<SceneObject>> queue;
  // Emptied first, so that objects not yet due can be put back without being visited again in this
  // loop.
  queue.swap(destroyQueue_);
  for (auto& r : queue) {
    SceneObject* o = r.Get();
    if (!o) continue;
    if (o->pendingDestroy_ || (o->destroyAt_ >= 0 && time_ + kTimeSlack >= o->destroyAt_))
      KillSubtree(o);
    else
      destroyQueue_.push_back(r);
  }
  std::vector<Ref<SceneBehaviour>> behaviours;
  behaviours.swap(behaviourDestroyQueue_);
  for (auto& r : behaviours) {
    if (SceneBehaviour* b = r.Get()) {
      routines_->StopAll(*b);
      b->MarkDead();
      garbage_ = true;
    }
  }
  CollectGarbage();
}

void Scene::RunStarts() {
  std::vector<Ref<SceneBehaviour>> queue;
  // Starts queued by an OnStart land in the fresh queue and run next frame.
  queue.swap(startQueue_);
  for (auto& r : queue) {
    SceneBehaviour* b = r.Get();
    if (!b) continue;
    b->pendingStart_ = false;
    if (b->started_ || !b->IsActiveAndEnabled()) continue;
    b->started_ = true;
    Guarded(b, "OnStart", [&] { b->OnStart(); });
  }
}

void Scene::RunUpdates() {
  // The count is fixed and access is by index, because OnUpdate may attach behaviours and grow the
  // list.
  const size_t n = updating_.size();
  for (size_t i = 0; i < n; ++i) {
    SceneBehaviour* b = updating_[i];
    if (!b->IsAlive() || !b->started_ || !b->enabled_ || !b->object_->activeInHierarchy_) continue;
    Guarded(b, "OnUpdate", [&] { b->OnUpdate(); });
  }
}

void Scene::RunInterface() {
  const size_t n = interfacing_.size();
  for (size_t i = 0; i < n; ++i) {
    SceneBehaviour* b = interfacing_[i];
    if (!b->IsAlive() || !b->started_ || !b->enabled_ || !b->object_->activeInHierarchy_) continue;
    Guarded(b, "OnInterface", [&] { b->OnInterface(); });
  }
}

void Scene::CollectGarbage() {
  if (!garbage_) return;
  garbage_ = false;
  const auto dead = [](SceneBehaviour* b) { return !b->IsAlive(); };
  // These lists hold raw pointers, so the dead must leave them before their memory is released
  // below.
  std::erase_if(updating_, dead);
  std::erase_if(interfacing_, dead);
  // Routine entries are counted by owner address; purging first keeps a new behaviour at a reused
  // address from inheriting an old count.
  routines_->Purge();
  std::erase_if(objects_, [](const std::unique_ptr<SceneObject>& o) { return !o->IsAlive(); });
  // Behaviours taken off live objects; everything else holds them through Refs.
  for (const auto& o : objects_)
    std::erase_if(o->behaviours_,
                  [](const std::unique_ptr<SceneBehaviour>& b) { return !b->IsAlive(); });
}

}  // namespace hk
