/*
 * Wraps one Box2D body as a component: enabling it registers it with the world's PhysicsSystem,
 * and velocities, forces, poses and frame conversions then go to the body. While body_ is null,
 * reads fall back to kept values, the transform or zero, and forces are dropped. Setters store
 * their value here and mark the component dirty, so PhysicsSystem brings the body up to date at a
 * later sync. Public angles are in degrees and Box2D's in radians, so both directions convert.
 */
#include "engine/physics/rigidbody2d.hpp"

#include "engine/core/bounds.hpp"

#include <box2d/box2d.h>

#include <cmath>

#include "engine/core/log.hpp"
#include "engine/physics/geometry.hpp"
#include "engine/physics/physics_system.hpp"

namespace eng {

RB_TYPE(Rigidbody2D)

namespace {
b2Vec2 B(Vec2 v) { return {v.x, v.y}; }
Vec2 V(b2Vec2 v) { return {v.x, v.y}; }
bool Ok(Vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }
// Callers return through this before touching any state, so a NaN or infinity never reaches the
// solver and the previous value stays.
void Bad(const Rigidbody2D& rb, const char* what) {
  Log::Error(std::string("Rigidbody2D on ") + PathOf(&rb.gameObject()) + ": " + what + " is not a finite number; ignored");
}
}  // namespace

void Rigidbody2D::Describe(TypeInfo& t) {
  t.field("bodyType", &Rigidbody2D::bodyType);
  t.field("mass", &Rigidbody2D::mass).bounded(bounds::kMaxMass);
  t.field("useAutoMass", &Rigidbody2D::useAutoMass);
  t.field("gravityScale", &Rigidbody2D::gravityScale);
  t.field("drag", &Rigidbody2D::drag);
  t.field("angularDrag", &Rigidbody2D::angularDrag);
  t.field("constraints", &Rigidbody2D::constraints_);
  t.field("simulated", &Rigidbody2D::simulated);
  t.field("interpolate", &Rigidbody2D::interpolate);
  t.field("collisionDetectionMode", &Rigidbody2D::collisionDetectionMode);
}

void Rigidbody2D::OnEnable() {
  system_ = &PhysicsSystem::Of(world());
  system_->AddBody(this);
}
void Rigidbody2D::OnDisable() {
  if (system_) system_->RemoveBody(this);
}
// RemoveBody may run for a body that OnDisable has already removed, as system_ is not cleared
// here, so it has to tolerate a second call.
void Rigidbody2D::OnDestroy() {
  if (system_) system_->RemoveBody(this);
}
void Rigidbody2D::OnParentChanged() {
  if (system_) system_->MarkDirty(this);
}

void Rigidbody2D::SetBodyType(RigidbodyType2D t) {
  bodyType = t;
  if (system_) system_->MarkDirty(this);
}
void Rigidbody2D::SetSimulated(bool on) {
  simulated = on;
  if (system_) system_->MarkDirty(this);
}
void Rigidbody2D::SetConstraints(int c) {
  // Bits outside FreezeAll are dropped.
  constraints_ = c & RigidbodyConstraints2D::FreezeAll;
  if (system_) system_->MarkDirty(this);
}

Vec2 Rigidbody2D::velocity() const { return body_ ? V(body_->GetLinearVelocity()) : keptVelocity_; }
void Rigidbody2D::SetVelocity(Vec2 v) {
  if (!Ok(v)) return Bad(*this, "velocity");
  keptVelocity_ = v;
  // On a static body only the kept copy changes; velocity() goes on reading the body.
  if (body_ && body_->GetType() != b2_staticBody) body_->SetLinearVelocity(B(v));
}
float Rigidbody2D::angularVelocity() const {
  return body_ ? body_->GetAngularVelocity() * kRad2Deg : keptAngularVelocity_;
}
void Rigidbody2D::SetAngularVelocity(float w) {
  if (!std::isfinite(w)) return Bad(*this, "angular velocity");
  keptAngularVelocity_ = w;
  // 90 degrees per second reaches Box2D as about 1.571 radians per second.
  if (body_ && body_->GetType() != b2_staticBody) body_->SetAngularVelocity(w * kDeg2Rad);
}
Vec2 Rigidbody2D::position() const { return body_ ? V(body_->GetPosition()) : transform().position().xy(); }
float Rigidbody2D::rotation() const {
  return body_ ? body_->GetAngle() * kRad2Deg : phys::BodyAngle(transform().WorldMatrix()) * kRad2Deg;
}

void Rigidbody2D::AddForce(Vec2 f, ForceMode2D mode) {
  if (!Ok(f)) return Bad(*this, "force");
  if (!body_ || body_->GetType() != b2_dynamicBody) return;
  // Must come before the impulse, which Box2D divides by the current mass at once: an impulse of 6
  // adds 3 to the velocity at mass 2, but 6 at mass 1.
  if (system_) system_->ApplyPendingMass(this);
  if (mode == ForceMode2D::Force) body_->ApplyForceToCenter(B(f), true);
  else body_->ApplyLinearImpulseToCenter(B(f), true);
}
void Rigidbody2D::AddForceAtPosition(Vec2 f, Vec2 p, ForceMode2D mode) {
  if (!Ok(f) || !Ok(p)) return Bad(*this, "force");
  if (!body_ || body_->GetType() != b2_dynamicBody) return;
  if (system_) system_->ApplyPendingMass(this);
  if (mode == ForceMode2D::Force) body_->ApplyForce(B(f), B(p), true);
  else body_->ApplyLinearImpulse(B(f), B(p), true);
}
// Turns the force from body axes to world axes first; on a body rotated by 90 degrees, (1, 0)
// pushes along (0, 1).
void Rigidbody2D::AddRelativeForce(Vec2 f, ForceMode2D mode) { AddForce(GetRelativeVector(f), mode); }
void Rigidbody2D::AddTorque(float t, ForceMode2D mode) {
  if (!std::isfinite(t)) return Bad(*this, "torque");
  if (!body_ || body_->GetType() != b2_dynamicBody) return;
  if (system_) system_->ApplyPendingMass(this);
  // Torque in the same unit system as Box2D: N·m, angles in radians.
  if (mode == ForceMode2D::Force) body_->ApplyTorque(t, true);
  else body_->ApplyAngularImpulse(t, true);
}

// Only records the target, which the next fixed step turns into a velocity; a second call before
// that step replaces the first. Waking the body also restarts its sleep timer.
void Rigidbody2D::MovePosition(Vec2 p) {
  if (!Ok(p)) return Bad(*this, "MovePosition target");
  movePos_ = true;
  moveTarget_ = p;
  if (body_) body_->SetAwake(true);
}
void Rigidbody2D::MoveRotation(float deg) {
  if (!std::isfinite(deg)) return Bad(*this, "MoveRotation target");
  moveRot_ = true;
  moveAngle_ = deg;
  if (body_ && !body_->IsAwake()) body_->SetAwake(true);  // an awake body keeps its sleep clock
}

Vec2 Rigidbody2D::centerOfMass() const {
  // A pending mass change would leave Box2D's centre stale. Since this can run a full Sync, the
  // getter must not be called while Box2D is stepping, const or not.
  if (system_ && massDirty_) system_->Sync();
  return body_ ? V(body_->GetLocalCenter()) : (hasCustomCenter_ ? customCenter_ : Vec2{});
}
void Rigidbody2D::SetCenterOfMass(Vec2 local) {
  if (!Ok(local)) return Bad(*this, "centre of mass");
  hasCustomCenter_ = true;
  customCenter_ = local;
  massDirty_ = true;
  if (system_) system_->MarkDirty(this);
}
void Rigidbody2D::ResetCenterOfMass() {
  hasCustomCenter_ = false;
  massDirty_ = true;
  if (system_) system_->MarkDirty(this);
}
Vec2 Rigidbody2D::worldCenterOfMass() const {
  if (system_ && massDirty_) system_->Sync();
  return body_ ? V(body_->GetWorldCenter()) : position();
}
float Rigidbody2D::inertia() const {
  if (system_ && massDirty_) system_->Sync();
  // Box2D reports inertia about the body's origin; subtracting mass times squared centre distance
  // gives it about the centre of mass. With 10 reported, mass 2 and a centre 1 away, the result is
  // 8.
  return body_ ? body_->GetInertia() - body_->GetMass() * body_->GetLocalCenter().LengthSquared() : 0.0f;
}

// World to body space, the inverse of GetRelativePoint: for a body at (2, 0) rotated by 90
// degrees, world (2, 1) gives (1, 0).
Vec2 Rigidbody2D::GetPoint(Vec2 w) const {
  if (body_) return V(body_->GetLocalPoint(B(w)));
  return phys::Apply(phys::Inverse(phys::BodyFrame(transform().WorldMatrix())), w);
}
Vec2 Rigidbody2D::GetRelativePoint(Vec2 l) const {
  if (body_) return V(body_->GetWorldPoint(B(l)));
  return phys::Apply(phys::BodyFrame(transform().WorldMatrix()), l);
}
// Directions ignore the body's position and are only rotated, unlike points.
Vec2 Rigidbody2D::GetVector(Vec2 w) const {
  if (body_) return V(body_->GetLocalVector(B(w)));
  return phys::ApplyLinear(phys::Inverse(phys::BodyFrame(transform().WorldMatrix())), w);
}
Vec2 Rigidbody2D::GetRelativeVector(Vec2 l) const {
  if (body_) return V(body_->GetWorldVector(B(l)));
  return phys::ApplyLinear(phys::BodyFrame(transform().WorldMatrix()), l);
}
Vec2 Rigidbody2D::GetPointVelocity(Vec2 w) const {
  // Includes spin about the centre of mass: at 2 radians per second with no linear velocity, a
  // point 3 to the right moves at (0, 6).
  return body_ ? V(body_->GetLinearVelocityFromWorldPoint(B(w))) : Vec2{};
}

// Without a body this reports true.
bool Rigidbody2D::IsSleeping() const { return !body_ || !body_->IsAwake(); }
void Rigidbody2D::WakeUp() {
  if (body_) body_->SetAwake(true);
}
void Rigidbody2D::Sleep() {
  // Box2D also zeroes the velocities and pending forces of a body put to sleep this way.
  if (body_) body_->SetAwake(false);
}

std::vector<Collider2D*> Rigidbody2D::GetAttachedColliders() const {
  std::vector<Collider2D*> out;
  if (!system_) return out;
  // Colliders find their body during a sync, so recently added or re-parented ones would be missed
  // without this.
  system_->SyncForQuery();
  for (auto* c : system_->colliders())
    if (c->attachedBody_ && c->rigidbody_ == this) out.push_back(c);
  return out;
}

}  // namespace eng
