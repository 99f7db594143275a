// Hit boxes, trigger pairs and their notifications, and the pointer pick.
#include "engine/physics/Physics.hpp"

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/scene/Scene.hpp"
#include "engine/view/Camera.hpp"
#include "engine/view/Sprite.hpp"
#include "engine/view/Ui.hpp"

namespace hk {

void HitBox::OnAttached() {
  Physics2D::Of(GetScene()).Register(*this);
}

namespace {

float Dot(Vec2 a, Vec2 b) {
  return a.x * b.x + a.y * b.y;
}
float Cross(Vec2 a, Vec2 b) {
  return a.x * b.y - a.y * b.x;
}
float Length(Vec2 v) {
  return std::sqrt(Dot(v, v));
}
Vec2 Perp(Vec2 v) {
  return {-v.y, v.x};
}

// Half extent of a shape's projection on a unit axis.
float Radius(Vec2 e1, Vec2 e2, Vec2 axis) {
  return std::fabs(Dot(e1, axis)) + std::fabs(Dot(e2, axis));
}

// What a partner is told about a box whose object was destroyed: the real one may already
// be freed. Both are dead, so Refs taken from them are none.
class StandInObject final : public SceneObject {
 public:
  StandInObject(Scene& scene, const std::string& name, const std::string& tag)
      : SceneObject(scene, name) {
    SetTag(tag);
    MarkDead();
  }
};

class StandInBox final : public HitBox {
 public:
  void Bury() { MarkDead(); }
};

}  // namespace

void Physics2D::Register(HitBox& box) {
  if (box.physicsId_ != 0 || !box.IsAlive()) return;
  box.physicsId_ = ++nextId_;
  Entry& e = entries_.emplace_back();
  e.box = Ref<HitBox>(box);
  e.id = box.physicsId_;
}

bool Physics2D::Participates(const HitBox& box) {
  return box.IsAlive() && box.Enabled() && box.Object().IsAlive() &&
         box.Object().ActiveInHierarchy();
}

bool Physics2D::MakeShape(HitBox& box, Shape& out) {
  const Affine2 m = box.Object().LocalToWorld();
  out.box = &box;
  out.id = box.physicsId_;
  out.trigger = box.trigger;
  out.c = m.Apply(box.offset);
  out.e1 = m.ApplyVector({box.size.x * 0.5f, 0});
  out.e2 = m.ApplyVector({0, box.size.y * 0.5f});
  // A box without area (zero size or scale) neither overlaps nor is hit.
  // So does one whose size or placement is not a number.
  if (!(std::fabs(Cross(out.e1, out.e2)) > 1e-12f) || !std::isfinite(out.c.x + out.c.y))
    return false;
  const Vec2 p1 = Perp(out.e2), p2 = Perp(out.e1);
  out.n1 = p1 * (1.0f / Length(p1));
  out.n2 = p2 * (1.0f / Length(p2));
  out.r1 = std::fabs(Dot(out.e1, out.n1));
  out.r2 = std::fabs(Dot(out.e2, out.n2));
  out.bound = Length(out.e1) + Length(out.e2);
  return true;
}

bool Physics2D::Overlap(const Shape& a, const Shape& b) {
  const Vec2 d = b.c - a.c;
  const float reach = a.bound + b.bound;
  if (Dot(d, d) > reach * reach) return false;
  for (const Vec2 axis : {a.n1, a.n2, b.n1, b.n2}) {
    const float ra = Radius(a.e1, a.e2, axis), rb = Radius(b.e1, b.e2, axis);
    if (std::fabs(Dot(d, axis)) >= ra + rb - kTolerance) return false;
  }
  return true;
}

bool Physics2D::Contains(const Shape& s, Vec2 p) {
  const Vec2 d = p - s.c;
  return std::fabs(Dot(d, s.n1)) <= s.r1 + kTolerance &&
         std::fabs(Dot(d, s.n2)) <= s.r2 + kTolerance;
}

const Physics2D::Entry* Physics2D::FindEntry(std::uint32_t id) const {
  auto it = std::lower_bound(entries_.begin(), entries_.end(), id,
                             [](const Entry& e, std::uint32_t v) { return e.id < v; });
  return it != entries_.end() && it->id == id ? &*it : nullptr;
}

void Physics2D::Step() {
  bool anyGone = false;
  shapes_.clear();
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    Entry& e = entries_[i];
    HitBox* box = e.box.Get();
    if (!box) {
      e.gone = true;
      anyGone = true;
      continue;
    }
    Shape s;
    if (!Participates(*box) || !MakeShape(*box, s)) continue;
    s.entry = i;
    shapes_.push_back(s);
  }

  // Shapes are in registration order, so the pairs come out sorted.
  current_.clear();
  for (std::size_t i = 0; i < shapes_.size(); ++i) {
    const Shape& a = shapes_[i];
    for (std::size_t j = i + 1; j < shapes_.size(); ++j) {
      const Shape& b = shapes_[j];
      if (!a.trigger && !b.trigger) continue;
      if (&a.box->Object() == &b.box->Object()) continue;
      if (!Overlap(a, b)) continue;
      current_.push_back({a.id, b.id});
      for (const Shape* s : {&a, &b}) {
        Entry& e = entries_[s->entry];
        e.name = s->box->Object().Name();
        e.tag = s->box->Object().Tag();
        e.size = s->box->size;
        e.offset = s->box->offset;
        e.trigger = s->box->trigger;
      }
    }
  }

  auto less = [](const Pair& x, const Pair& y) { return x.a != y.a ? x.a < y.a : x.b < y.b; };
  ended_.clear();
  begun_.clear();
  std::size_t i = 0, j = 0;
  while (i < pairs_.size() || j < current_.size()) {
    if (j == current_.size() || (i < pairs_.size() && less(pairs_[i], current_[j])))
      ended_.push_back(pairs_[i++]);
    else if (i == pairs_.size() || less(current_[j], pairs_[i]))
      begun_.push_back(current_[j++]);
    else
      ++i, ++j;
  }
  pairs_.swap(current_);

  // Handlers may register boxes (entries_ grows) or change anything else; all of it is
  // seen at the next Step.
  for (const Pair& p : ended_) {
    Notify(p.a, p.b, false);
    Notify(p.b, p.a, false);
  }
  for (const Pair& p : begun_) {
    Notify(p.a, p.b, true);
    Notify(p.b, p.a, true);
  }

  // Entries found dead above are in no pair any more and have had their exits.
  if (anyGone) std::erase_if(entries_, [](const Entry& e) { return e.gone; });
}

void Physics2D::Notify(std::uint32_t selfId, std::uint32_t otherId, bool enter) {
  const Entry* self = FindEntry(selfId);
  const Entry* other = FindEntry(otherId);
  HitBox* box = self ? self->box.Get() : nullptr;
  if (!box || !other) return;
  SceneObject& obj = box->Object();
  if (!obj.IsAlive() || !obj.ActiveInHierarchy()) return;

  HitBox* otherBox = other->box.Get();
  std::optional<StandInObject> standInObject;
  std::optional<StandInBox> standInBox;
  if (!otherBox) {
    standInObject.emplace(scene_, other->name, other->tag);
    standInBox.emplace();
    standInBox->size = other->size;
    standInBox->offset = other->offset;
    standInBox->trigger = other->trigger;
    static_cast<SceneBehaviour&>(*standInBox).object_ = &*standInObject;
    standInBox->Bury();
    otherBox = &*standInBox;
  }
  // self and other may dangle from here on: a handler can register boxes.

  // Behaviours added by a handler hear of the next change, not this one. A destroyed object
  // stays in memory until the end of the frame, so obj remains safe to read.
  const std::string_view what = enter ? "OnTriggerEnter" : "OnTriggerExit";
  const std::size_t n = obj.Behaviours().size();
  for (std::size_t k = 0; k < n && k < obj.Behaviours().size(); ++k) {
    SceneBehaviour* b = obj.Behaviours()[k].get();
    if (!b->IsActiveAndEnabled()) continue;
    scene_.Guarded(b, what, [&] {
      if (enter)
        b->OnTriggerEnter(*otherBox);
      else
        b->OnTriggerExit(*otherBox);
    });
  }
}

RayHit Physics2D::Raycast(Vec2 worldPoint) const {
  std::vector<HitBox*> under;
  for (const Entry& e : entries_) {
    HitBox* box = e.box.Get();
    Shape s;
    if (!box || !Participates(*box) || !MakeShape(*box, s) || !Contains(s, worldPoint)) continue;
    under.push_back(box);
  }
  if (under.empty()) return {};

  HitBox* best = under.front();
  if (under.size() > 1) {
    // The pick goes by the drawing, so that what the player sees on top takes the press.
    std::vector<const SceneObject*> objects;
    objects.reserve(under.size());
    for (const HitBox* box : under) objects.push_back(&box->Object());
    const std::vector<DrawRank> ranks = UiSystem::Of(scene_).DrawRanks(objects);
    // under is in registration order, so on one object the later registered wins.
    std::size_t top = 0;
    for (std::size_t i = 1; i < under.size(); ++i)
      if (ranks[i] >= ranks[top]) top = i;
    best = under[top];
  }
  return {best, &best->Object()};
}

RayHit Physics2D::GetRayIntersection(const Ray& ray) const {
  Vec2 p = ray.origin.xy();
  if (std::fabs(ray.direction.z) > 1e-6f)
    p = p + ray.direction.xy() * (-ray.origin.z / ray.direction.z);
  return Raycast(p);
}

}  // namespace hk
