#pragma once
// 2D physics: hit boxes in the view plane, their trigger overlaps and the pointer pick.
// Depth plays no part.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Math.hpp"
#include "engine/scene/Ref.hpp"
#include "engine/scene/SceneBehaviour.hpp"
#include "engine/scene/Scene.hpp"

namespace hk {

class Scene;
class SceneObject;
struct Ray;

// The 2D box collider of an object: size, centred at offset, in the object's local space,
// carried into the world by the object's transform (so rotated, scaled, even sheared by a
// rotated child of a non-uniformly scaled parent). A trigger reports its overlaps to the
// behaviours of both objects.
class HitBox : public SceneBehaviour {
  HK_BEHAVIOUR(HitBox, SceneBehaviour)

 public:
  static void Describe(ClassBuilder<HitBox>& c) {
    c.Doc("A 2D box collider; a trigger reports overlaps")
        .AuthoredKey("hitBox")
        .Field("size", &HitBox::size)
        .Field("offset", &HitBox::offset)
        .Field("trigger", &HitBox::trigger);
  }
  Vec2 size{1, 1};
  Vec2 offset{};
  bool trigger = false;

 protected:
  void OnAttached() override;

 private:
  friend class Physics2D;
  std::uint32_t physicsId_ = 0;  // registration order; 0 until registered
};

struct RayHit {
  HitBox* box = nullptr;
  SceneObject* object = nullptr;
  explicit operator bool() const { return box != nullptr; }
};

// A box takes part while it is enabled and its object is alive and active in the hierarchy.
// Two boxes on the same object never pair.
class Physics2D : public SceneSystem {
 public:
  // World units. Boxes that interpenetrate by no more than this along some separating axis
  // only touch and do not overlap; a point no further than this outside a box is on it.
  static constexpr float kTolerance = 1e-4f;

  explicit Physics2D(Scene& scene) : scene_(scene) {}
  static Physics2D& Of(Scene& scene) { return scene.System<Physics2D>(); }
  Physics2D(const Physics2D&) = delete;
  Physics2D& operator=(const Physics2D&) = delete;

  void Register(HitBox& box);

  // Step 4: boxes take their objects' current placement; then every trigger pair that ended
  // since the last step is reported (exit), then every new one (enter), each list by the
  // boxes' registration order. For a pair (a, b) a's behaviours hear of b first, then b's of
  // a. A destroyed partner is passed as a dead stand-in with its object's name and tag.
  void Step();
  void RunStep(FrameStep step, FrameContext&) override {
    if (step == FrameStep::Physics) Step();
  }

  // The participating box drawn on top at a world point (edges included), by the drawing
  // order of UiSystem: a box inside a canvas above every world box, canvases by sortOrder
  // and then scene order; in the world the highest SpriteView order on its object, then the
  // later in scene order; inside a canvas the later in scene order, as it draws; on one
  // object the later registered. Placement is read at the call, not at the last Step.
  RayHit Raycast(Vec2 worldPoint) const;
  // Picks where the ray's line crosses the world plane z = 0 (the origin's x, y for the
  // camera's rays, which run along the view axis).
  RayHit GetRayIntersection(const Ray& ray) const;

 private:
  struct Entry {
    Ref<HitBox> box;
    std::uint32_t id = 0;
    bool gone = false;  // dead at the start of a Step; dropped at its end
    // Last seen while in a pair, to stand in for the box once it is destroyed.
    std::string name, tag;
    Vec2 size{1, 1}, offset{};
    bool trigger = false;
  };
  // A box's world shape: centre c and half edges e1, e2 (a parallelogram); n1 is the unit
  // normal of the sides at +-e1 and r1 the half width along it, likewise n2, r2.
  struct Shape {
    HitBox* box = nullptr;
    std::uint32_t id = 0;
    std::size_t entry = 0;
    bool trigger = false;
    Vec2 c, e1, e2, n1, n2;
    float r1 = 0, r2 = 0, bound = 0;
  };
  struct Pair {
    std::uint32_t a = 0, b = 0;  // ids, a < b
  };

  static bool Participates(const HitBox& box);
  static bool MakeShape(HitBox& box, Shape& out);
  static bool Overlap(const Shape& a, const Shape& b);
  static bool Contains(const Shape& s, Vec2 p);
  const Entry* FindEntry(std::uint32_t id) const;
  void Notify(std::uint32_t selfId, std::uint32_t otherId, bool enter);

  Scene& scene_;
  std::uint32_t nextId_ = 0;
  std::vector<Entry> entries_;  // registration order
  std::vector<Pair> pairs_;     // as of the last Step, sorted
  // Per-Step scratch, kept for its capacity.
  std::vector<Shape> shapes_;
  std::vector<Pair> current_, ended_, begun_;
};

}  // namespace hk
