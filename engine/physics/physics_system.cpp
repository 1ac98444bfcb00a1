/*
 * Keeps a Box2D world in step with the engine's bodies, colliders and joints, and carries the
 * results back to transforms and behaviours. Adding or changing a component mostly marks it dirty;
 * a sync then updates bodies, colliders, masses and joints in that order, since a later stage
 * reads what an earlier one built. A fixed step syncs, turns requested moves into velocities, runs
 * Box2D, takes those velocities out again, writes poses back, sends contact messages and finally
 * breaks overloaded joints. Contact callbacks arrive while Box2D is working, so they only update
 * the pair table and queue events for Dispatch.
 */
#include "engine/physics/physics_system.hpp"

#include <chrono>

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>

#include "engine/core/log.hpp"
#include "engine/physics/geometry.hpp"

namespace eng {

// Callers here read the answer from the out parameter, which ColliderKey sets to null beforehand,
// and not from the return value.
bool NearestCompositeFor(const Collider2D& c, CompositeCollider2D*& out);  // collider2d.cpp

namespace {
using phys::Affine;

b2Vec2 B(Vec2 v) { return {v.x, v.y}; }
Vec2 V(b2Vec2 v) { return {v.x, v.y}; }

// Enabled, on an active object that is not being destroyed. (The World
// delivers OnEnable/OnDisable at once on every change of those, so the
// delivered state answers without walking up the parents.)
bool Live(const Component* c) {
  // A null pointer counts as not live, so callers need no check of their own.
  return c && c->enableDelivered() && !c->IsDestroyed() && !c->gameObject().IsDestroyed();
}

// Asleep in Box2D: it does not move, so its settings are looked at again
// only in its turn of the rolling check (see PhysicsSystem::Sync).
bool Resting(const b2Body* b) { return b && b->GetType() != b2_staticBody && !b->IsAwake(); }

// Decides whether a joint or a collider's fixtures must be rebuilt. The tolerance grows with the
// value: at 0 a difference up to 0.0001 passes, at 100 up to about 0.0101. Two NaNs in the same
// place count as equal, so they do not force a rebuild at each sync.
bool KeysEqual(const std::vector<float>& a, const std::vector<float>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    // Poses written back from physics come back with rounding; a rebuild needs a real change.
    if (std::isnan(a[i]) && std::isnan(b[i])) continue;
    // Written as a negated <= so that a NaN on one side only, which makes the comparison false,
    // counts as a difference.
    if (!(std::fabs(a[i] - b[i]) <= 1e-4f * (1.0f + std::fabs(a[i])))) return false;
  }
  return true;
}

// Number of parents above the object, 0 for a root. WriteBack sorts by it to handle parents before
// their children.
int Depth(const Object& o) {
  int d = 0;
  for (const Object* p = o.parentObject(); p; p = p->parentObject()) ++d;
  return d;
}

// Box2D's velocity setters and SetAwake(true) restart a body's sleep clock
// even when it is awake. A body steered every step toward where it already is
// (a balancing limb) must still be able to fall asleep, so an awake body's
// velocity is changed by an impulse, which leaves the clock alone.
void SetVelocityKeepingSleep(b2Body* b, b2Vec2 v) {
  // The impulse is mass times the missing velocity: mass 2, going from speed 3 to 5, needs 4, and
  // Box2D divides by the mass again. Passing false keeps the call from waking the body. Kinematic
  // bodies have mass 0 and sleeping ones ignore such an impulse, so both take the plain setter.
  if (b->IsAwake() && b->GetMass() > 0) b->ApplyLinearImpulseToCenter(b->GetMass() * (v - b->GetLinearVelocity()), false);
  else b->SetLinearVelocity(v);
}
// GetInertia is measured about the body's origin, but ApplyAngularImpulse works about the centre
// of mass, so the offset part is taken off first: inertia 5 with mass 2 and a centre 1 away leaves
// 3. With fixed rotation nothing is left, and the plain setter is used.
void SetSpinKeepingSleep(b2Body* b, float w) {
  b2Vec2 c = b->GetLocalCenter();
  float central = b->GetInertia() - b->GetMass() * b2Dot(c, c);
  if (b->IsAwake() && central > 0) b->ApplyAngularImpulse(central * (w - b->GetAngularVelocity()), false);
  else b->SetAngularVelocity(w);
}

// Some behaviour on the collider's object or its body's object may want
// Stay messages (not yet known to leave the handler empty).
bool WantsStay(const Collider2D& c, const Rigidbody2D* rb, bool trigger) {
  // One behaviour that does not yet report ignoring the message is enough for a yes; a destroyed
  // object or component has no say.
  auto wants = [trigger](const Object& o) {
    if (o.IsDestroyed()) return false;
    for (auto& comp : o.components())
      if (!comp->IsDestroyed())
        if (auto* b = FastCast<Behaviour>(comp.get()))
          if (!(trigger ? b->IgnoresTriggerStay() : b->IgnoresCollisionStay())) return true;
    return false;
  };
  if (wants(c.gameObject())) return true;
  // When the body sits on the collider's own object, that object has already been asked.
  return rb && &rb->gameObject() != &c.gameObject() && wants(rb->gameObject());
}

// Appends without clearing, so a caller can gather the collider's object and then its body's
// object into one list. The pointers are raw: code that calls handlers must hold them through Ref,
// since a handler can destroy the others.
void Behaviours(Object& o, std::vector<Behaviour*>& out) {
  if (o.IsDestroyed()) return;
  for (auto& c : o.components())
    if (!c->IsDestroyed())
      if (auto* b = FastCast<Behaviour>(c.get())) out.push_back(b);
}

// Gives v back when it is finite and at least lo, otherwise logs and gives the fallback: a drag of
// -1 with lo 0 becomes 0. Callers store the result in the setting itself, so a bad value is
// reported when it is first applied and not again at the following syncs.
float Sane(float v, float fallback, float lo, const Component& c, const char* what) {
  if (std::isfinite(v) && v >= lo) return v;
  Log::Error(std::string(c.Type().name) + " on " + PathOf(&c.gameObject()) + ": " + what + " " + std::to_string(v) +
             " is not valid; using " + std::to_string(fallback));
  return fallback;
}
}  // namespace

// One object receives Box2D's contact, filter and destruction callbacks and passes them to the
// system. EndContact comes not only from a step but also when a touching fixture is destroyed
// between steps, which is why RemoveBody and RemoveCollider dispatch events themselves.
struct PhysicsSystem::Listener : b2ContactListener, b2ContactFilter, b2DestructionListener {
  explicit Listener(PhysicsSystem& s) : sys(s) {}
  PhysicsSystem& sys;
  void BeginContact(b2Contact* c) override { sys.OnContact(c, true); }
  void EndContact(b2Contact* c) override { sys.OnContact(c, false); }
  void PreSolve(b2Contact* c, const b2Manifold*) override {
    // PreSolve comes for touching solid contacts at each step; the test spares the lookup in steps
    // that have no saved impulses to hand over.
    if (!sys.seedMap_.empty()) sys.OnPreSolve(c);
  }
  bool ShouldCollide(b2Fixture* a, b2Fixture* b) override { return sys.ShouldCollide(a, b); }
  // Box2D calls this for joints that go down with a body, not for those removed through
  // DestroyJoint.
  void SayGoodbye(b2Joint* j) override { sys.ForgetJoint(j); }
  // Colliders are detached before their body is destroyed, so no fixture pointer is left to clear
  // here.
  void SayGoodbye(b2Fixture*) override {}
};

PhysicsSystem::PhysicsSystem(World& world) : world_(world) {
  b2_ = std::make_unique<b2World>(b2Vec2(0.0f, -9.81f));
  listener_ = std::make_unique<Listener>(*this);
  b2_->SetContactListener(listener_.get());
  b2_->SetContactFilter(listener_.get());
  b2_->SetDestructionListener(listener_.get());
  // A default definition gives a static body at the origin. It has no fixtures and serves as the
  // fixed end of the joints made in ApplyConstraints.
  b2BodyDef def;
  ground_ = b2_->CreateBody(&def);
  // All 32 bits set: each layer starts out colliding with all layers, itself included.
  for (auto& row : layerMatrix_) row = 0xffffffffu;
}

PhysicsSystem::~PhysicsSystem() {
  // Components that outlive us must not touch freed Box2D objects.
  for (auto* rb : bodies_) {
    rb->body_ = nullptr;
    rb->lockJoint_ = nullptr;
    rb->system_ = nullptr;
  }
  // The fixture lists are only emptied, without DestroyFixture, because the b2World frees its
  // bodies and fixtures itself.
  for (auto* c : colliders_) {
    c->fixtures_.clear();
    c->ownBody_ = c->attachedBody_ = nullptr;
    c->system_ = nullptr;
    c->registered_ = false;
  }
  for (auto* j : joints_) {
    j->joint_ = nullptr;
    j->system_ = nullptr;
  }
  // From here on no joint or contact callback may reach this half torn down object.
  b2_->SetDestructionListener(nullptr);
  b2_->SetContactListener(nullptr);
}

PhysicsSystem* PhysicsSystem::Find(World& world) { return world.GetSystem<PhysicsSystem>(); }

// Calling it again returns the system already there, so a world keeps a single one.
PhysicsSystem& PhysicsSystem::Install(World& world) {
  if (auto* s = Find(world)) return *s;
  return *world.EmplaceSystem<PhysicsSystem>(world);
}

Vec2 PhysicsSystem::gravity() const { return V(b2_->GetGravity()); }
void PhysicsSystem::SetGravity(Vec2 g) {
  // A NaN or infinite gravity would spread into the velocities of the bodies, so the old value
  // stays in force.
  if (!std::isfinite(g.x) || !std::isfinite(g.y)) {
    Log::Error("Physics2D: gravity must be finite");
    return;
  }
  b2_->SetGravity(B(g));
  // Sleeping bodies are not integrated and would otherwise hang on under the old gravity until
  // something touched them.
  for (b2Body* b = b2_->GetBodyList(); b; b = b->GetNext()) b->SetAwake(true);
}

bool PhysicsSystem::Locked() const { return b2_->IsLocked(); }

// Reads back the pointer BuildFixtures stored. The result is null for a null fixture and for one
// that carries no collider.
Collider2D* PhysicsSystem::ColliderOf(const b2Fixture* f) {
  return f ? reinterpret_cast<Collider2D*>(const_cast<b2Fixture*>(f)->GetUserData().pointer) : nullptr;
}

// ------------------------------------------------------------ registration

void PhysicsSystem::AddBody(Rigidbody2D* rb) {
  Changed();
  // The first serial makes joints look up their own body again, the second makes WriteBack rebuild
  // its order.
  ++bodySerial_;
  ++orderSerial_;
  if (std::find(bodies_.begin(), bodies_.end(), rb) == bodies_.end()) bodies_.push_back(rb);
  // Box2D cannot create bodies while it is locked; SyncBody makes up for it at the next sync.
  if (!rb->body_ && !Locked()) CreateBody(rb);
  // Colliders at or below this object may now have a nearer body than before, so they must search
  // again.
  ReattachSubtree(rb->gameObject());
}

void PhysicsSystem::RemoveBody(Rigidbody2D* rb) {
  Changed();
  ++bodySerial_;
  ++orderSerial_;
  std::erase(bodies_, rb);
  // A move still waiting would otherwise be carried out by the new body if the component is added
  // again later.
  rb->movePos_ = rb->moveRot_ = false;
  if (rb->body_) DestroyBody(rb);
  // The raw pointer is dropped at once, since the component may be about to go. The next sync
  // searches for another body further up, or gives the collider a static one.
  for (auto* c : colliders_)
    if (c->rigidbody_ == rb) {
      c->rigidbody_ = nullptr;
      c->dirty_ = true;
    }
  if (!rb->gameObject().IsDestroyed()) ReattachSubtree(rb->gameObject());
  // Destroying the fixtures has just queued Exit events, which are sent now and not at the next
  // step. During a sync or a step they stay queued, because a handler could change the lists being
  // walked.
  if (!syncing_ && !Locked()) Dispatch(false);
}

// Only registers and marks: the fixtures are built by the next sync. Adding a collider twice
// leaves one entry in the list.
void PhysicsSystem::AddCollider(Collider2D* c) {
  if (!c->registered_) {
    c->registered_ = true;
    colliders_.push_back(c);
  }
  c->dirty_ = true;
  Changed();
  // A new composite may take over colliders below it, so they must look up their composite again.
  if (c->isComposite_) ReattachSubtree(c->gameObject());
}

void PhysicsSystem::RemoveCollider(Collider2D* c) {
  Changed();
  // Impulses handed on by a load may still name it: a seed outlives the
  // collider only as a seed of nothing.
  for (ContactImpulses& seed : seeds_) {
    if (seed.a == c) seed.a = nullptr;
    if (seed.b == c) seed.b = nullptr;
  }
  if (c->registered_) {
    c->registered_ = false;
    std::erase(colliders_, c);
    DetachCollider(c);
    // Makes SyncCollider go through the full path when the collider is registered again, even if
    // nothing about it has changed.
    c->synced_ = false;
    // The composite's shape included this collider and has to be built again without it.
    if (c->composite_) c->composite_->membersChanged_ = true;
    if (c->isComposite_) {
      // Former members look for another composite at the next sync, and get fixtures of their own
      // if there is none.
      for (auto* m : colliders_)
        if (m->composite_ == c) {
          m->composite_ = nullptr;
          m->dirty_ = true;
        }
    }
    if (!c->gameObject().IsDestroyed()) ReattachSubtree(c->gameObject());
  }
  // Ignored pairs outlast a collider that is merely disabled and go only with a destroyed one.
  if (c->IsDestroyed()) PurgeCollider(c);
  if (!syncing_ && !Locked()) Dispatch(false);
}

void PhysicsSystem::AddJoint(Joint2D* j) {
  if (!j->registered_) {
    j->registered_ = true;
    joints_.push_back(j);
  }
  j->dirty_ = true;
  Changed();
}

void PhysicsSystem::RemoveJoint(Joint2D* j) {
  Changed();
  if (j->registered_) {
    j->registered_ = false;
    std::erase(joints_, j);
  }
  DestroyJoint(j);
}

// Makes the colliders found look up their body and composite again. It only sets flags and touches
// nothing in Box2D, so it may run while the world is locked.
void PhysicsSystem::ReattachSubtree(Object& o) {
  std::vector<Collider2D*> cs;
  o.GetComponentsInChildren(cs, true);
  for (auto* c : cs) c->dirty_ = true;
  Changed();
}

void PhysicsSystem::MarkDirty(Collider2D* c) {
  c->dirty_ = true;
  Changed();
}
void PhysicsSystem::MarkDirty(Joint2D* j) {
  j->dirty_ = true;
  Changed();
}
void PhysicsSystem::MarkDirty(Rigidbody2D* rb) {
  Changed();
  ++orderSerial_;
  // -1 stands for "not applied", so ApplyBodySettings runs ApplyConstraints. If the world is
  // locked now, the next sync does it.
  rb->applied_.constraints = -1;
  rb->massDirty_ = true;
  if (rb->body_ && !Locked()) ApplyBodySettings(rb);
}

// Box2D frees this joint itself, so the pointers are only dropped; a DestroyJoint here would free
// it twice. The emptied key and the -1 make the next sync build a replacement where one is still
// wanted.
void PhysicsSystem::ForgetJoint(b2Joint* bj) {
  for (auto* j : joints_)
    if (j->joint_ == bj) {
      j->joint_ = nullptr;
      j->builtKey_.clear();
    }
  for (auto* rb : bodies_)
    if (rb->lockJoint_ == bj) {
      rb->lockJoint_ = nullptr;
      rb->applied_.constraints = -1;
    }
}

void PhysicsSystem::PurgeCollider(Collider2D* c) {
  // Pairs where it is the lower id are a range of ignored_, the others a range of ignoredByHi_.
  const uint64_t id = c->id_;
  // The pairs are copied out first, since erasing from a set while walking it would invalidate the
  // iterator.
  std::vector<Pair> gone;
  // With id 3 and pairs 3-7 and 3-9, lower_bound on (3, 0) lands on 3-7 and the walk ends at the
  // first pair whose lo is not 3. The second set stores 1-3 as (3, 1), so its hits are swapped
  // back before they are collected.
  for (auto it = ignored_.lower_bound(Pair{id, 0}); it != ignored_.end() && it->lo == id; ++it) gone.push_back(*it);
  for (auto it = ignoredByHi_.lower_bound(Pair{id, 0}); it != ignoredByHi_.end() && it->lo == id; ++it)
    gone.push_back(Pair{it->hi, it->lo});
  for (auto& p : gone) {
    ignored_.erase(p);
    ignoredByHi_.erase(Pair{p.hi, p.lo});
  }
}

// ------------------------------------------------------------------ bodies

void PhysicsSystem::CreateBody(Rigidbody2D* rb) {
  const Affine& w = rb->transform().WorldMatrix();
  b2BodyDef def;
  // The body starts as dynamic whatever the component asks for; ApplyBodySettings at the end
  // changes it to the wanted type.
  def.type = b2_dynamicBody;
  def.position = B(w.t);
  def.angle = phys::BodyAngle(w);
  // DestroyBody saved these velocities, so a body that is taken out and put back carries on at its
  // old speed. The component keeps spin in degrees, Box2D in radians.
  def.linearVelocity = B(rb->keptVelocity_);
  def.angularVelocity = rb->keptAngularVelocity_ * kDeg2Rad;
  def.enabled = rb->simulated;
  def.userData.pointer = reinterpret_cast<uintptr_t>(rb);
  // Box2D asserts on a pose that is not finite.
  if (!std::isfinite(def.position.x) || !std::isfinite(def.position.y) || !std::isfinite(def.angle)) {
    Log::Error("Rigidbody2D on " + PathOf(&rb->gameObject()) + ": the pose is not finite; placed at the origin");
    def.position.SetZero();
    def.angle = 0;
  }
  rb->body_ = b2_->CreateBody(&def);
  rb->applied_ = Rigidbody2D::Applied{};
  rb->applied_.bodyType = RigidbodyType2D::Dynamic;
  rb->applied_.simulated = !rb->simulated;  // forces the first apply
  rb->applied_.constraints = -1;
  rb->massDirty_ = true;
  // The pose was read from the transform just now; without this the next sync would take it for a
  // move by code and set it again.
  rb->lastStamp_ = rb->transform().codeStamp();
  ApplyBodySettings(rb);
}

void PhysicsSystem::DestroyBody(Rigidbody2D* rb) {
  b2Body* body = rb->body_;
  rb->keptVelocity_ = V(body->GetLinearVelocity());
  rb->keptAngularVelocity_ = body->GetAngularVelocity() * kRad2Deg;
  // Fixtures are removed before their body, which would free them and leave dangling pointers in
  // fixtures_. The dirty mark makes each collider search for a new body.
  for (auto* c : colliders_)
    if (c->attachedBody_ == body) DetachCollider(c), c->dirty_ = true;
  if (rb->lockJoint_) {
    b2_->DestroyJoint(rb->lockJoint_);
    rb->lockJoint_ = nullptr;
  }
  b2_->DestroyBody(body);  // Box2D says goodbye to the joints on it
  rb->body_ = nullptr;
}

// Brings the Box2D body in line with the component by comparing it with what was applied last, so
// unchanged settings cause no Box2D calls that wake the body or recompute its mass.
void PhysicsSystem::ApplyBodySettings(Rigidbody2D* rb) {
  b2Body* b = rb->body_;
  auto& ap = rb->applied_;
  b2BodyType want = b2_dynamicBody;
  // The bits for x, y and rotation together make 7. Such a body becomes kinematic instead of being
  // held by a joint.
  bool frozen = (rb->constraints_ & 7) == 7;
  if (rb->bodyType == RigidbodyType2D::Static) want = b2_staticBody;
  else if (rb->bodyType == RigidbodyType2D::Kinematic || frozen) want = b2_kinematicBody;
  if (b->GetType() != want) {
    // The lock joint belongs to the old type. Setting the applied constraints to -1 below has
    // ApplyConstraints decide afresh whether one is needed.
    if (rb->lockJoint_) {
      b2_->DestroyJoint(rb->lockJoint_);
      rb->lockJoint_ = nullptr;
    }
    b->SetType(want);
    // SetType makes Box2D work out the mass from the fixtures again, so ApplyMass has to put ours
    // back.
    rb->massDirty_ = true;
    ap.constraints = -1;
  }
  if (want == b2_kinematicBody && frozen && rb->bodyType == RigidbodyType2D::Dynamic) {
    // A fully frozen dynamic body holds still; others meet it as an immovable object.
    b->SetLinearVelocity({0, 0});
    b->SetAngularVelocity(0);
  }
  ap.bodyType = rb->bodyType;
  if (ap.gravityScale != rb->gravityScale) {
    rb->gravityScale = Sane(rb->gravityScale, 1, -1e9f, *rb, "gravityScale");
    b->SetGravityScale(rb->gravityScale);
    ap.gravityScale = rb->gravityScale;
    // A sleeping body would not notice the new scale.
    b->SetAwake(true);
  }
  if (ap.drag != rb->drag) {
    rb->drag = Sane(rb->drag, 0, 0, *rb, "drag");
    b->SetLinearDamping(rb->drag);
    ap.drag = rb->drag;
  }
  if (ap.angularDrag != rb->angularDrag) {
    rb->angularDrag = Sane(rb->angularDrag, 0.05f, 0, *rb, "angularDrag");
    b->SetAngularDamping(rb->angularDrag);
    ap.angularDrag = rb->angularDrag;
  }
  bool bullet = rb->collisionDetectionMode == CollisionDetectionMode2D::Continuous;
  // Box2D's bullet flag adds continuous collision against other moving bodies; against static ones
  // dynamic bodies have it anyway.
  if (b->IsBullet() != bullet) b->SetBullet(bullet);
  if (ap.simulated != rb->simulated) {
    b->SetEnabled(rb->simulated);
    ap.simulated = rb->simulated;
  }
  // The mass is only marked here, as it depends on fixtures that a sync builds after the bodies.
  if (ap.mass != rb->mass || ap.useAutoMass != rb->useAutoMass) rb->massDirty_ = true;
  if (ap.constraints != rb->constraints_) ApplyConstraints(rb);
}

void PhysicsSystem::ApplyConstraints(Rigidbody2D* rb) {
  b2Body* b = rb->body_;
  int c = rb->constraints_ & 7;
  // Recorded before the early returns, so a body that needs no lock joint is not gone through
  // again at the next sync.
  rb->applied_.constraints = rb->constraints_;
  if (rb->lockJoint_) {
    b2_->DestroyJoint(rb->lockJoint_);
    rb->lockJoint_ = nullptr;
  }
  bool fixedRot = (c & RigidbodyConstraints2D::FreezeRotation) != 0;
  if (b->IsFixedRotation() != fixedRot) {
    b->SetFixedRotation(fixedRot);
    // SetFixedRotation also recomputes the mass from the fixtures and loses the mass and centre
    // set by ApplyMass.
    rb->massDirty_ = true;
  }
  b->SetAwake(true);
  // Static and kinematic bodies are not moved by forces and need no pin; with neither axis frozen
  // the fixed rotation alone is enough.
  if (b->GetType() != b2_dynamicBody || (c & 3) == 0) return;
  // Box2D has no per-axis locks: pin the body to the ground with a joint
  // that leaves exactly the free motions.
  b2Vec2 at = b->GetWorldCenter();
  // Both axes are frozen but rotation is free, as all three would have made the body kinematic. A
  // revolute joint at the centre of mass leaves just the turning.
  if ((c & 3) == 3) {
    b2RevoluteJointDef d;
    d.Initialize(ground_, b, at);
    rb->lockJoint_ = b2_->CreateJoint(&d);
    return;
  }
  // The axis is the direction that stays free: freezing x leaves motion along (0, 1).
  b2Vec2 axis = (c & RigidbodyConstraints2D::FreezePositionX) ? b2Vec2(0, 1) : b2Vec2(1, 0);
  if (fixedRot) {
    b2PrismaticJointDef d;
    d.Initialize(ground_, b, at, axis);
    rb->lockJoint_ = b2_->CreateJoint(&d);
  } else {
    // A wheel joint lets the body slide along the axis and turn freely; zero stiffness and damping
    // leave its spring out.
    b2WheelJointDef d;
    d.Initialize(ground_, b, at, axis);
    d.stiffness = 0;
    d.damping = 0;
    rb->lockJoint_ = b2_->CreateJoint(&d);
  }
}

// Settles a waiting mass ahead of the next sync. With a null body component or a locked world it
// does nothing, and the mark stays for the sync.
void PhysicsSystem::ApplyPendingMass(Rigidbody2D* rb) {
  if (rb && rb->massDirty_ && rb->body_ && !Locked()) ApplyMass(rb);
}

void PhysicsSystem::ApplyMass(Rigidbody2D* rb) {
  // Cleared even for bodies that are not dynamic: a later change of type marks the mass again.
  rb->massDirty_ = false;
  b2Body* b = rb->body_;
  if (!b || b->GetType() != b2_dynamicBody) return;
  // Starts from the sum over the fixtures, so that values set by an earlier call do not feed into
  // this one.
  b->ResetMassData();
  b2MassData md;
  b->GetMassData(&md);
  bool hasFixtureMass = false;
  for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext())
    if (f->GetDensity() > 0) hasFixtureMass = true;
  // Box2D reports inertia about the origin; this moves it to the centre of mass. Inertia 10 with
  // mass 4 and a centre 1 away gives 6.
  float ic = hasFixtureMass ? md.I - md.mass * b2Dot(md.center, md.center) : 0.0f;
  float m;
  if (rb->useAutoMass) {
    m = hasFixtureMass ? md.mass : 1.0f;
  } else {
    m = rb->mass;
    if (!std::isfinite(m) || m < 1e-4f) {
      Log::Error("Rigidbody2D on " + PathOf(&rb->gameObject()) + ": mass " + std::to_string(m) +
                 " is not valid; using 0.0001 or more");
      // A mass of -2 becomes 0.0001, while NaN and infinity become 1.
      m = std::isfinite(m) ? 1e-4f : 1.0f;
    }
    // The shape's inertia scales with the mass: 6 for a fixture mass of 4 becomes 3 when the
    // component asks for mass 2.
    if (hasFixtureMass && md.mass > 0) ic *= m / md.mass;
  }
  // Also reached with fixed rotation, where Box2D reports no inertia about the centre; SetMassData
  // then ignores the value. For mass 1 the result is about 0.042.
  if (!(ic > 0)) ic = m * (1.0f / 6.0f) * 0.25f;  // a 0.5 box, so a bare body still turns sensibly
  b2Vec2 center = rb->hasCustomCenter_ ? B(rb->customCenter_) : (hasFixtureMass ? md.center : b2Vec2(0, 0));
  // Keep the rotational inertia clearly positive after Box2D takes the offset back off.
  float off = m * b2Dot(center, center);
  // Box2D subtracts the offset again in single precision, where a small inertia could vanish
  // beside a large offset. Mass 10 with a centre 10 away gives an offset of 1000 and a floor of
  // about 0.01, well above the rounding error at that size.
  ic = std::max(ic, 1e-5f * off + 1e-7f);
  md.mass = m;
  md.center = center;
  md.I = ic + off;
  b->SetMassData(&md);
  // The mass in use goes back to the component, so with useAutoMass the field shows the computed
  // value, and ApplyBodySettings finds no difference next time.
  rb->mass = m;
  rb->applied_.mass = m;
  rb->applied_.useAutoMass = rb->useAutoMass;
}

void PhysicsSystem::SyncBody(Rigidbody2D* rb) {
  // Reached when the body was added while Box2D was locked. Its colliders passed it over without a
  // Box2D body, so they must search again.
  if (!rb->body_) {
    CreateBody(rb);
    ReattachSubtree(rb->gameObject());
  }
  ApplyBodySettings(rb);
  uint64_t st = rb->transform().codeStamp();
  // A new stamp means code moved the transform, so the body is put there directly with its
  // velocity unchanged. If the pose is not finite the body stays where it was, and the stamp still
  // counts as seen.
  if (st != rb->lastStamp_) {
    rb->lastStamp_ = st;
    const Affine& w = rb->transform().WorldMatrix();
    float a = phys::BodyAngle(w);
    if (std::isfinite(w.t.x) && std::isfinite(w.t.y) && std::isfinite(a)) {
      rb->body_->SetTransform(B(w.t), a);
      if (rb->body_->GetType() != b2_staticBody) rb->body_->SetAwake(true);
      if (rb->lockJoint_) ApplyConstraints(rb);  // re-pin where code put it
    }
  }
}

// --------------------------------------------------------------- colliders

void PhysicsSystem::DetachCollider(Collider2D* c) {
  b2Body* body = c->attachedBody_;
  // Destroying a touching fixture calls EndContact at once, which queues the Exit event for the
  // pair.
  for (auto* f : c->fixtures_) body->DestroyFixture(f);
  c->fixtures_.clear();
  if (c->rigidbody_ && c->rigidbody_->body_ == body && body) c->rigidbody_->massDirty_ = true;
  // The static body exists for this collider alone and goes with it.
  if (c->ownBody_) {
    b2_->DestroyBody(c->ownBody_);
    c->ownBody_ = nullptr;
  }
  c->attachedBody_ = nullptr;
  // An empty key cannot match a built one, so the next sync is sure to build the fixtures again.
  c->builtKey_.clear();
}

// Finds the collider's body and composite when it is dirty, and otherwise reuses the last answer.
// The key joins the shape numbers, the pose relative to the body and the trigger flag; a
// difference from the key built last means new fixtures.
bool PhysicsSystem::ColliderKey(Collider2D* c, std::vector<float>& key, Rigidbody2D*& rb, CompositeCollider2D*& comp,
                                Affine& toBody) {
  if (c->dirty_) {
    c->dirty_ = false;
    CompositeCollider2D* k = nullptr;
    NearestCompositeFor(*c, k);
    c->composite_ = k;
    Rigidbody2D* found = nullptr;
    for (Object* o = &c->gameObject(); o && !found; o = o->parentObject()) {
      std::vector<Rigidbody2D*> rbs;
      o->GetComponents(rbs);
      // A body that is disabled or has no Box2D body yet is passed over, and the search goes on
      // with the parents.
      for (auto* r : rbs)
        if (r->body_ && Live(r)) {
          found = r;
          break;
        }
    }
    c->rigidbody_ = found;
    // Box2D does not watch the things ShouldCollide reads, such as the object's layer, so contacts
    // are filtered again whenever the collider was marked dirty.
    Refilter(c);
  }
  rb = c->rigidbody_;
  comp = c->composite_;
  const Affine& wc = c->transform().WorldMatrix();
  const Affine& wb = rb ? rb->transform().WorldMatrix() : wc;
  // Only the pose relative to the body counts. With no rotation or scale, a collider at x = 5 on a
  // body at x = 3 gives 2, and still does after both have moved by 10, so a moving body does not
  // cause rebuilds.
  toBody = phys::Multiply(phys::Inverse(phys::BodyFrame(wb)), wc);
  key.clear();
  c->ShapeKey(key);
  key.insert(key.end(), {toBody.a, toBody.b, toBody.c, toBody.d, toBody.t.x, toBody.t.y, c->isTrigger ? 1.f : 0.f});
  return true;
}

void PhysicsSystem::BuildFixtures(Collider2D* c, b2Body* body, const Affine& toBody) {
  std::vector<ColliderPiece> pieces;
  c->BuildPieces(toBody, pieces);
  c->density = Sane(c->density, 1, 0, *c, "density");
  c->friction = Sane(c->friction, 0.4f, 0, *c, "friction");
  c->bounciness = Sane(c->bounciness, 0, 0, *c, "bounciness");
  for (auto& p : pieces) {
    b2FixtureDef fd;
    fd.density = c->density;
    fd.friction = c->friction;
    fd.restitution = c->bounciness;
    fd.isSensor = c->isTrigger;
    // New fixtures must take over the collider's ignore group, or a rebuilt collider would start
    // touching its group mates.
    fd.filter.groupIndex = c->group_;
    fd.userData.pointer = reinterpret_cast<uintptr_t>(c);
    // Declared outside the branches because fd.shape points at one of them until CreateFixture,
    // which makes its own copy.
    b2CircleShape circle;
    b2PolygonShape poly;
    if (p.circle) {
      circle.m_p = B(p.center);
      circle.m_radius = p.radius;
      fd.shape = &circle;
    } else {
      b2Vec2 pts[b2_maxPolygonVertices];
      // Box2D takes no more than b2_maxPolygonVertices points, and pts has room for just that
      // many.
      int n = static_cast<int>(std::min<size_t>(p.points.size(), b2_maxPolygonVertices));
      for (int i = 0; i < n; ++i) pts[i] = B(p.points[static_cast<size_t>(i)]);
      poly.Set(pts, n);
      // Box2D's usual skin plus the piece's own radius, which rounds the outline.
      poly.m_radius = b2_polygonRadius + p.radius;
      fd.shape = &poly;
    }
    c->fixtures_.push_back(body->CreateFixture(&fd));
  }
  c->appliedMaterial_ = {c->isTrigger, c->friction, c->bounciness, c->density};
}

// Changes friction, bounciness and density on the fixtures in place, so touching contacts go on
// without Exit and Enter messages as a rebuild would cause.
void PhysicsSystem::ApplyMaterial(Collider2D* c) {
  auto& m = c->appliedMaterial_;
  if (m.friction == c->friction && m.bounciness == c->bounciness && m.density == c->density) return;
  c->density = Sane(c->density, 1, 0, *c, "density");
  c->friction = Sane(c->friction, 0.4f, 0, *c, "friction");
  c->bounciness = Sane(c->bounciness, 0, 0, *c, "bounciness");
  bool densityChanged = m.density != c->density;
  for (auto* f : c->fixtures_) {
    f->SetFriction(c->friction);
    f->SetRestitution(c->bounciness);
    f->SetDensity(c->density);
  }
  // A contact keeps the mixed friction and restitution from when it was made; existing ones must
  // be told to mix them again.
  for (b2ContactEdge* e = c->attachedBody_ ? c->attachedBody_->GetContactList() : nullptr; e; e = e->next) {
    e->contact->ResetFriction();
    e->contact->ResetRestitution();
  }
  // SetDensity leaves the body's mass alone, so the mass is worked out in the later stage of the
  // sync.
  if (densityChanged && c->rigidbody_) c->rigidbody_->massDirty_ = true;
  m = {c->isTrigger, c->friction, c->bounciness, c->density};
}

void PhysicsSystem::Refilter(Collider2D* c) {
  // Box2D asks ShouldCollide again for the existing contacts at the next step, and also looks for
  // pairs that were filtered out before.
  for (auto* f : c->fixtures_) f->Refilter();
}

void PhysicsSystem::RefilterAll() {
  for (auto* c : colliders_) Refilter(c);
}

// -------------------------------------------------------------------- joints

void PhysicsSystem::DestroyJoint(Joint2D* j) {
  // Box2D does not call SayGoodbye for a joint destroyed this way, so the pointer is cleared by
  // hand. With no Box2D joint present, only the record of what was built is reset.
  if (j->joint_) {
    b2_->DestroyJoint(j->joint_);
    j->joint_ = nullptr;
  }
  j->builtKey_.clear();
  j->builtOwn_ = j->builtOther_ = nullptr;
}

// Decides whether the joint should exist at all, builds it again when its structure or one of its
// bodies changed, and applies the remaining settings to the living joint.
void PhysicsSystem::SyncJoint(Joint2D* j, bool restingTurn) {
  const bool wasDirty = j->dirty_;
  // Bodies came or went since the last look, so the one remembered for this object may be out of
  // date.
  if (j->dirty_ || j->ownSerial_ != bodySerial_) {
    j->own_ = j->gameObject().GetComponent<Rigidbody2D>();
    j->ownSerial_ = bodySerial_;
    j->dirty_ = false;
  }
  Rigidbody2D* own = j->own_;
  Rigidbody2D* other = j->connectedBody.get();
  bool want = Live(j) && !j->broken_ && own && own->body_;
  if (j->connectedBody.Dangling()) want = false;  // its body is gone: the joint goes quiet, it does not pin to the world
  // The connected body must exist in Box2D and differ from the joint's own. With no connected
  // body, Create is handed null.
  if (other && (!other->body_ || other == own)) want = false;
  if (!want) {
    if (j->joint_) DestroyJoint(j);
    return;
  }
  b2Body* ob = other ? other->body_ : nullptr;
  // Both ends are asleep and nothing was marked, so comparing the settings can wait for this
  // joint's turn.
  if (j->joint_ && !wasDirty && !restingTurn && Resting(own->body_) && (!ob || Resting(ob)) &&
      j->builtOwn_ == own->body_ && j->builtOther_ == ob)
    return;
  // A shared buffer that saves an allocation per joint. SyncCollider uses it too, so its contents
  // hold only until the next sync call.
  std::vector<float>& key = key_;
  key.clear();
  j->StructureKey(key);
  if (j->joint_ && (!KeysEqual(key, j->builtKey_) || j->builtOwn_ != own->body_ || j->builtOther_ != ob)) DestroyJoint(j);
  if (!j->joint_) {
    j->joint_ = j->Create(*this, *own, other);
    if (!j->joint_) {
      // Settings were rejected (logged); try again only once they change.
      j->builtKey_ = key;
      j->builtOwn_ = own->body_;
      j->builtOther_ = ob;
      return;
    }
    j->joint_->GetUserData().pointer = reinterpret_cast<uintptr_t>(j);
    // Create may fill in settings itself. The key is taken again afterwards, or the next
    // comparison would see a change and rebuild the joint.
    j->builtKey_.clear();
    j->StructureKey(j->builtKey_);  // after auto-configuration
    j->builtOwn_ = own->body_;
    j->builtOther_ = ob;
  }
  j->ApplyLive();
  // After the live settings: changing a limit or a motor resets its impulse.
  j->ApplyKeptImpulses();
}

// -------------------------------------------------------------------- sync

void PhysicsSystem::SyncForQuery() {
  // Lets a query between steps see the latest changes by code, and costs two comparisons when
  // there are none. When only transforms moved, the lighter sync is enough.
  if (syncedSerial_ == changeSerial_ && syncedStamp_ == Transform::LatestCodeStamp()) return;
  SyncWorld(syncedSerial_ == changeSerial_);
}

void PhysicsSystem::Sync() { SyncWorld(false); }

// `movesOnly`: nothing was added, removed or set through a setter since the
// last sync, so only bodies and colliders whose transforms code moved need it.
void PhysicsSystem::SyncWorld(bool movesOnly) {
  // Box2D refuses changes while locked, and a sync started from within a sync would walk the same
  // lists twice.
  if (syncing_ || Locked()) return;
  syncing_ = true;
  // Taken before the work, so a transform moved during the sync gets a later stamp and is seen
  // next time.
  syncedStamp_ = Transform::LatestCodeStamp();
  // Colliders and joints of sleeping bodies have their settings compared
  // in turns, one in kRestingTurns each sync; moves by code and changes
  // through setters are still seen at once.
  if (!movesOnly) ++syncSerial_;
  // Adding the index spreads the work: if kRestingTurns were 8, item 3 would have its turn at
  // serials 5, 13 and 21, item 4 one sync earlier each time. A sync for moves alone gives no
  // turns.
  auto turn = [this, movesOnly](size_t i) { return !movesOnly && (i + syncSerial_) % kRestingTurns == 0; };
  // Bodies come first because a collider only accepts a body that already exists in Box2D.
  for (auto* rb : bodies_)
    if (!movesOnly || (rb->body_ && rb->transform().codeStamp() != rb->lastStamp_)) SyncBody(rb);
  // Members before their composites, which are built from them.
  for (int pass = 0; pass < 2; ++pass)
    for (size_t i = 0; i < colliders_.size(); ++i) {
      Collider2D* c = colliders_[i];
      if (c->isComposite_ != (pass == 1) || !c->registered_) continue;
      if (movesOnly && c->keyStamp_ == c->transform().codeStamp() && !(pass == 1 && c->membersChanged_)) continue;
      SyncCollider(c, pass == 1, turn(i));
    }
  // The fixtures are final now, so each marked body has its mass worked out once, however many of
  // its colliders changed.
  for (auto* rb : bodies_)
    if (rb->massDirty_ && rb->body_) ApplyMass(rb);
  if (!movesOnly) {
    for (size_t i = 0; i < joints_.size(); ++i) SyncJoint(joints_[i], turn(i));
    // Only a full sync may claim that the noted changes are dealt with; a sync for moves leaves
    // joints out.
    syncedSerial_ = changeSerial_;
  }
  syncing_ = false;
}

// Does as little as the change allows. An unchanged collider on a sleeping body returns at once,
// one with the same shape and pose only has its material checked, and for the others the key
// decides between new fixtures and keeping the old ones.
void PhysicsSystem::SyncCollider(Collider2D* c, bool compositePass, bool restingTurn) {
  const uint64_t stamp = c->transform().codeStamp();
  // A composite's member has no fixtures of its own: it rests with the
  // composite's body (known good while the member is not dirty).
  auto restsOn = [c] { return c->attachedBody_ ? c->attachedBody_ : c->composite_ ? c->composite_->attachedBody_ : nullptr; };
  if (!compositePass && !restingTurn && c->synced_ && !c->dirty_ && c->keyStamp_ == stamp &&
      c->rawTrigger_ == c->isTrigger && Resting(restsOn()) && Live(c))
    return;
  // A composite's shape is its members': they tell it when they change.
  rawKey_.clear();
  if (!compositePass) c->ShapeKey(rawKey_);
  if (c->synced_ && !c->dirty_ && c->keyStamp_ == stamp && c->rawTrigger_ == c->isTrigger &&
      (compositePass ? !c->membersChanged_ : rawKey_ == c->rawKey_) && Live(c)) {
    if (c->attachedBody_) ApplyMaterial(c);
    return;
  }
  // Shape settings changed: what it belongs to may have changed too (usedByComposite).
  if (!compositePass && c->synced_ && rawKey_ != c->rawKey_) c->dirty_ = true;
  // Remembered before ColliderKey replaces it: when a member changes composite, both the one it
  // left and the one it joined must be built again.
  CompositeCollider2D* oldComp = c->composite_;
  c->synced_ = true;
  c->keyStamp_ = stamp;
  c->rawTrigger_ = c->isTrigger;
  c->rawKey_ = rawKey_;
  c->membersChanged_ = false;

  Rigidbody2D* rb = nullptr;
  CompositeCollider2D* comp = nullptr;
  Affine toBody;
  std::vector<float>& key = key_;
  ColliderKey(c, key, rb, comp, toBody);
  if (oldComp) oldComp->membersChanged_ = true;
  if (comp) comp->membersChanged_ = true;
  // A member of a composite has no fixtures of its own, as the composite builds from its shape.
  // The same branch strips a collider that is no longer live.
  if (comp || !Live(c)) {
    if (c->attachedBody_ || c->ownBody_) DetachCollider(c);
    return;
  }
  b2Body* body = nullptr;
  if (rb) {
    // The collider now hangs on a Rigidbody2D, so the static body made for it earlier goes away.
    if (c->ownBody_) DetachCollider(c);
    body = rb->body_;
  } else {
    // Without a Rigidbody2D above it, the collider gets a static body of its own, placed at its
    // transform.
    if (!c->ownBody_) {
      if (c->attachedBody_) DetachCollider(c);
      const Affine& w = c->transform().WorldMatrix();
      b2BodyDef def;
      def.type = b2_staticBody;
      def.position = B(w.t);
      def.angle = phys::BodyAngle(w);
      if (!std::isfinite(def.position.x) || !std::isfinite(def.position.y) || !std::isfinite(def.angle)) {
        def.position.SetZero();
        def.angle = 0;
      }
      c->ownBody_ = b2_->CreateBody(&def);
      c->lastStamp_ = stamp;
    } else if (c->lastStamp_ != stamp) {
      // Moving the static body carries the fixtures along. They are built anew only if the key
      // differs, for example through a new scale.
      c->lastStamp_ = stamp;
      const Affine& w = c->transform().WorldMatrix();
      float a = phys::BodyAngle(w);
      if (std::isfinite(w.t.x) && std::isfinite(w.t.y) && std::isfinite(a)) c->ownBody_->SetTransform(B(w.t), a);
    }
    body = c->ownBody_;
  }
  if (c->attachedBody_ != body || !KeysEqual(key, c->builtKey_)) {
    // DetachCollider would not do here: it also destroys ownBody_, which may be the very body the
    // new fixtures go on.
    for (auto* f : c->fixtures_) c->attachedBody_->DestroyFixture(f);
    c->fixtures_.clear();
    // The body that lost the fixtures must have its mass worked out again, just like the one that
    // gains them.
    if (c->attachedBody_ && c->attachedBody_ != body)
      for (auto* r : bodies_)
        if (r->body_ == c->attachedBody_) r->massDirty_ = true;
    c->attachedBody_ = body;
    BuildFixtures(c, body, toBody);
    c->builtKey_ = key;
    if (rb) rb->massDirty_ = true;
  } else {
    ApplyMaterial(c);
  }
}

// -------------------------------------------------------------------- step

void PhysicsSystem::PreStep(float dt) {
  // Turns each waiting move into the velocity that covers the distance in one step: from x = 1 to
  // 1.5 with dt 0.02 takes a speed of 25. PostStep takes it out again.
  for (auto* rb : bodies_) {
    b2Body* b = rb->body_;
    rb->restoreVel_ = rb->restoreAngVel_ = false;
    // WriteBack compares this with the state after the step to recognise bodies that slept right
    // through.
    rb->wasAwake_ = !b || b->IsAwake();
    if (!b || b->GetType() == b2_staticBody || (rb->constraints_ & 7) == 7) {
      // Static and fully frozen bodies do not take moves. The request is dropped here so that it
      // does not fire later, when the body is free again.
      rb->movePos_ = rb->moveRot_ = false;
      continue;
    }
    if (rb->movePos_) {
      rb->movePos_ = false;
      rb->setVel_ = (rb->moveTarget_ - V(b->GetPosition())) / dt;
      SetVelocityKeepingSleep(b, B(rb->setVel_));
      b->SetLinearDamping(0);  // the move must land exactly; damping is back after the step
      rb->restoreVel_ = true;
    }
    if (rb->moveRot_) {
      rb->moveRot_ = false;
      // DeltaAngle takes the short way round: from 350 to 10 degrees is 20, not -340, which over
      // 0.02 seconds makes 1000 degrees per second.
      float d = mathf::DeltaAngle(b->GetAngle() * kRad2Deg, rb->moveAngle_);
      rb->setAngVel_ = d * kDeg2Rad / dt;
      SetSpinKeepingSleep(b, rb->setAngVel_);
      b->SetAngularDamping(0);
      rb->restoreAngVel_ = true;
    }
  }
}

void PhysicsSystem::PostStep(float dt) {
  for (auto* rb : bodies_) {
    b2Body* b = rb->body_;
    if (!b) continue;
    // The move's own velocity was for this step only: take it back out and
    // keep what the step added on top (gravity, contacts, joints). The
    // velocity from before the move does not come back; a move sets the pose,
    // and handing the old spin back after every step of a held move let each
    // step's joint pull pile onto it without end.
    // A body the step put to sleep holds still: taking the move back out
    // would wake it.
    if (rb->restoreVel_) {
      // With a move speed of 25 and a speed of 24.8 after the step, -0.2 remains, which is what
      // the step itself added.
      if (b->IsAwake()) SetVelocityKeepingSleep(b, B(V(b->GetLinearVelocity()) - rb->setVel_));
      // PreStep set the damping to zero. It is put back even for a body that fell asleep, from the
      // value that passed the check in ApplyBodySettings.
      b->SetLinearDamping(rb->applied_.drag);
    }
    if (rb->restoreAngVel_) {
      if (b->IsAwake()) SetSpinKeepingSleep(b, b->GetAngularVelocity() - rb->setAngVel_);
      b->SetAngularDamping(rb->applied_.angularDrag);
    }
    rb->restoreVel_ = rb->restoreAngVel_ = false;
  }
}

void PhysicsSystem::WriteBack() {
  // Walking up the parents of each body is costly, so the order is worked out again only after
  // orderSerial_ has moved.
  if (builtOrderSerial_ != orderSerial_) {
    builtOrderSerial_ = orderSerial_;
    writeOrder_ = bodies_;
    for (auto* rb : writeOrder_) {
      rb->depth_ = Depth(rb->gameObject());
      rb->underBody_ = false;
      // A body below another is written back even if it slept, because its parent's new pose has
      // moved its transform along.
      for (Object* p = rb->gameObject().parentObject(); p && !rb->underBody_; p = p->parentObject())
        rb->underBody_ = p->GetComponent<Rigidbody2D>() != nullptr;
    }
    // Writing a parent's pose carries its children with it, so a child written first would be
    // shifted away from its body again. Bodies of equal depth stay in the order they were added.
    std::stable_sort(writeOrder_.begin(), writeOrder_.end(),
                     [](const Rigidbody2D* a, const Rigidbody2D* b) { return a->depth_ < b->depth_; });
  }
  for (auto* rb : writeOrder_) {
    b2Body* b = rb->body_;
    if (!b || b->GetType() == b2_staticBody || !b->IsEnabled()) continue;
    // A kinematic body carried by a body (a worn piece on a limb) goes where
    // its parent took it: its transform followed the parent written back
    // just before, and the body is put there for the next step's contacts.
    if (rb->underBody_ && rb->bodyType == RigidbodyType2D::Kinematic && b->GetType() == b2_kinematicBody) {
      const Affine& w = rb->transform().WorldMatrix();
      float a = phys::BodyAngle(w);
      if (std::isfinite(w.t.x) && std::isfinite(w.t.y) && std::isfinite(a)) b->SetTransform(B(w.t), a);
      continue;
    }
    // Asleep through the whole step: Box2D did not move it, the transform already holds its pose.
    if (!rb->wasAwake_ && !b->IsAwake() && !rb->underBody_) continue;
    float deg = b->GetAngle() * kRad2Deg;
    // A mirrored transform counts its angle the other way round from Box2D.
    if (rb->mirrored()) deg = -deg;
    // Box2D's angle keeps growing with each turn; DeltaAngle from 0 brings it into one turn, so
    // 725 degrees becomes 5.
    rb->transform().SetWorldPoseFromPhysics(V(b->GetPosition()), mathf::DeltaAngle(0, deg));
  }
}

void PhysicsSystem::FixedStep(World&, float dt) {
  // Written this way to turn away NaN as well as zero and negative steps; the code below divides
  // by dt.
  if (!(dt > 0)) return;
  Sync();
  PreStep(dt);
  // Raised before the step, so pairs that begin in it carry its number and Dispatch can hold back
  // their Stay.
  ++stepSerial_;
  {
    // Measured for the benchmarks and the debug overlay only; nothing simulated reads it.
    auto t0 = std::chrono::steady_clock::now();
    // Saved impulses name fixtures by their place in the collider's list. They are looked up after
    // Sync, when the fixtures exist, and a seed whose collider is gone or whose index no longer
    // fits is left out.
    for (const ContactImpulses& seed : seeds_) {
      if (!seed.a || !seed.b) continue;
      const auto& fa = seed.a->fixtures();
      const auto& fb = seed.b->fixtures();
      if (seed.fixtureA < 0 || seed.fixtureB < 0 || static_cast<size_t>(seed.fixtureA) >= fa.size() ||
          static_cast<size_t>(seed.fixtureB) >= fb.size())
        continue;
      // The map points into seeds_, which must not change until the map is cleared after the step.
      seedMap_[{fa[seed.fixtureA], fb[seed.fixtureB], seed.childA, seed.childB}] = &seed;
    }
    b2_->Step(dt, velocityIterations, positionIterations);
    // A seed serves a single step; after that Box2D carries its own impulses from step to step.
    seedMap_.clear();
    seeds_.clear();
    lastBox2dStepMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
  }
  ++steps_;
  // Velocities and transforms are settled before any handler runs, so behaviours see the world as
  // it stands after the step.
  PostStep(dt);
  WriteBack();
  Dispatch(true);
  BreakJoints(dt);
}

void PhysicsSystem::BreakJoints(float dt) {
  // Collected first, because handlers and Destroy can change joints_ while it is being walked.
  std::vector<Joint2D*> broken;
  // Box2D stores impulses; times 1/dt they become forces, so an impulse of 0.4 in a step of 0.02
  // counts as 20.
  float inv = 1.0f / dt;
  for (auto* j : joints_) {
    if (!j->joint_) continue;
    // A sleeping joint was not solved: its last reaction, from before it slept, held.
    if (Resting(j->joint_->GetBodyA()) && Resting(j->joint_->GetBodyB())) continue;
    b2Vec2 f = j->joint_->GetReactionForce(inv);
    j->lastReaction_ = V(f);
    j->lastTorque_ = j->joint_->GetReactionTorque(inv);
    // The joint breaks only above a limit, so a force exactly equal to breakForce still holds.
    if (f.Length() > j->breakForce || std::fabs(j->lastTorque_) > j->breakTorque) broken.push_back(j);
  }
  for (auto* j : broken) {
    Ref<Joint2D> keep(j);
    DestroyJoint(j);
    // Keeps SyncJoint from building the joint again while the component still exists.
    j->broken_ = true;
    std::vector<Behaviour*> bs;
    Behaviours(j->gameObject(), bs);
    for (auto* b : bs)
      if (Ref<Component>(b) && !b->IsDestroyed()) b->OnJointBreak2D(j);
    // A handler may already have destroyed the joint, in which case keep is empty.
    if (keep) world_.Destroy(j);
  }
}

void PhysicsSystem::OnObjectDestroyed(World&, Object&) {}
void PhysicsSystem::OnSceneUnloaded(World&) {}

// ---------------------------------------------------------------- contacts

bool PhysicsSystem::ShouldCollide(b2Fixture* fa, b2Fixture* fb) const {
  // The tests run from cheap to dear: ignore group, layers, then single pairs. Group 0 means no
  // group, so two zeros are not a match.
  const int16_t ga = fa->GetFilterData().groupIndex;
  if (ga != 0 && ga == fb->GetFilterData().groupIndex) return false;
  Collider2D* a = ColliderOf(fa);
  Collider2D* b = ColliderOf(fb);
  // A fixture without a collider has no layer or pairs to ask about and collides.
  if (!a || !b) return true;
  if (!LayersCollide(a->gameObject().layer(), b->gameObject().layer())) return false;
  // The set is searched only if both colliders have taken part in an ignored pair. A flag left
  // over after un-ignoring costs a lookup but does not change the answer.
  if (!a->mayHaveIgnoredPairs_ || !b->mayHaveIgnoredPairs_) return true;
  return !ignored_.count(MakePair(a->id_, b->id_));
}

void PhysicsSystem::IgnoreLayerCollision(int l1, int l2, bool ignore) {
  if (l1 < 0 || l1 > 31 || l2 < 0 || l2 > 31) {
    Log::Error("Physics2D.IgnoreLayerCollision: layers must be 0..31");
    return;
  }
  // Both halves of the matrix are kept alike, so the order in which two layers are asked does not
  // matter: ignoring 3 and 5 clears bit 5 in row 3 and bit 3 in row 5.
  auto set = [&](int a, int b) {
    if (ignore) layerMatrix_[a] &= ~(1u << b);
    else layerMatrix_[a] |= 1u << b;
  };
  set(l1, l2);
  set(l2, l1);
  RefilterAll();
}

void PhysicsSystem::SetLayerCollisionMask(int layer, LayerMask mask) {
  if (layer < 0 || layer > 31) return;
  // Sets the layer's whole row and the matching bit in the rows of the other layers, overriding
  // what earlier calls set for those pairs.
  for (int other = 0; other < 32; ++other) {
    bool on = mask.Contains(other);
    if (on) {
      layerMatrix_[layer] |= 1u << other;
      layerMatrix_[other] |= 1u << layer;
    } else {
      layerMatrix_[layer] &= ~(1u << other);
      layerMatrix_[other] &= ~(1u << layer);
    }
  }
  RefilterAll();
}

void PhysicsSystem::IgnoreCollision(Collider2D* a, Collider2D* b, bool ignore) {
  if (!a || !b) {
    Log::Error("Physics2D.IgnoreCollision: a collider is missing");
    return;
  }
  // Pairs are stored by id, and a collider whose Awake has not run yet still has 0.
  if (!a->id_) a->Awake();
  if (!b->id_) b->Awake();
  // A group can only ignore all its pairs together, so it is split into single pairs before one of
  // them is removed.
  if (!ignore && a->group_ != 0 && a->group_ == b->group_) DissolveGroup(a->group_);
  Pair p = MakePair(a->id_, b->id_);
  if (ignore) {
    a->mayHaveIgnoredPairs_ = b->mayHaveIgnoredPairs_ = true;
    // Two limbs of one group are ignored already, and a group that comes
    // apart turns into explicit pairs: a copy here would only cost memory
    // (a character's own colliders are asked for twice, 45 pairs each).
    if (a->group_ == 0 || a->group_ != b->group_) {
      // The second set holds the pair swapped, so PurgeCollider can find a collider's pairs from
      // either side. The two sets must change together.
      ignored_.insert(p);
      ignoredByHi_.insert(Pair{p.hi, p.lo});
    }
  } else {
    ignored_.erase(p);
    ignoredByHi_.erase(Pair{p.hi, p.lo});
  }
  Refilter(a);
  Refilter(b);
}

// Gives the colliders a common group instead of single pairs: ten colliders need one number, not
// 45 entries. If any pointer is null, nothing is changed.
void PhysicsSystem::IgnoreCollisionsWithin(const std::vector<Collider2D*>& cs) {
  for (auto* c : cs)
    if (!c) {
      Log::Error("Physics2D.IgnoreCollisionsWithin: a collider is missing");
      return;
    }
  // A collider can belong to one group only, and the numbers must fit 16 bits. When either
  // condition fails, single pairs do the same job.
  bool fresh = lastGroup_ > -32767 && std::none_of(cs.begin(), cs.end(), [](Collider2D* c) { return c->group_ != 0; });
  if (!fresh) {
    for (size_t i = 0; i < cs.size(); ++i)
      for (size_t j = i + 1; j < cs.size(); ++j) IgnoreCollision(cs[i], cs[j], true);
    return;
  }
  const int16_t g = --lastGroup_;
  for (auto* c : cs) {
    c->group_ = g;
    // Only fixtures that exist now are changed here; later ones get the group from the collider in
    // BuildFixtures.
    for (auto* f : c->fixtures_) {
      b2Filter filter = f->GetFilterData();
      filter.groupIndex = g;
      f->SetFilterData(filter);  // re-filters the contacts it has
    }
  }
}

// Un-ignoring one pair of a group: the group becomes explicit pairs.
void PhysicsSystem::DissolveGroup(int16_t group) {
  std::vector<Collider2D*> members;
  for (auto* c : colliders_)
    if (c->group_ == group) members.push_back(c);
  // Disabled members are out of colliders_ but keep the group: they need
  // their pairs too, or they would touch their old group mates once enabled.
  for (auto* c : world_.FindAll<Collider2D>(true))
    if (c->group_ == group && !c->registered_) members.push_back(c);
  for (auto* c : members) {
    // The groups are cleared before any pair is made, because IgnoreCollision stores no pair for
    // two colliders that still share one.
    c->group_ = 0;
    for (auto* f : c->fixtures_) {
      b2Filter filter = f->GetFilterData();
      filter.groupIndex = 0;
      f->SetFilterData(filter);
    }
  }
  for (size_t i = 0; i < members.size(); ++i)
    for (size_t j = i + 1; j < members.size(); ++j) IgnoreCollision(members[i], members[j], true);
}

// Covers groups and single pairs but not layers, which are a separate reason for not colliding.
bool PhysicsSystem::IsIgnored(const Collider2D* a, const Collider2D* b) const {
  if (!a || !b) return false;
  if (a->group_ != 0 && a->group_ == b->group_) return true;
  return ignored_.count(MakePair(a->id_, b->id_)) > 0;
}

// Reads the pair table kept by OnContact, so trigger pairs count as touching too.
bool PhysicsSystem::Touching(const Collider2D* a, const Collider2D* b) const {
  return pairs_.count(MakePair(a->id_, b->id_)) > 0;
}

// Adds to out without clearing it. The pair stores the collider with the lower id as a, so
// comparing ids tells which side is the other one; a collider that no longer exists is left out.
void PhysicsSystem::TouchingOf(const Collider2D* c, std::vector<Collider2D*>& out) const {
  for (auto& [k, ps] : pairs_) {
    if (k.lo != c->id_ && k.hi != c->id_) continue;
    Collider2D* other = k.lo == c->id_ ? ps.b.get() : ps.a.get();
    if (other) out.push_back(other);
  }
}

// Takes down the solver's impulses for solid contacts that touch, in the form FixedStep reads from
// seeds_. Fixtures are named by list position because a pointer would mean nothing in another
// world.
std::vector<PhysicsSystem::ContactImpulses> PhysicsSystem::TouchingContactImpulses() const {
  std::vector<ContactImpulses> out;
  for (const b2Contact* c = b2_->GetContactList(); c; c = c->GetNext()) {
    if (!c->IsTouching() || !c->IsEnabled()) continue;
    const b2Fixture* fa = c->GetFixtureA();
    const b2Fixture* fb = c->GetFixtureB();
    if (fa->IsSensor() || fb->IsSensor()) continue;
    ContactImpulses ci;
    ci.a = ColliderOf(fa);
    ci.b = ColliderOf(fb);
    if (!ci.a || !ci.b) continue;
    auto index = [](const Collider2D* col, const b2Fixture* f) {
      const auto& list = col->fixtures();
      // A fixture that is not in the list gets the list's size as index, which the range test in
      // FixedStep turns away.
      return static_cast<int>(std::find(list.begin(), list.end(), f) - list.begin());
    };
    ci.fixtureA = index(ci.a, fa);
    ci.fixtureB = index(ci.b, fb);
    ci.childA = c->GetChildIndexA();
    ci.childB = c->GetChildIndexB();
    const b2Manifold* m = c->GetManifold();
    for (int i = 0; i < m->pointCount; ++i)
      ci.points.push_back({m->points[i].id.key, m->points[i].normalImpulse, m->points[i].tangentImpulse});
    out.push_back(std::move(ci));
  }
  return out;
}

// Runs after Box2D has updated the manifold and before it solves, so the solver starts from the
// saved impulses. Points are matched by their key; those without a match keep what Box2D gave
// them.
void PhysicsSystem::OnPreSolve(b2Contact* c) {
  auto it = seedMap_.find({c->GetFixtureA(), c->GetFixtureB(), c->GetChildIndexA(), c->GetChildIndexB()});
  if (it == seedMap_.end()) return;
  b2Manifold* m = c->GetManifold();
  for (int i = 0; i < m->pointCount; ++i)
    for (const ContactImpulses::Point& p : it->second->points)
      if (p.key == m->points[i].id.key) {
        m->points[i].normalImpulse = p.normal;
        m->points[i].tangentImpulse = p.tangent;
      }
}

// Sums up Box2D's contacts per pair of colliders, which may consist of several fixtures. Three
// contacts starting count 1, 2, 3 and queue one Enter; as they end, the count runs 2, 1, 0 and
// only the last queues an Exit.
void PhysicsSystem::OnContact(b2Contact* contact, bool begin) {
  b2Fixture* fa = contact->GetFixtureA();
  b2Fixture* fb = contact->GetFixtureB();
  Collider2D* a = ColliderOf(fa);
  Collider2D* b = ColliderOf(fb);
  if (!a || !b || a == b) return;
  Pair key = MakePair(a->id_, b->id_);
  bool sensor = fa->IsSensor() || fb->IsSensor();
  if (begin) {
    PairState& ps = pairs_[key];
    ps.contacts.insert(contact);
    if (ps.fixtures++ > 0) return;
    ps.sensor = sensor;
    ps.a = a->id_ < b->id_ ? a : b;
    ps.b = a->id_ < b->id_ ? b : a;
    ps.begunInStep = stepSerial_;
  } else {
    auto it = pairs_.find(key);
    if (it == pairs_.end()) return;
    it->second.contacts.erase(contact);
    if (--it->second.fixtures > 0) return;
    // The kind noted at the start decides, so a pair that began as a trigger also ends as one.
    sensor = it->second.sensor;
    pairs_.erase(it);
  }
  ContactEvent ev;
  ev.begin = begin;
  ev.sensor = sensor;
  ev.idA = a->id_;
  ev.idB = b->id_;
  // The event keeps Box2D's fixture order, not the id order of the pair: SendCollision needs to
  // know which side the manifold normal points away from.
  ev.a = a;
  ev.b = b;
  b2Body* ba = fa->GetBody();
  b2Body* bb = fb->GetBody();
  // Used for the velocities when there are no contact points, as with triggers: halfway between
  // the two centres of mass.
  b2Vec2 at = 0.5f * (ba->GetWorldCenter() + bb->GetWorldCenter());
  if (!sensor && contact->IsTouching()) {
    b2WorldManifold wm;
    contact->GetWorldManifold(&wm);
    int n = contact->GetManifold()->pointCount;
    for (int i = 0; i < n; ++i)
      ev.points.push_back({V(wm.points[i]), V(wm.normal), wm.separations[i], contact->GetManifold()->points[i].normalImpulse});
    if (n > 0) at = wm.points[0];
  }
  ev.velA = V(ba->GetLinearVelocityFromWorldPoint(at));
  ev.velB = V(bb->GetLinearVelocityFromWorldPoint(at));
  events_.push_back(std::move(ev));
}

// Tells the behaviours on self's object and on its body's object; Dispatch calls it once for each
// side. Kind 0 is Enter, 1 Stay and 2 Exit. Enter and Exit take their points from the event, Stay
// reads them from the contacts that still exist.
void PhysicsSystem::SendCollision(Collider2D* self, Collider2D* other, const ContactEvent* ev, int kind,
                                  const PairState* ps) {
  if (self->gameObject().IsDestroyed()) return;
  Rigidbody2D* selfRb = self->rigidbody_ && self->attachedBody_ ? self->rigidbody_ : nullptr;
  std::vector<Behaviour*> bs;
  Behaviours(self->gameObject(), bs);
  // Skipped when the body is on the same object, or its behaviours would get the message twice.
  if (selfRb && &selfRb->gameObject() != &self->gameObject()) Behaviours(selfRb->gameObject(), bs);
  if (kind == 1) std::erase_if(bs, [](Behaviour* b) { return b->IgnoresCollisionStay(); });
  if (bs.empty()) return;  // nobody to tell: skip gathering the contact points
  Collision2D col;
  col.collider = other;
  col.otherCollider = self;
  col.rigidbody = other->rigidbody_ && other->attachedBody_ ? other->rigidbody_ : nullptr;
  col.otherRigidbody = self->rigidbody_ && self->attachedBody_ ? self->rigidbody_ : nullptr;
  // The other side is reported as its body's object if it has one, so a hit on a child collider
  // names the object that moves.
  col.gameObject = col.rigidbody ? &col.rigidbody->gameObject() : &other->gameObject();
  col.transform = &col.gameObject->transform();
  if (ev) {
    bool selfIsA = ev->idA == self->id_;
    for (auto p : ev->points) {
      if (selfIsA) p.normal = -p.normal;  // the manifold normal points from A to B
      col.contacts.push_back(p);
    }
    // Velocity of the other side minus that of self: with self at rest and the other falling at 3,
    // the result is (0, -3).
    col.relativeVelocity = selfIsA ? ev->velB - ev->velA : ev->velA - ev->velB;
  } else if (ps) {
    bool first = true;
    for (b2Contact* c : ps->contacts) {
      if (!c->IsTouching()) continue;
      b2WorldManifold wm;
      c->GetWorldManifold(&wm);
      bool selfIsA = ColliderOf(c->GetFixtureA()) == self;
      int n = c->GetManifold()->pointCount;
      for (int i = 0; i < n; ++i) {
        Vec2 nrm = V(wm.normal);
        col.contacts.push_back({V(wm.points[i]), selfIsA ? -nrm : nrm, wm.separations[i], c->GetManifold()->points[i].normalImpulse});
        // A pair can have many points, but the relative velocity is taken at the first one found.
        if (first) {
          first = false;
          Vec2 va = V(c->GetFixtureA()->GetBody()->GetLinearVelocityFromWorldPoint(wm.points[i]));
          Vec2 vb = V(c->GetFixtureB()->GetBody()->GetLinearVelocityFromWorldPoint(wm.points[i]));
          col.relativeVelocity = selfIsA ? vb - va : va - vb;
        }
      }
    }
  }
  // Any handler may destroy a later receiver or one of the colliders, so they are held by Ref and
  // checked before each call.
  std::vector<Ref<Behaviour>> refs(bs.begin(), bs.end());
  Ref<Collider2D> selfRef(self), otherRef(other);
  for (auto& r : refs) {
    Behaviour* b = r.get();
    if (!b || b->IsDestroyed() || !selfRef || !otherRef) continue;
    if (kind == 0) b->OnCollisionEnter2D(col);
    else if (kind == 1) b->OnCollisionStay2D(col);
    else b->OnCollisionExit2D(col);
  }
}

// Works like SendCollision, but the receiver is handed only the other collider, so no points or
// velocities are gathered.
void PhysicsSystem::SendTrigger(Collider2D* self, Collider2D* other, int kind) {
  if (self->gameObject().IsDestroyed()) return;
  std::vector<Behaviour*> bs;
  Behaviours(self->gameObject(), bs);
  Rigidbody2D* rb = self->rigidbody_ && self->attachedBody_ ? self->rigidbody_ : nullptr;
  if (rb && &rb->gameObject() != &self->gameObject()) Behaviours(rb->gameObject(), bs);
  if (kind == 1) std::erase_if(bs, [](Behaviour* b) { return b->IgnoresTriggerStay(); });
  if (bs.empty()) return;
  std::vector<Ref<Behaviour>> refs(bs.begin(), bs.end());
  Ref<Collider2D> selfRef(self), otherRef(other);
  for (auto& r : refs) {
    Behaviour* b = r.get();
    if (!b || b->IsDestroyed() || !selfRef || !otherRef) continue;
    if (kind == 0) b->OnTriggerEnter2D(other);
    else if (kind == 1) b->OnTriggerStay2D(other);
    else b->OnTriggerExit2D(other);
  }
}

// WantsStay, remembered per collider while nothing could change the answer:
// a behaviour only ever learns it ignores Stay, so "nobody wants it" holds
// until a component is added or the collider's body changes.
bool PhysicsSystem::WantsStayCached(Collider2D& c, bool trigger) {
  // One bit for each kind of Stay, so a no for collisions says nothing about triggers.
  const unsigned char bit = trigger ? 2 : 1;
  const bool current = c.noStayComponents_ == world_.componentSerial() && c.noStayPhysics_ == changeSerial_;
  // Only a no is remembered; a yes is asked again each time, since the behaviour may turn out to
  // ignore the message.
  if (current && (c.noStayKnown_ & bit)) return false;
  // The body as last synced: asking the collider would sync the whole world
  // again whenever an Enter handler just before changed anything.
  bool wants = WantsStay(c, c.registered_ && c.attachedBody_ ? c.rigidbody_ : nullptr, trigger);
  // The stored answers belong to an older state, so both bits are cleared before the new one goes
  // in.
  if (c.noStayComponents_ != world_.componentSerial() || c.noStayPhysics_ != changeSerial_) {
    c.noStayKnown_ = 0;
    c.noStayComponents_ = world_.componentSerial();
    c.noStayPhysics_ = changeSerial_;
  }
  if (!wants) c.noStayKnown_ |= bit;
  return wants;
}

void PhysicsSystem::Dispatch(bool withStays) {
  // The queue is taken over before sending: a handler that removes a collider can queue events and
  // call Dispatch again, which must not disturb the list walked here.
  auto evs = std::move(events_);
  events_.clear();
  for (auto& ev : evs) {
    Collider2D* a = ev.a.get();
    Collider2D* b = ev.b.get();
    if (!a || !b) continue;
    int kind = ev.begin ? 0 : 2;
    if (ev.sensor) {
      SendTrigger(a, b, kind);
      // The first receiver may have destroyed either collider, so both are checked again before
      // the second side is told.
      if (ev.a && ev.b) SendTrigger(b, a, kind);
    } else {
      SendCollision(a, b, &ev, kind, nullptr);
      if (ev.a && ev.b) SendCollision(b, a, &ev, kind, nullptr);
    }
  }
  if (!withStays) return;
  // Keys are gathered first because a handler can change pairs_, which could break a walk over it.
  std::vector<Pair> keys;
  keys.reserve(pairs_.size());
  for (auto& [k, ps] : pairs_) {
    // This pair had its Enter in the step just done; its first Stay comes with the next one.
    if (ps.begunInStep == stepSerial_) continue;
    Collider2D* a = ps.a.get();
    Collider2D* b = ps.b.get();
    if (!a || !b) continue;
    // Sleeping on both sides: nothing to tell (the engine we mimic is silent too).
    auto awake = [](const Collider2D* c) { return c->attachedBody_ && c->attachedBody_->IsAwake(); };
    if (!awake(a) && !awake(b)) continue;
    // Most pairs have nobody listening for Stay: skip them without a lookup or a list.
    if (WantsStayCached(*a, ps.sensor) || WantsStayCached(*b, ps.sensor)) keys.push_back(k);
  }
  for (auto& k : keys) {
    // An earlier handler may have ended this pair, so it is looked up again and left out if it is
    // gone.
    auto it = pairs_.find(k);
    if (it == pairs_.end()) continue;
    Collider2D* a = it->second.a.get();
    Collider2D* b = it->second.b.get();
    if (!a || !b) continue;
    if (it->second.sensor) {
      SendTrigger(a, b, 1);
      SendTrigger(b, a, 1);
    } else {
      SendCollision(a, b, nullptr, 1, &it->second);
      it = pairs_.find(k);  // the first receiver may have ended the contact
      if (it != pairs_.end() && it->second.a && it->second.b) SendCollision(b, a, nullptr, 1, &it->second);
    }
  }
}

}  // namespace eng
