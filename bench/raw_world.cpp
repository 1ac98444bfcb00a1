/*
 * Rebuilds a Box2D world as a second, independent one. CloneWorld copies the bodies first, each
 * with its fixtures and mass, and then the joints, because a joint definition needs both of its
 * copied bodies. Each copy is recorded in the Twin's maps under its source pointer, which lets a
 * caller find the counterpart later. The new b2World owns the copies, so the map values are valid
 * only while it lives.
 */
#include "bench/raw_world.hpp"

#include <algorithm>
#include <unordered_map>
#include <vector>

namespace bench {

namespace {

// CreateFixture clones the shape it is given, so the local copies below may go out of scope as
// soon as it returns. A shape type without a case gives null.
b2Fixture* CopyFixture(const b2Fixture* f, b2Body* dst, const std::function<FixtureTag(const b2Fixture*)>& tag) {
  b2FixtureDef fd;
  fd.friction = f->GetFriction();
  fd.restitution = f->GetRestitution();
  fd.restitutionThreshold = f->GetRestitutionThreshold();
  fd.density = f->GetDensity();
  fd.isSensor = f->IsSensor();
  fd.filter = f->GetFilterData();
  // The tag's filter replaces the copied one as a whole: category, mask and group it leaves unset
  // do not fall back to the source's values.
  if (tag) {
    FixtureTag t = tag(f);
    fd.filter = t.filter;
    fd.userData.pointer = t.user;
  }
  const b2Shape* s = f->GetShape();
  switch (s->GetType()) {
    case b2Shape::e_circle: {
      b2CircleShape c = *static_cast<const b2CircleShape*>(s);
      fd.shape = &c;
      return dst->CreateFixture(&fd);
    }
    case b2Shape::e_polygon: {
      b2PolygonShape p = *static_cast<const b2PolygonShape*>(s);
      fd.shape = &p;
      return dst->CreateFixture(&fd);
    }
    case b2Shape::e_edge: {
      b2EdgeShape e = *static_cast<const b2EdgeShape*>(s);
      fd.shape = &e;
      return dst->CreateFixture(&fd);
    }
    case b2Shape::e_chain: {
      const auto* c = static_cast<const b2ChainShape*>(s);
      // Not copied by value like the other shapes: a chain owns its vertex array, and two chains
      // sharing one pointer would both free it.
      b2ChainShape copy;
      // This covers loops too. Box2D stores a loop as a chain with its first vertex repeated at
      // the end, so four corners are kept as five vertices, with the neighbours in the previous
      // and next vertex.
      copy.CreateChain(c->m_vertices, c->m_count, c->m_prevVertex, c->m_nextVertex);
      fd.shape = &copy;
      return dst->CreateFixture(&fd);
    }
    default: break;
  }
  return nullptr;
}

// Box2D puts what is created at the head of its lists, and the solver walks
// them in that order: copying a list back to front keeps the twin's order
// (and so its solving order, which a big pile is sensitive to) the same.
template <class T>
std::vector<T*> BackToFront(T* head) {
  // Creating A, B, C leaves the list as C, B, A. Reversed, it is copied as A, B, C, and the new
  // list reads C, B, A again.
  std::vector<T*> v;
  for (T* x = head; x; x = x->GetNext()) v.push_back(x);
  std::reverse(v.begin(), v.end());
  return v;
}

}  // namespace

// Contacts and the solver's accumulated impulses are not carried over; the new world finds its own
// contacts when it steps.
Twin CloneWorld(const b2World& srcConst, const std::function<FixtureTag(const b2Fixture*)>& tag) {
  // The source is only read. The cast is there because getters such as b2Joint::GetBodyA have no
  // const form.
  auto& src = const_cast<b2World&>(srcConst);
  Twin twin;
  twin.world = std::make_unique<b2World>(src.GetGravity());
  b2World* out = twin.world.get();
  auto& bodies = twin.bodies;
  for (b2Body* b : BackToFront(src.GetBodyList())) {
    b2BodyDef bd;
    bd.type = b->GetType();
    bd.position = b->GetPosition();
    bd.angle = b->GetAngle();
    bd.linearVelocity = b->GetLinearVelocity();
    bd.angularVelocity = b->GetAngularVelocity();
    bd.linearDamping = b->GetLinearDamping();
    bd.angularDamping = b->GetAngularDamping();
    bd.allowSleep = b->IsSleepingAllowed();
    bd.awake = b->IsAwake();
    bd.fixedRotation = b->IsFixedRotation();
    bd.bullet = b->IsBullet();
    bd.enabled = b->IsEnabled();
    bd.gravityScale = b->GetGravityScale();
    b2Body* nb = out->CreateBody(&bd);
    for (const b2Fixture* f : BackToFront(b->GetFixtureList()))
      if (b2Fixture* nf = CopyFixture(f, nb, tag)) twin.fixtures[f] = nf;
    // Adding fixtures computes the mass from their densities, which would lose a mass set by hand,
    // so mass, centre and inertia are written over that result. It has to come after the fixtures,
    // since each new one with density recomputes the mass. SetMassData turns a mass of zero into
    // 1, hence the check.
    if (bd.type == b2_dynamicBody) {
      b2MassData md;
      b->GetMassData(&md);
      if (md.mass > 0) nb->SetMassData(&md);
    }
    bodies[b] = nb;
  }
  for (b2Joint* j : BackToFront(src.GetJointList())) {
    b2Body* a = bodies[j->GetBodyA()];
    b2Body* b = bodies[j->GetBodyB()];
    // The look-up gives null for a body without a recorded copy, and a joint cannot be made with
    // one end missing.
    if (!a || !b) continue;
    b2Joint* made = nullptr;
    switch (j->GetType()) {
      case e_revoluteJoint: {
        auto* r = static_cast<b2RevoluteJoint*>(j);
        b2RevoluteJointDef d;
        d.bodyA = a;
        d.bodyB = b;
        // Local anchors and the reference angle are copied directly. Initialize would derive them
        // from the current pose, making a bent joint's present angle its new zero and shifting its
        // limits.
        d.localAnchorA = r->GetLocalAnchorA();
        d.localAnchorB = r->GetLocalAnchorB();
        d.referenceAngle = r->GetReferenceAngle();
        d.enableLimit = r->IsLimitEnabled();
        d.lowerAngle = r->GetLowerLimit();
        d.upperAngle = r->GetUpperLimit();
        d.enableMotor = r->IsMotorEnabled();
        d.motorSpeed = r->GetMotorSpeed();
        d.maxMotorTorque = r->GetMaxMotorTorque();
        d.collideConnected = r->GetCollideConnected();
        made = out->CreateJoint(&d);
        break;
      }
      case e_weldJoint: {
        auto* w = static_cast<b2WeldJoint*>(j);
        b2WeldJointDef d;
        d.bodyA = a;
        d.bodyB = b;
        d.localAnchorA = w->GetLocalAnchorA();
        d.localAnchorB = w->GetLocalAnchorB();
        d.referenceAngle = w->GetReferenceAngle();
        d.stiffness = w->GetStiffness();
        d.damping = w->GetDamping();
        d.collideConnected = w->GetCollideConnected();
        made = out->CreateJoint(&d);
        break;
      }
      case e_wheelJoint: {
        auto* w = static_cast<b2WheelJoint*>(j);
        b2WheelJointDef d;
        d.bodyA = a;
        d.bodyB = b;
        d.localAnchorA = w->GetLocalAnchorA();
        d.localAnchorB = w->GetLocalAnchorB();
        d.localAxisA = w->GetLocalAxisA();
        d.enableMotor = w->IsMotorEnabled();
        d.motorSpeed = w->GetMotorSpeed();
        d.maxMotorTorque = w->GetMaxMotorTorque();
        d.stiffness = w->GetStiffness();
        d.damping = w->GetDamping();
        d.collideConnected = w->GetCollideConnected();
        made = out->CreateJoint(&d);
        break;
      }
      case e_mouseJoint: {
        auto* m = static_cast<b2MouseJoint*>(j);
        b2MouseJointDef d;
        d.bodyA = a;
        d.bodyB = b;
        d.target = m->GetTarget();
        d.maxForce = m->GetMaxForce();
        d.stiffness = m->GetStiffness();
        d.damping = m->GetDamping();
        made = out->CreateJoint(&d);
        break;
      }
      // A joint type without a case gets no copy and no entry in twin.joints, so look-ups there
      // must expect a miss.
      default: break;
    }
    if (made) twin.joints[j] = made;
  }
  return twin;
}

}  // namespace bench
