#pragma once
// The World's 2D physics: one Box2D world, stepped from the World's fixed
// steps. Components find it through PhysicsSystem::Of(world), which installs
// it on first use, so a world with physics components always has one.
//
// One FixedStep(dt):
//   1. Sync: bodies/fixtures/joints that changed are rebuilt, objects moved by
//      code (Transform::codeStamp) push their pose into their bodies,
//      pending MovePosition/MoveRotation become velocities for this step.
//   2. b2World::Step(dt, 8, 3). Contact begin/end are only buffered.
//   3. Poses of awake dynamic and kinematic bodies are written back, parents
//      before children.
//   4. Buffered contact and trigger messages go to the Behaviours of the
//      collider's object and of its rigidbody's object: Enter, then Stay for
//      pairs that were touching before the step and still are (while one of
//      the two bodies is awake), then Exit.
//      Enter and Exit come once per collider pair, however many fixtures
//      touch. Disabled Behaviours are told too (they may want to wake up on
//      a hit). A contact ended by disabling or destroying a collider is
//      reported at once, while both colliders still exist; the side being
//      destroyed is not told.
//   5. Joints past their break force or torque are broken.
// Nothing structural ever happens inside a Box2D callback.
#include <map>
#include <memory>
#include <set>
#include <unordered_map>
#include <vector>

#include "engine/core/segment_query.hpp"
#include "engine/core/world.hpp"
#include "engine/physics/collider2d.hpp"
#include "engine/physics/joints2d.hpp"
#include "engine/physics/physics2d.hpp"
#include "engine/physics/rigidbody2d.hpp"

class b2World;
class b2Body;
class b2Fixture;
class b2Contact;

namespace eng {

class PhysicsSystem : public System, public SegmentQuery {
 public:
  explicit PhysicsSystem(World& world);
  ~PhysicsSystem() override;

  // The world's physics, created and registered on first use.
  static PhysicsSystem& Install(World& world);
  static PhysicsSystem& Of(World& world) { return Install(world); }
  static PhysicsSystem* Find(World& world);

  void FixedStep(World&, float dt) override;
  void OnObjectDestroyed(World&, Object&) override;
  void OnSceneUnloaded(World&) override;
  // Particles' line test (see segment_query.hpp).
  bool CastSegment(Vec2 from, Vec2 to, LayerMask mask, SegmentHit& hit) override;

  b2World& b2() { return *b2_; }
  b2Body* groundBody() const { return ground_; }
  World& world() const { return world_; }

  Vec2 gravity() const;
  void SetGravity(Vec2 g);
  bool queriesHitTriggers = true;
  bool queriesStartInColliders = true;
  int velocityIterations = 8;
  int positionIterations = 3;
  // Steps taken so far.
  uint64_t stepCount() const { return steps_; }
  // Wall time of the last b2World::Step alone (instrumentation, never game logic).
  double lastBox2dStepMs = 0;

  // Layer collision matrix: bit l2 of row l1 set = layers collide.
  bool LayersCollide(int l1, int l2) const { return (layerMatrix_[l1 & 31] >> (l2 & 31)) & 1u; }
  void IgnoreLayerCollision(int l1, int l2, bool ignore);
  LayerMask LayerCollisionMask(int layer) const { return {layerMatrix_[layer & 31]}; }
  void SetLayerCollisionMask(int layer, LayerMask mask);
  void IgnoreCollision(Collider2D* a, Collider2D* b, bool ignore);
  void IgnoreCollisionsWithin(const std::vector<Collider2D*>& colliders);
  bool IsIgnored(const Collider2D* a, const Collider2D* b) const;
  // The contact filter's decision for two fixtures.
  bool ShouldCollide(b2Fixture* a, b2Fixture* b) const;

  // Everything that changed since the last call is pushed into Box2D.
  // Never call it while Box2D is stepping. Cheap when little changed: a
  // collider's geometry is only looked at again when its transform was
  // changed by code, its shape settings differ from the last build, or it
  // was marked (added, enabled, re-parented, layer, body added or removed).
  // The settings of colliders and joints on sleeping bodies are compared in
  // turns, one in eight each time, so a plain field edit there lands within
  // eight steps (moves by code and setters land at once).
  void Sync();
  // What queries call first: a Sync, skipped when no transform was changed
  // by code and no physics component was added, removed, enabled, disabled,
  // re-parented or changed through a setter since the last one. Plain field
  // edits (a collider's size, a body's drag...) therefore reach queries at
  // the next step, or at once after Physics2D::SyncTransforms(). When only
  // transforms were moved by code (the camera, a tween, a dragged body),
  // only bodies and colliders whose transforms moved are brought up to date.
  void SyncForQuery();
  bool Locked() const;
  // Gives a body its own mass now if a change (a new body type, constraints,
  // colliders) left Box2D's mass from density in place until the next step:
  // forces and impulses must meet the mass the body is meant to have.
  void ApplyPendingMass(Rigidbody2D* rb);

  // Touching collider pairs (by creation id), for IsTouching.
  bool Touching(const Collider2D* a, const Collider2D* b) const;
  void TouchingOf(const Collider2D* c, std::vector<Collider2D*>& out) const;

  // Registration, called by the components.
  void AddBody(Rigidbody2D* rb);
  void RemoveBody(Rigidbody2D* rb);
  void AddCollider(Collider2D* c);
  void RemoveCollider(Collider2D* c);
  void AddJoint(Joint2D* j);
  void RemoveJoint(Joint2D* j);
  // Colliders of this object and its descendants need to find their body again.
  void ReattachSubtree(Object& o);
  void MarkDirty(Collider2D* c);
  void MarkDirty(Joint2D* j);
  void MarkDirty(Rigidbody2D* rb);
  // Box2D destroyed these as a side effect (a body went away).
  void ForgetJoint(b2Joint* j);

  // Shared with the queries.
  static Collider2D* ColliderOf(const b2Fixture* f);
  uint64_t NextColliderId() { return ++colliderSerial_; }
  const std::vector<Collider2D*>& colliders() const { return colliders_; }

  // What the solver carried out of the last step for each touching contact
  // (Box2D's warm starting). A saved scene hands it back so its first step
  // after a load starts from the same impulses as the original's would.
  struct ContactImpulses {
    Collider2D* a = nullptr;
    Collider2D* b = nullptr;
    int fixtureA = 0, fixtureB = 0;  // index in the collider's fixtures
    int childA = 0, childB = 0;      // chain segment
    struct Point {
      uint32_t key = 0;  // Box2D's contact feature id
      float normal = 0, tangent = 0;
    };
    std::vector<Point> points;
  };
  std::vector<ContactImpulses> TouchingContactImpulses() const;
  // Given to the contacts of the next step that match (same fixtures, same
  // order, same features); the rest start from zero as new contacts do.
  void SeedContactImpulses(std::vector<ContactImpulses> seeds) { seeds_ = std::move(seeds); }
  void OnPreSolve(b2Contact* c);

  // Buffered by the Box2D listener during a step.
  struct ContactEvent {
    bool begin = true;
    bool sensor = false;
    uint64_t idA = 0, idB = 0;
    Ref<Collider2D> a, b;
    std::vector<ContactPoint2D> points;  // normal from A to B
    Vec2 velA, velB;                     // point velocities at the first point
  };
  void OnContact(b2Contact* c, bool begin);

 private:
  std::vector<ContactImpulses> seeds_;
  std::map<std::tuple<const b2Fixture*, const b2Fixture*, int, int>, const ContactImpulses*> seedMap_;
  struct Pair {
    uint64_t lo = 0, hi = 0;
    auto operator<=>(const Pair&) const = default;
  };
  struct PairState {
    int fixtures = 0;  // touching fixture pairs
    bool sensor = false;
    Ref<Collider2D> a, b;  // a has the lower id
    std::set<b2Contact*> contacts;
    uint64_t begunInStep = 0;  // stepSerial_ when it began: no Stay in that step
  };
  static Pair MakePair(uint64_t x, uint64_t y) { return x < y ? Pair{x, y} : Pair{y, x}; }

  void SyncBody(Rigidbody2D* rb);
  void SyncWorld(bool movesOnly);
  void CreateBody(Rigidbody2D* rb);
  void DestroyBody(Rigidbody2D* rb);
  void ApplyBodySettings(Rigidbody2D* rb);
  void ApplyMass(Rigidbody2D* rb);
  void ApplyConstraints(Rigidbody2D* rb);
  void AttachCollider(Collider2D* c);
  void DetachCollider(Collider2D* c);
  bool ColliderKey(Collider2D* c, std::vector<float>& key, Rigidbody2D*& rb, CompositeCollider2D*& comp,
                   Transform::Affine& toBody);
  void BuildFixtures(Collider2D* c, b2Body* body, const Transform::Affine& toBody);
  void ApplyMaterial(Collider2D* c);
  void SyncJoint(Joint2D* j, bool restingTurn = true);
  void DestroyJoint(Joint2D* j);
  void PreStep(float dt);
  void PostStep(float dt);
  void WriteBack();
  void Dispatch(bool withStays);
  bool WantsStayCached(Collider2D& c, bool trigger);
  void BreakJoints(float dt);
  void RefilterAll();
  void Refilter(Collider2D* c);
  void SendCollision(Collider2D* self, Collider2D* other, const ContactEvent* ev, int kind, const PairState* ps);
  void SendTrigger(Collider2D* self, Collider2D* other, int kind);
  void PurgeCollider(Collider2D* c);
  void SyncCollider(Collider2D* c, bool compositePass, bool restingTurn = true);
  void Changed() { ++changeSerial_; }
  void DissolveGroup(int16_t group);

  World& world_;
  std::unique_ptr<b2World> b2_;
  b2Body* ground_ = nullptr;
  struct Listener;
  std::unique_ptr<Listener> listener_;
  uint32_t layerMatrix_[32];
  std::set<Pair> ignored_;
  std::set<Pair> ignoredByHi_;  // the same pairs as {hi, lo}, so a collider's pairs are found without a scan
  std::vector<Rigidbody2D*> bodies_;
  std::vector<Collider2D*> colliders_;
  std::vector<Joint2D*> joints_;
  std::vector<ContactEvent> events_;
  std::map<Pair, PairState> pairs_;
  uint64_t stepSerial_ = 1;
  static constexpr uint64_t kRestingTurns = 8;
  uint64_t syncSerial_ = 0;
  uint64_t colliderSerial_ = 0;
  int16_t lastGroup_ = 0;  // groups are handed out downward from -1
  uint64_t steps_ = 0;
  // Change tracking (see SyncForQuery).
  uint64_t changeSerial_ = 1, syncedSerial_ = 0, syncedStamp_ = 0;
  // Bumped when bodies come and go: joints find their own body again.
  uint64_t bodySerial_ = 1;
  // Bumped when the write-back order (bodies, their depths) may change.
  uint64_t orderSerial_ = 1, builtOrderSerial_ = 0;
  std::vector<Rigidbody2D*> writeOrder_;
  std::vector<float> key_, rawKey_;  // scratch
  bool syncing_ = false;
};

}  // namespace eng
