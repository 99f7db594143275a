// Scene objects: placement, hierarchy, active flags, behaviours.
#include "engine/scene/SceneObject.hpp"

#include <algorithm>

#include "engine/scene/RoutineScheduler.hpp"
#include "engine/scene/Scene.hpp"

namespace hk {

// ----- SceneBehaviour

const ClassInfo& SceneBehaviour::GetClassInfo() const {
  static const ClassInfo info = [] {
    ClassInfo ci;
    ci.name = "SceneBehaviour";
    return ci;
  }();
  return info;
}

SceneBehaviour::~SceneBehaviour() = default;

// Needs object_, which Attach fills in only after the constructor has run, so a behaviour's
// constructor cannot use GetScene, StartRoutine or anything else that goes through the object.
Ref<SceneObject> SceneBehaviour::ObjectRef() const {
  return Ref<SceneObject>(object_);
}
Scene& SceneBehaviour::GetScene() const {
  return object_->GetScene();
}

void SceneBehaviour::SetEnabled(bool on) {
  if (enabled_ == on) return;
  enabled_ = on;
  // A behaviour that was disabled when its object started gets its start when enabled.
  if (on && created_) GetScene().QueueStart(this);
}

// The behaviour's own flag and life are tested before object_ is touched; an enabled, live
// behaviour must already be attached.
bool SceneBehaviour::IsActiveAndEnabled() const {
  return enabled_ && IsAlive() && object_->ActiveInHierarchy();
}

void SceneBehaviour::StartRoutine(Routine routine) {
  GetScene().Routines().Start(*this, std::move(routine));
}

void SceneBehaviour::StopAllRoutines() {
  GetScene().Routines().StopAll(*this);
}

// Works before Attach too: without an object the path is shown as "?".
std::string SceneBehaviour::DebugName() const {
  return std::string(GetClassInfo().name) + " on \"" + (object_ ? object_->Path() : "?") + "\"";
}

// ----- SceneObject

SceneObject::SceneObject(Scene& scene, std::string name) : scene_(&scene), name_(std::move(name)) {}

SceneObject::~SceneObject() = default;

std::string SceneObject::DebugName() const {
  return "object \"" + Path() + "\"";
}

// Builds the path from the leaf upwards: "Leaf", then "Child/Leaf", then "Root/Child/Leaf". Names
// are not escaped, so a "/" inside a name looks like another level.
std::string SceneObject::Path() const {
  std::string p = name_;
  for (const SceneObject* o = parent_; o; o = o->parent_) p = o->name_ + "/" + p;
  return p;
}

void SceneObject::SetActive(bool on) {
  if (!IsAlive()) return;
  const bool changed = activeSelf_ != on;
  activeSelf_ = on;
  // Logs a change of the object's own flag, even when an inactive parent means that nothing
  // changes in the hierarchy.
  if (changed && logActive_) scene_->Events().Emit("active", {{"obj", name_}, {"on", on}});
  RefreshActive(parent_ ? parent_->activeInHierarchy_ : true);
}

void SceneObject::RefreshActive(bool parentActive) {
  // The whole subtree takes its new state before anyone is told, so an OnCreate on the
  // parent already finds its children active.
  std::vector<SceneObject*> changed;
  // Entries come parent first, and all of them took the same new state as this object. The list is
  // empty when this object's state did not change.
  CollectActiveChanges(parentActive, changed);
  const bool now = activeInHierarchy_;
  // The list holds plain pointers, so objects that die in a callback must stay allocated until
  // this loop ends; IsAlive then skips them.
  for (SceneObject* o : changed) {
    // A callback earlier in this walk may have changed it again and told it already.
    if (!o->IsAlive() || o->activeInHierarchy_ != now) continue;
    if (now)
      scene_->ObjectActivated(o);
    else
      scene_->ObjectDeactivated(o);
  }
}

void SceneObject::CollectActiveChanges(bool parentActive, std::vector<SceneObject*>& changed) {
  const bool now = parentActive && activeSelf_ && IsAlive();
  // Children depend on this object only through its state in the hierarchy, so an unchanged state
  // ends the descent. A child switched off by itself thus shields its subtree when the parent is
  // activated.
  if (now == activeInHierarchy_) return;
  activeInHierarchy_ = now;
  changed.push_back(this);
  for (SceneObject* c : children_) c->CollectActiveChanges(now, changed);
}

// Computed anew up the parent chain on each call, so the cost grows with depth. The parent's
// matrix stands on the left: a point is placed by the local values first, then by each ancestor.
Affine2 SceneObject::LocalToWorld() const {
  Affine2 m = Affine2::TRS(localPosition_.xy(), localRotation_, localScale_.xy());
  return parent_ ? parent_->LocalToWorld() * m : m;
}

Vec3 SceneObject::Position() const {
  if (!parent_) return localPosition_;
  const Vec2 p = parent_->LocalToWorld().Apply(localPosition_.xy());
  const Vec3 pp = parent_->Position();
  // Depth lies outside the 2D matrix and is scaled and shifted on its own: parent z 2, parent
  // scale 3 and local z 4 give 14.
  return {p.x, p.y, pp.z + parent_->LossyScale().z * localPosition_.z};
}

void SceneObject::SetPosition(Vec3 world) {
  if (!parent_) {
    localPosition_ = world;
    return;
  }
  const Vec2 p = parent_->WorldToLocal().Apply(world.xy());
  const float pz = parent_->Position().z, sz = parent_->LossyScale().z;
  // Reverses Position: world z 14 under a parent at z 2 with scale 3 gives 4. With a parent scale
  // of 0 the plain offset is stored instead of dividing.
  localPosition_ = {p.x, p.y, sz != 0 ? (world.z - pz) / sz : world.z - pz};
}

// Angles are summed without wrapping, so 350 under 20 reads 370.
float SceneObject::Rotation() const {
  return parent_ ? parent_->Rotation() + localRotation_ : localRotation_;
}

void SceneObject::SetRotation(float worldDegrees) {
  localRotation_ = parent_ ? worldDegrees - parent_->Rotation() : worldDegrees;
}

Vec3 SceneObject::LossyScale() const {
  return parent_ ? parent_->LossyScale().Scaled(localScale_) : localScale_;
}

void SceneObject::SetParent(SceneObject* parent, bool keepWorld) {
  if (parent == parent_ || !IsAlive()) return;
  if (parent && !parent->IsAlive()) {
    scene_->LogError("cannot put " + DebugName() + " under " + parent->DebugName() +
                     ", which was destroyed");
    return;
  }
  // A cycle would make every walk up the parents, such as Path or LocalToWorld, run forever.
  // IsDescendantOf does not count the object itself, hence the separate test.
  if (parent && (parent == this || parent->IsDescendantOf(this))) {
    scene_->LogError("cannot make " + parent->DebugName() + " the parent of its ancestor " +
                     DebugName());
    return;
  }
  // Read before Detach and Adopt, because these values are computed through the old parent.
  const Vec3 worldPos = Position();
  const float worldRot = Rotation();
  const Vec3 worldScale = LossyScale();
  scene_->Detach(this);
  scene_->Adopt(this, parent);
  if (keepWorld) {
    SetPosition(worldPos);
    SetRotation(worldRot);
    const Vec3 ps = parent_ ? parent_->LossyScale() : Vec3{1, 1, 1};
    // A world scale of 6 under a parent scale of 2 becomes 3; on an axis where the parent's scale
    // is 0 the world value is kept as it is.
    auto div = [](float a, float b) { return b != 0 ? a / b : a; };
    localScale_ = {div(worldScale.x, ps.x), div(worldScale.y, ps.y), div(worldScale.z, ps.z)};
  }
  // Comes last so that callbacks run by the activation change find the new parent and the final
  // placement.
  RefreshActive(parent_ ? parent_->activeInHierarchy_ : true);
}

// Empty parts and "." are skipped, and ".." climbs, giving none above a root. Among live children
// of one name the first wins, with no return to a later one if the rest of the path fails.
// Inactive children are found too.
SceneObject* SceneObject::FindChild(std::string_view path) const {
  const SceneObject* cur = this;
  while (!path.empty()) {
    const size_t slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      cur = cur->parent_;
      if (!cur) return nullptr;
      continue;
    }
    const SceneObject* next = nullptr;
    for (const SceneObject* c : cur->children_)
      if (c->IsAlive() && c->name_ == part) {
        next = c;
        break;
      }
    if (!next) return nullptr;
    cur = next;
  }
  return const_cast<SceneObject*>(cur);
}

bool SceneObject::IsDescendantOf(const SceneObject* other) const {
  for (const SceneObject* o = parent_; o; o = o->parent_)
    if (o == other) return true;
  return false;
}

void SceneObject::Attach(std::unique_ptr<SceneBehaviour> behaviour) {
  SceneBehaviour* b = behaviour.get();
  // The back pointer and the list entry are in place before the scene hears of the behaviour, so
  // code run from there can already use Object() and GetBehaviour.
  b->object_ = this;
  behaviours_.push_back(std::move(behaviour));
  scene_->BehaviourAttached(b);
}

int SceneObject::SendMethod(std::string_view method, const MethodArg& arg) {
  int called = 0;
  // Counted up front: behaviours that a called method adds are not called this time.
  const size_t n = behaviours_.size();
  // Goes by index because a called method may add behaviours and reallocate the vector; the second
  // bound covers a list that has shrunk meanwhile.
  for (size_t i = 0; i < n && i < behaviours_.size(); ++i) {
    SceneBehaviour* b = behaviours_[i].get();
    if (!b->IsAlive()) continue;
    const MethodInfo* m = b->GetClassInfo().FindMethod(method);
    if (!m) continue;
    // Counted before the call, so a method that throws still counts as called.
    ++called;
    scene_->Guarded(b, method, [&] { m->invoke(*b, arg); });
  }
  return called;
}

}  // namespace hk
