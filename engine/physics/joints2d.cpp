/*
 * Builds Box2D joints from joint components and keeps their settings current. Enabling a component
 * registers it with the world's PhysicsSystem, and disabling or destroying it takes it out again.
 * Create makes the Box2D joint from the bodies' current pose or from a kept rest, while ApplyLive
 * pushes settings that a live joint can still change. StructureKey collects values that are used
 * up at creation. Angles are in degrees on the components and radians in Box2D, and a mirrored
 * object flips the sign of its turning values.
 */
#include "engine/physics/joints2d.hpp"

#include <box2d/box2d.h>

#include <cmath>

#include "engine/core/log.hpp"
#include "engine/physics/physics_system.hpp"

namespace eng {

RB_ABSTRACT_TYPE(Joint2D)
RB_ABSTRACT_TYPE(AnchoredJoint2D)
RB_TYPE(HingeJoint2D)
RB_TYPE(FixedJoint2D)
RB_TYPE(TargetJoint2D)
RB_TYPE(WheelJoint2D)

namespace {
b2Vec2 B(Vec2 v) { return {v.x, v.y}; }
// Guards values before they reach Box2D, where a NaN or infinity would spread into the bodies'
// positions.
bool Ok(Vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }
bool Ok(float f) { return std::isfinite(f); }
void JointError(const Joint2D& j, const std::string& what) {
  Log::Error(std::string(j.Type().name) + " on " + PathOf(&j.gameObject()) + ": " + what + "; joint not made");
}
}  // namespace

// ------------------------------------------------------------------ Joint2D

void Joint2D::Describe(TypeInfo& t) {
  t.field("connectedBody", &Joint2D::connectedBody);
  t.field("enableCollision", &Joint2D::enableCollision);
  t.field("breakForce", &Joint2D::breakForce);
  t.field("breakTorque", &Joint2D::breakTorque);
}

void Joint2D::OnEnable() {
  system_ = &PhysicsSystem::Of(world());
  system_->AddJoint(this);
}
void Joint2D::OnDisable() {
  if (system_) system_->RemoveJoint(this);
}
void Joint2D::OnDestroy() {
  // system_ is set by OnEnable, so a joint that was never enabled has nothing to remove.
  if (system_) system_->RemoveJoint(this);
}

Rigidbody2D* Joint2D::attachedRigidbody() const { return gameObject().GetComponent<Rigidbody2D>(); }
Vec2 Joint2D::reactionForce() const { return lastReaction_; }
float Joint2D::reactionTorque() const { return lastTorque_; }
bool Joint2D::Mirrored() const {
  // Only code mirrors a transform; a simulated pose never does.
  uint64_t st = transform().codeStamp();
  // Reads yaw180 again only when the code stamp has moved, which keeps this cheap enough to call
  // from each getter and key.
  if (st != mirroredStamp_) {
    mirrored_ = transform().yaw180();
    mirroredStamp_ = st;
  }
  return mirrored_;
}

Vec2 Joint2D::AnchorWorld(Vec2 local) const { return transform().TransformPoint(local); }
// Without a connected body the anchor is already a world point and passes through unchanged.
// ConnectedLocal is the reverse and follows the same rule.
Vec2 Joint2D::ConnectedWorld(Vec2 a) const {
  if (auto* rb = connectedBody.get()) return rb->transform().TransformPoint(a);
  return a;
}
Vec2 Joint2D::ConnectedLocal(Vec2 world) const {
  if (auto* rb = connectedBody.get()) return rb->transform().InverseTransformPoint(world);
  return world;
}

// The mirror state of both objects is included because a flip changes where the anchors fall and
// which way angles count. Overrides append to the same vector, so the order of values must stay
// the same from call to call.
void Joint2D::StructureKey(std::vector<float>& k) const {
  auto* other = connectedBody.get();
  k.insert(k.end(), {enableCollision ? 1.f : 0.f, Mirrored() ? 1.f : 0.f,
                     other && other->mirrored() ? 1.f : 0.f});
}

// ---------------------------------------------------------- AnchoredJoint2D

void AnchoredJoint2D::Describe(TypeInfo& t) {
  t.field("anchor", &AnchoredJoint2D::anchor);
  t.field("connectedAnchor", &AnchoredJoint2D::connectedAnchor);
  t.field("autoConfigureConnectedAnchor", &AnchoredJoint2D::autoConfigureConnectedAnchor);
}

void AnchoredJoint2D::StructureKey(std::vector<float>& k) const {
  Joint2D::StructureKey(k);
  k.insert(k.end(), {anchor.x, anchor.y, connectedAnchor.x, connectedAnchor.y, autoConfigureConnectedAnchor ? 1.f : 0.f});
}

// Gives both anchors as world points. In the automatic case it also writes connectedAnchor, a
// public field that is part of StructureKey. If the anchor is at world (3, 2) and the connected
// object sits unrotated and unscaled at (1, 2), connectedAnchor becomes (2, 0); with no connected
// body it becomes (3, 2).
void AnchoredJoint2D::Anchors(Vec2& a, Vec2& b) {
  a = AnchorWorld(anchor);
  // A kept rest already holds where the connected anchor was set.
  if (autoConfigureConnectedAnchor && !KeptRestApplies()) {
    connectedAnchor = ConnectedLocal(a);
    b = a;
  } else {
    b = ConnectedWorld(connectedAnchor);
  }
}

// Fills the part of the definition shared by hinge, fixed and wheel joints. It must run before
// code that reads d.bodyA or d.bodyB, such as the reference angle or the stiffness. The
// component's own body is A, which decides the sign of joint angles.
template <class Def>
void AnchoredJoint2D::FillAnchors(Def& d, b2Body* own, b2Body* other) {
  Vec2 a, b;
  Anchors(a, b);
  d.bodyA = own;
  d.bodyB = other;
  d.localAnchorA = own->GetLocalPoint(B(a));
  d.localAnchorB = other->GetLocalPoint(B(b));
  // The kept anchors replace the ones measured from the current pose, so rebuilding a joint while
  // its bodies are displaced does not turn that displacement into the new rest.
  if (KeptRestApplies()) {
    d.localAnchorA = B(keptRest_.localAnchorA);
    d.localAnchorB = B(keptRest_.localAnchorB);
  }
  d.collideConnected = enableCollision;
}

// Reads the rest pose back from the live joint, in the bodies' own frames, in the form KeepRest
// takes. It returns false and leaves `out` untouched when there is no joint or it is of a type not
// handled here, such as the mouse joint of TargetJoint2D.
bool Joint2D::BuiltRest(Rest& out) const {
  if (!joint_) return false;
  auto anchors = [&](const auto* j) {
    out.localAnchorA = {j->GetLocalAnchorA().x, j->GetLocalAnchorA().y};
    out.localAnchorB = {j->GetLocalAnchorB().x, j->GetLocalAnchorB().y};
  };
  switch (joint_->GetType()) {
    case e_revoluteJoint: {
      auto* j = static_cast<const b2RevoluteJoint*>(joint_);
      anchors(j);
      out.referenceAngle = j->GetReferenceAngle();
      return true;
    }
    case e_weldJoint: {
      auto* j = static_cast<const b2WeldJoint*>(joint_);
      anchors(j);
      out.referenceAngle = j->GetReferenceAngle();
      return true;
    }
    case e_wheelJoint:
      anchors(static_cast<const b2WheelJoint*>(joint_));
      // A wheel turns freely and has no reference angle, so a fixed value stands in for it.
      out.referenceAngle = 0;
      return true;
    default:
      return false;
  }
}

// Stores the rest together with the connected body it was measured against, and marks the joint
// dirty because the rest only takes effect in Create.
void Joint2D::KeepRest(const Rest& rest) {
  hasKeptRest_ = true;
  keptRest_ = rest;
  keptFor_ = connectedBody;
  dirty_ = true;
}

// ------------------------------------------------------------- HingeJoint2D

void HingeJoint2D::Describe(TypeInfo& t) {
  t.field("useLimits", &HingeJoint2D::useLimits);
  t.field("limits", &HingeJoint2D::limits);
  t.field("useMotor", &HingeJoint2D::useMotor);
  t.field("motor", &HingeJoint2D::motor);
}

b2Joint* HingeJoint2D::Create(PhysicsSystem& sys, Rigidbody2D& own, Rigidbody2D* other) {
  if (!Ok(anchor) || !Ok(connectedAnchor)) {
    JointError(*this, "an anchor is not finite");
    return nullptr;
  }
  b2RevoluteJointDef d;
  FillAnchors(d, own.body(), other ? other->body() : sys.groundBody());
  // Makes the current pose the zero angle. With body A at 10 degrees and B at 40, the reference is
  // 30, and Box2D reports 40 - 10 - 30 = 0.
  d.referenceAngle = KeptRestApplies() ? keptRest_.referenceAngle : d.bodyB->GetAngle() - d.bodyA->GetAngle();
  return sys.b2().CreateJoint(&d);
}

void HingeJoint2D::ApplyLive() {
  auto* r = static_cast<b2RevoluteJoint*>(joint_);
  if (!r) return;
  float m = Mirrored() ? -1.0f : 1.0f;
  if (Ok(limits.min) && Ok(limits.max)) {
    // Sorted because Box2D requires the lower limit not to exceed the upper one, whichever way
    // round the fields were set.
    float lo = std::min(limits.min, limits.max), hi = std::max(limits.min, limits.max);
    // A mirror reverses the direction of turning, so the range is negated and its ends trade
    // places. Limits of -30 to 60 become -60 to 30.
    if (m < 0) std::swap(lo, hi), lo = -lo, hi = -hi;
    r->SetLimits(lo * kDeg2Rad, hi * kDeg2Rad);
    r->EnableLimit(useLimits);
  } else {
    r->EnableLimit(false);
  }
  r->EnableMotor(useMotor);
  // A value that is not finite is skipped, so the joint keeps the speed it had; the torque below
  // works the same way.
  if (Ok(motor.motorSpeed)) r->SetMotorSpeed(m * motor.motorSpeed * kDeg2Rad);
  if (Ok(motor.maxMotorTorque) && motor.maxMotorTorque >= 0) r->SetMaxMotorTorque(motor.maxMotorTorque);
}

// Undoes the conversion of ApplyLive: back to degrees, with the same mirror sign, so the result
// can be compared with `limits`. Zero while there is no joint.
float HingeJoint2D::jointAngle() const {
  auto* r = static_cast<b2RevoluteJoint*>(joint_);
  return r ? r->GetJointAngle() * kRad2Deg * (Mirrored() ? -1.0f : 1.0f) : 0.0f;
}
float HingeJoint2D::jointSpeed() const {
  auto* r = static_cast<b2RevoluteJoint*>(joint_);
  return r ? r->GetJointSpeed() * kRad2Deg * (Mirrored() ? -1.0f : 1.0f) : 0.0f;
}

// ------------------------------------------------------------- FixedJoint2D

void FixedJoint2D::Describe(TypeInfo& t) {
  t.field("dampingRatio", &FixedJoint2D::dampingRatio);
  t.field("frequency", &FixedJoint2D::frequency);
}

void FixedJoint2D::StructureKey(std::vector<float>& k) const {
  AnchoredJoint2D::StructureKey(k);
  // Create turns these two into stiffness and damping, so they count as structure here.
  k.insert(k.end(), {dampingRatio, frequency});
}

b2Joint* FixedJoint2D::Create(PhysicsSystem& sys, Rigidbody2D& own, Rigidbody2D* other) {
  if (!Ok(anchor) || !Ok(connectedAnchor) || !Ok(frequency) || !Ok(dampingRatio) || frequency < 0 || dampingRatio < 0) {
    JointError(*this, "anchors must be finite and frequency, dampingRatio zero or positive");
    return nullptr;
  }
  b2WeldJointDef d;
  FillAnchors(d, own.body(), other ? other->body() : sys.groundBody());
  d.referenceAngle = KeptRestApplies() ? keptRest_.referenceAngle : d.bodyB->GetAngle() - d.bodyA->GetAngle();
  // Frequency 0 leaves the stiffness at zero, which Box2D takes as a rigid weld rather than a soft
  // one. The result depends on the bodies' inertia, so the bodies must be set in `d` by now.
  if (frequency > 0) b2AngularStiffness(d.stiffness, d.damping, frequency, dampingRatio, d.bodyA, d.bodyB);
  return sys.b2().CreateJoint(&d);
}

// ------------------------------------------------------------ TargetJoint2D

void TargetJoint2D::Describe(TypeInfo& t) {
  t.field("anchor", &TargetJoint2D::anchor);
  t.field("target", &TargetJoint2D::target);
  t.field("autoConfigureTarget", &TargetJoint2D::autoConfigureTarget);
  t.field("maxForce", &TargetJoint2D::maxForce);
  t.field("dampingRatio", &TargetJoint2D::dampingRatio);
  t.field("frequency", &TargetJoint2D::frequency);
}

// Leaves out the base values: Create ignores the connected body and enableCollision, always tying
// the body to the ground body. The target is left out too, since it can move without a new joint.
void TargetJoint2D::StructureKey(std::vector<float>& k) const {
  k.insert(k.end(), {Mirrored() ? 1.f : 0.f, anchor.x, anchor.y});
}

b2Joint* TargetJoint2D::Create(PhysicsSystem& sys, Rigidbody2D& own, Rigidbody2D*) {
  if (!Ok(anchor) || !Ok(target)) {
    JointError(*this, "anchor and target must be finite");
    return nullptr;
  }
  Vec2 a = AnchorWorld(anchor);
  // Overwrites the target field, so the joint starts at rest and pulls only once the target is
  // moved.
  if (autoConfigureTarget) target = a;
  b2MouseJointDef d;
  d.bodyA = sys.groundBody();
  d.bodyB = own.body();
  d.target = B(a);  // Box2D fixes the body's anchor at the first target
  d.maxForce = Ok(maxForce) && maxForce >= 0 ? maxForce : 0.0f;
  float f = Ok(frequency) && frequency >= 0 ? frequency : 5.0f;
  float z = Ok(dampingRatio) && dampingRatio >= 0 ? dampingRatio : 1.0f;
  b2LinearStiffness(d.stiffness, d.damping, f, z, d.bodyA, d.bodyB);
  d.collideConnected = true;
  auto* j = static_cast<b2MouseJoint*>(sys.b2().CreateJoint(&d));
  // The joint was created with the anchor as its target so that it grips the body there. Only now
  // is the real target set; passing it in the definition would make the body be held at that point
  // instead.
  j->SetTarget(B(target));
  return j;
}

// Before the joint exists the point just waits in `target`, where Create picks it up unless
// autoConfigureTarget replaces it. A bad point is logged and the old target stays.
void TargetJoint2D::SetTarget(Vec2 p) {
  if (!Ok(p)) {
    Log::Error("TargetJoint2D on " + PathOf(&gameObject()) + ": target is not finite; ignored");
    return;
  }
  target = p;
  if (joint_) ApplyLive();
}

void TargetJoint2D::ApplyLive() {
  auto* j = static_cast<b2MouseJoint*>(joint_);
  if (!j) return;
  if (Ok(target)) j->SetTarget(B(target));
  if (Ok(maxForce) && maxForce >= 0) j->SetMaxForce(maxForce);
  float s, d;
  // The same fallbacks as in Create; the two places must agree, or a joint with invalid settings
  // would change its feel after the first update.
  float f = Ok(frequency) && frequency >= 0 ? frequency : 5.0f;
  float z = Ok(dampingRatio) && dampingRatio >= 0 ? dampingRatio : 1.0f;
  // Box2D stores stiffness and damping, not frequency, and they depend on mass. Working them out
  // here picks up a changed body mass as well as edited fields.
  b2LinearStiffness(s, d, f, z, j->GetBodyA(), j->GetBodyB());
  j->SetStiffness(s);
  j->SetDamping(d);
}

// ------------------------------------------------------------- WheelJoint2D

void WheelJoint2D::Describe(TypeInfo& t) {
  t.field("suspension", &WheelJoint2D::suspension);
  t.field("useMotor", &WheelJoint2D::useMotor);
  t.field("motor", &WheelJoint2D::motor);
}

void WheelJoint2D::StructureKey(std::vector<float>& k) const {
  AnchoredJoint2D::StructureKey(k);
  // Only the angle is structure, since Box2D fixes the axis at creation. The suspension's
  // frequency and damping go through ApplyLive.
  k.push_back(suspension.angle);
}

b2Joint* WheelJoint2D::Create(PhysicsSystem& sys, Rigidbody2D& own, Rigidbody2D* other) {
  if (!Ok(anchor) || !Ok(connectedAnchor) || !Ok(suspension.angle)) {
    JointError(*this, "anchors and suspension angle must be finite");
    return nullptr;
  }
  b2WheelJointDef d;
  FillAnchors(d, own.body(), other ? other->body() : sys.groundBody());
  float ang = suspension.angle * kDeg2Rad;
  // The angle is measured in the object's local space: 90 degrees gives (0, 1), straight up the
  // object. The direction then goes through world space into body A's frame, where Box2D wants it.
  Vec2 axis = transform().TransformDirection({std::cos(ang), std::sin(ang)});
  d.localAxisA = d.bodyA->GetLocalVector(B(axis.Normalized()));
  // A unit axis has squared length 1, so this catches an axis that collapsed to zero and falls
  // back to the body's own vertical.
  if (d.localAxisA.LengthSquared() < 0.5f) d.localAxisA = {0, 1};
  return sys.b2().CreateJoint(&d);
}

void WheelJoint2D::ApplyLive() {
  auto* w = static_cast<b2WheelJoint*>(joint_);
  if (!w) return;
  float s = 0, d = 0;
  float f = Ok(suspension.frequency) && suspension.frequency >= 0 ? suspension.frequency : 2.0f;
  float z = Ok(suspension.dampingRatio) && suspension.dampingRatio >= 0 ? suspension.dampingRatio : 0.7f;
  // With frequency 0 both values stay zero, and the suspension has no spring force at all.
  if (f > 0) b2LinearStiffness(s, d, f, z, w->GetBodyA(), w->GetBodyB());
  w->SetStiffness(s);
  w->SetDamping(d);
  w->EnableMotor(useMotor);
  // Same sign rule as for the hinge: on a mirrored object a positive motor speed has to turn the
  // other way.
  float m = Mirrored() ? -1.0f : 1.0f;
  if (Ok(motor.motorSpeed)) w->SetMotorSpeed(m * motor.motorSpeed * kDeg2Rad);
  if (Ok(motor.maxMotorTorque) && motor.maxMotorTorque >= 0) w->SetMaxMotorTorque(motor.maxMotorTorque);
}

// Distance along the suspension axis, with no mirror sign because it is a length and not a turn.
// Zero while there is no joint.
float WheelJoint2D::jointTranslation() const {
  auto* w = static_cast<b2WheelJoint*>(joint_);
  return w ? w->GetJointTranslation() : 0.0f;
}
float WheelJoint2D::jointSpeed() const {
  auto* w = static_cast<b2WheelJoint*>(joint_);
  return w ? w->GetJointAngularSpeed() * kRad2Deg * (Mirrored() ? -1.0f : 1.0f) : 0.0f;
}

}  // namespace eng
