#pragma once
// Colliders. A collider belongs to the nearest active Rigidbody2D on its own
// object or an ancestor; without one it sits on a static body of its own at
// its object's pose. Its fixtures are placed from the collider object's
// transform relative to the body's object: scale, rotation and the yaw180
// mirror all apply. Plain field edits (size, radius, points, offset,
// isTrigger, friction...) are picked up at the next physics step (queries:
// see physics2d.hpp).
// Bad geometry (zero or negative sizes, NaN, fewer than 3 distinct points)
// logs an error naming the object and creates no fixture.
#include <vector>

#include "engine/core/object.hpp"

class b2Fixture;
class b2Body;

namespace eng {

class Rigidbody2D;
class PhysicsSystem;
class CompositeCollider2D;
struct ContactFilter2D;

// Axis-aligned bounds in world units.
struct Bounds2D {
  Vec2 min, max;
  Vec2 center() const { return (min + max) * 0.5f; }
  Vec2 size() const { return max - min; }
  Vec2 extents() const { return size() * 0.5f; }
  bool Contains(Vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
  bool Intersects(const Bounds2D& o) const {
    return min.x <= o.max.x && max.x >= o.min.x && min.y <= o.max.y && max.y >= o.min.y;
  }
};

// One convex piece of collider geometry in a body's frame.
struct ColliderPiece {
  bool circle = false;
  Vec2 center;                // circle centre
  float radius = 0;           // circle radius, or the rounding of a polygon
  std::vector<Vec2> points;   // polygon, convex, at most 8
};

class Collider2D : public Component {
  RB_COMPONENT(Collider2D, Component)
 public:
  static void Describe(TypeInfo& t);

  bool isTrigger = false;
  Vec2 offset;
  float friction = 0.4f;
  float bounciness = 0;
  float density = 1;

  // The body this collider's fixtures are on; null for a collider without a
  // Rigidbody2D (static) and while inactive.
  Rigidbody2D* attachedRigidbody() const;
  // World bounds of the fixtures (empty at the object's position when there are none).
  Bounds2D bounds() const;
  bool OverlapPoint(Vec2 worldPoint) const;
  // Colliders overlapping this one (not itself), oldest first; returns the count.
  int OverlapCollider(const ContactFilter2D& filter, std::vector<Collider2D*>& results) const;
  int OverlapCollider(std::vector<Collider2D*>& results) const;
  // Touching now (a contact that began and has not ended).
  bool IsTouching(const Collider2D* other) const;
  bool IsTouchingLayers(LayerMask mask = LayerMask::All()) const;
  // Fixtures currently created for this collider (empty when used by a composite).
  const std::vector<b2Fixture*>& fixtures() const { return fixtures_; }
  // Creation order, for stable query results.
  uint64_t colliderId() const { return id_; }

  // The geometry in the frame given by `toBody` (collider object's local -> body local).
  // Returns false (after logging) when the settings are degenerate.
  virtual bool BuildPieces(const Transform::Affine& toBody, std::vector<ColliderPiece>& out) const = 0;
  // Shape settings, compared to notice edits.
  virtual void ShapeKey(std::vector<float>& key) const = 0;
  // Part of a CompositeCollider2D (box and polygon colliders only).
  virtual bool UsesComposite() const { return false; }

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void OnParentChanged() override;
  void OnHierarchyComponentsChanged() override;

 protected:
  Collider2D();

 private:
  friend class PhysicsSystem;
  friend class CompositeCollider2D;
  friend class Rigidbody2D;
  uint64_t id_ = 0;
  PhysicsSystem* system_ = nullptr;
  // A negative Box2D group shared by colliders that never touch one another
  // (a character's limbs); 0 for none. Filtered inside the step without a lookup.
  int16_t group_ = 0;
  bool mayHaveIgnoredPairs_ = false;  // set once it takes part in an IgnoreCollision pair
  // Known that no behaviour on it or its body wants Stay (bit 1 collisions,
  // bit 2 triggers), valid while both serials are unchanged.
  unsigned char noStayKnown_ = 0;
  uint64_t noStayComponents_ = 0, noStayPhysics_ = 0;
  std::vector<b2Fixture*> fixtures_;
  b2Body* ownBody_ = nullptr;         // the static body of a collider without a Rigidbody2D
  b2Body* attachedBody_ = nullptr;    // the body the fixtures are on
  Rigidbody2D* rigidbody_ = nullptr;  // owner of attachedBody_ when not static
  CompositeCollider2D* composite_ = nullptr;  // when used by one
  std::vector<float> builtKey_;
  bool registered_ = false;
  bool dirty_ = true;
  bool isComposite_ = false;
  uint64_t lastStamp_ = 0;
  // What the last full look at this collider saw; equal now = nothing to do.
  bool synced_ = false;
  bool rawTrigger_ = false;
  uint64_t keyStamp_ = 0;
  std::vector<float> rawKey_;
  bool membersChanged_ = true;  // of a composite: a member changed, joined or left
  struct Material {
    bool isTrigger = false;
    float friction = 0, bounciness = 0, density = 0;
  } appliedMaterial_;
};

class BoxCollider2D : public Collider2D {
  RB_COMPONENT(BoxCollider2D, Collider2D)
 public:
  static void Describe(TypeInfo& t);
  Vec2 size{1, 1};
  float edgeRadius = 0;  // rounds the corners, growing the box outwards
  bool usedByComposite = false;
  bool BuildPieces(const Transform::Affine& toBody, std::vector<ColliderPiece>& out) const override;
  void ShapeKey(std::vector<float>& key) const override;
  bool UsesComposite() const override { return usedByComposite; }
};

class CircleCollider2D : public Collider2D {
  RB_COMPONENT(CircleCollider2D, Collider2D)
 public:
  static void Describe(TypeInfo& t);
  float radius = 0.5f;  // scaled by the larger axis of the object's scale
  bool BuildPieces(const Transform::Affine& toBody, std::vector<ColliderPiece>& out) const override;
  void ShapeKey(std::vector<float>& key) const override;
};

enum class CapsuleDirection2D { Vertical, Horizontal };
template <>
struct EnumNames<CapsuleDirection2D> {
  static const std::vector<std::pair<const char*, CapsuleDirection2D>>& Table() {
    static const std::vector<std::pair<const char*, CapsuleDirection2D>> t{
        {"Vertical", CapsuleDirection2D::Vertical}, {"Horizontal", CapsuleDirection2D::Horizontal}};
    return t;
  }
};

// A box with round ends: a box plus two circles (a circle when the size is
// not longer than it is wide).
class CapsuleCollider2D : public Collider2D {
  RB_COMPONENT(CapsuleCollider2D, Collider2D)
 public:
  static void Describe(TypeInfo& t);
  Vec2 size{0.5f, 1};
  CapsuleDirection2D direction = CapsuleDirection2D::Vertical;
  bool BuildPieces(const Transform::Affine& toBody, std::vector<ColliderPiece>& out) const override;
  void ShapeKey(std::vector<float>& key) const override;
};

// One outline in the object's local space. Concave outlines or outlines with
// more than 8 points are split into convex pieces of at most 8 points.
class PolygonCollider2D : public Collider2D {
  RB_COMPONENT(PolygonCollider2D, Collider2D)
 public:
  static void Describe(TypeInfo& t);
  std::vector<Vec2> points{{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
  bool usedByComposite = false;
  void SetPath(std::vector<Vec2> pts) { points = std::move(pts); }
  bool BuildPieces(const Transform::Affine& toBody, std::vector<ColliderPiece>& out) const override;
  void ShapeKey(std::vector<float>& key) const override;
  bool UsesComposite() const override { return usedByComposite; }
};

// One collider made of the geometry of the box and polygon colliders on this
// object and its descendants that have usedByComposite set (a descendant
// with its own CompositeCollider2D takes its own subtree). Those colliders
// then make no fixtures of their own; queries and contacts report the
// composite, on the composite's object layer, with the composite's
// material. Boxes of one size lying on one lattice along the composite's
// axes (the blocks of a construction) are merged into rectangles of whole
// cells, so any grid shape, holes and one-cell bridges included, becomes a
// few plain boxes; other members keep their own pieces. `offset` moves the
// whole geometry. Rebuilt whenever a member changes, joins or leaves.
class CompositeCollider2D : public Collider2D {
  RB_COMPONENT(CompositeCollider2D, Collider2D)
 public:
  CompositeCollider2D() { isComposite_ = true; }
  static void Describe(TypeInfo& t);
  // The member colliders, oldest first.
  std::vector<Collider2D*> Members() const;
  // Asks for a rebuild before the next physics step or query.
  void GenerateGeometry();
  bool BuildPieces(const Transform::Affine& toBody, std::vector<ColliderPiece>& out) const override;
  void ShapeKey(std::vector<float>& key) const override;
};

}  // namespace eng
