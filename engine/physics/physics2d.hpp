#pragma once
// Physics queries and world settings, all on World::Current()'s physics.
//
// Every query takes a layer mask (a collider's layer is its object's
// layer); triggers answer only while queriesHitTriggers is set; colliders on
// inactive objects or disabled colliders never answer.
//
// Result order (stable across runs):
//   - casts (Raycast/Linecast/CircleCast and their All forms): by distance,
//     ties by collider creation order; the single forms return the nearest.
//   - overlaps (OverlapPoint/Circle/Box/Collider): oldest collider first.
//   - GetRayIntersection(All): the view is orthographic from the side, so a
//     camera ray picks the colliders under its x, y; they come ordered by the
//     collider object's z (nearest the ray origin first, i.e. lowest z for a
//     ray along +z), then by creation order.
// A ray or cast that starts inside a collider hits it at distance 0 with the
// normal against the direction (queriesStartInColliders, default true).
//
// What queries see: every transform moved by code and every physics
// component added, removed, enabled, disabled, re-parented or changed
// through a setter is pushed into the world before a query answers. Plain
// field edits (a collider's size or offset, a body's type or drag...) are
// picked up at the next step, or at once after SyncTransforms(); checking
// every collider's settings before every query would cost each ray a scan
// of the whole scene.
#include <functional>
#include <limits>
#include <vector>

#include "engine/core/object.hpp"
#include "engine/core/world.hpp"

namespace eng {

class Collider2D;
class Rigidbody2D;

struct RaycastHit2D {
  Collider2D* collider = nullptr;
  Rigidbody2D* rigidbody = nullptr;  // null for colliders without a body
  Transform* transform = nullptr;    // the collider's (the rigidbody's when there is one, as in the engine it mimics)
  Vec2 point;
  Vec2 normal;
  Vec2 centroid;                     // circle casts: the circle's centre at the hit
  float distance = 0;
  float fraction = 0;
  explicit operator bool() const { return collider != nullptr; }
};

struct ContactPoint2D {
  Vec2 point;
  Vec2 normal;       // from the other collider toward this one
  float separation = 0;
  float normalImpulse = 0;
};

// What a Behaviour is told about a contact. As in the engine it mimics,
// `collider`/`rigidbody`/`gameObject` are the OTHER side, `otherCollider`
// and `otherRigidbody` are the receiver's own.
struct Collision2D {
  Collider2D* collider = nullptr;
  Collider2D* otherCollider = nullptr;
  Rigidbody2D* rigidbody = nullptr;
  Rigidbody2D* otherRigidbody = nullptr;
  Object* gameObject = nullptr;
  Transform* transform = nullptr;
  std::vector<ContactPoint2D> contacts;
  // Velocity of the other side minus the receiver's, at the first contact
  // point when the contact began (the impact); current values for stay.
  Vec2 relativeVelocity;
  int contactCount() const { return static_cast<int>(contacts.size()); }
  ContactPoint2D GetContact(int i) const { return contacts.at(static_cast<size_t>(i)); }
};

// Filters for OverlapCollider. Default: no layer filter, triggers left out.
struct ContactFilter2D {
  bool useTriggers = false;
  bool useLayerMask = false;
  LayerMask layerMask = LayerMask::All();
  static ContactFilter2D NoFilter() { return {true, false, LayerMask::All()}; }
  ContactFilter2D& SetLayerMask(LayerMask m) { useLayerMask = true; layerMask = m; return *this; }
  bool Accepts(const Collider2D& c) const;
};

class Physics2D {
 public:
  static constexpr float kInfinity = std::numeric_limits<float>::infinity();
  // The default ray-cast layers: all but "Ignore Raycast".
  static constexpr LayerMask DefaultRaycastLayers = {~(1u << 2)};
  static constexpr LayerMask AllLayers = {0xffffffffu};

  static Vec2 gravity();
  static void SetGravity(Vec2 g);
  static bool queriesHitTriggers();
  static void SetQueriesHitTriggers(bool on);
  static bool queriesStartInColliders();
  static void SetQueriesStartInColliders(bool on);

  // Every cast takes an optional `accept`: colliders it turns down are not
  // seen at all, as if absent (a gun's bullets look past the gun and its
  // holder). Unlike queriesStartInColliders it is per query, so one cast
  // never changes what another sees.
  using Filter = std::function<bool(const Collider2D*)>;
  static RaycastHit2D Raycast(Vec2 origin, Vec2 direction, float distance = kInfinity,
                              LayerMask mask = DefaultRaycastLayers, const Filter& accept = {});
  static std::vector<RaycastHit2D> RaycastAll(Vec2 origin, Vec2 direction, float distance = kInfinity,
                                              LayerMask mask = DefaultRaycastLayers, const Filter& accept = {});
  static RaycastHit2D Linecast(Vec2 start, Vec2 end, LayerMask mask = DefaultRaycastLayers,
                               const Filter& accept = {});
  static std::vector<RaycastHit2D> LinecastAll(Vec2 start, Vec2 end, LayerMask mask = DefaultRaycastLayers,
                                               const Filter& accept = {});
  // Zero distance (or zero direction) tests the circle at the origin.
  static RaycastHit2D CircleCast(Vec2 origin, float radius, Vec2 direction, float distance = kInfinity,
                                 LayerMask mask = DefaultRaycastLayers, const Filter& accept = {});
  static std::vector<RaycastHit2D> CircleCastAll(Vec2 origin, float radius, Vec2 direction,
                                                 float distance = kInfinity, LayerMask mask = DefaultRaycastLayers,
                                                 const Filter& accept = {});

  static Collider2D* OverlapPoint(Vec2 point, LayerMask mask = AllLayers);
  static std::vector<Collider2D*> OverlapPointAll(Vec2 point, LayerMask mask = AllLayers);
  static Collider2D* OverlapCircle(Vec2 center, float radius, LayerMask mask = AllLayers);
  static std::vector<Collider2D*> OverlapCircleAll(Vec2 center, float radius, LayerMask mask = AllLayers);
  // Some collider overlapping the circle that `accept` takes, or null: the
  // search stops at the first one, in no particular order, and builds no list.
  // For yes/no probes run every frame (a character feeling for the ground).
  static Collider2D* OverlapCircleAny(Vec2 center, float radius, LayerMask mask,
                                      const std::function<bool(const Collider2D*)>& accept);
  // size is the full width and height; angle in degrees.
  static Collider2D* OverlapBox(Vec2 center, Vec2 size, float angle, LayerMask mask = AllLayers);
  static std::vector<Collider2D*> OverlapBoxAll(Vec2 center, Vec2 size, float angle, LayerMask mask = AllLayers);
  static int OverlapCollider(const Collider2D* collider, const ContactFilter2D& filter, std::vector<Collider2D*>& results);

  static RaycastHit2D GetRayIntersection(const Ray& ray, float distance = kInfinity, LayerMask mask = DefaultRaycastLayers);
  static std::vector<RaycastHit2D> GetRayIntersectionAll(const Ray& ray, float distance = kInfinity,
                                                         LayerMask mask = DefaultRaycastLayers);

  // Pairs that never collide; changing a pair re-filters contacts already there.
  static void IgnoreCollision(Collider2D* a, Collider2D* b, bool ignore = true);
  static bool GetIgnoreCollision(const Collider2D* a, const Collider2D* b);
  // Every pair of `colliders` never collides (a character's own limbs). The
  // same as IgnoreCollision on each pair, but kept as one Box2D group, so the
  // step filters them without a lookup; a collider already in such a group
  // gets its pairs one by one instead.
  static void IgnoreCollisionsWithin(const std::vector<Collider2D*>& colliders);
  static void IgnoreLayerCollision(int layer1, int layer2, bool ignore = true);
  static bool GetIgnoreLayerCollision(int layer1, int layer2);
  // The layers that collide with `layer`.
  static LayerMask GetLayerCollisionMask(int layer);
  static void SetLayerCollisionMask(int layer, LayerMask mask);

  // Fixes up bodies and fixtures for every change made since the last step
  // (moves by code, new or edited colliders). Queries do this themselves.
  static void SyncTransforms();
};

}  // namespace eng
