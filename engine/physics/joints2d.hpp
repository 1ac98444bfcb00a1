#pragma once
// Joints. A joint lives on the object of the Rigidbody2D it belongs to and
// ties that body to `connectedBody` (or to a fixed point of the world when
// there is none). Anchors are in the local space of their object
// (connectedAnchor is a world point when there is no connected body).
//
// Angles of hinge joints follow the body pair: jointAngle is the connected
// body's angle minus this body's angle, counter-clockwise positive, minus
// the angle between them when the joint was made. On a mirrored (yaw180)
// body the limits, motor speed and jointAngle are mirrored too, so a
// left-facing ragdoll bends like a right-facing one.
//
// A joint whose reaction force exceeds breakForce (or torque breakTorque)
// after a step is broken: the Behaviours of its object get OnJointBreak2D,
// then the joint component is destroyed.
#include <limits>

#include "engine/core/object.hpp"
#include "engine/core/ref.hpp"

class b2Joint;
class b2Body;

namespace eng {

class Rigidbody2D;
class PhysicsSystem;

struct JointAngleLimits2D {
  float min = 0;  // degrees
  float max = 0;
  static void Describe(TypeInfo& t) {
    t.field("min", &JointAngleLimits2D::min);
    t.field("max", &JointAngleLimits2D::max);
  }
};

struct JointMotor2D {
  float motorSpeed = 0;        // degrees per second
  float maxMotorTorque = 10000;
  static void Describe(TypeInfo& t) {
    t.field("motorSpeed", &JointMotor2D::motorSpeed);
    t.field("maxMotorTorque", &JointMotor2D::maxMotorTorque);
  }
};

struct JointSuspension2D {
  float dampingRatio = 0.7f;
  float frequency = 2;
  float angle = 90;  // degrees, the spring axis in this body's local frame
  static void Describe(TypeInfo& t) {
    t.field("dampingRatio", &JointSuspension2D::dampingRatio);
    t.field("frequency", &JointSuspension2D::frequency);
    t.field("angle", &JointSuspension2D::angle);
  }
};

class Joint2D : public Component {
  RB_COMPONENT(Joint2D, Component)
 public:
  static void Describe(TypeInfo& t);

  Ref<Rigidbody2D> connectedBody;
  bool enableCollision = false;
  float breakForce = std::numeric_limits<float>::infinity();
  float breakTorque = std::numeric_limits<float>::infinity();

  // The body of this joint's object (null when the object has none).
  Rigidbody2D* attachedRigidbody() const;
  // Reaction of the last step, in newtons / newton-metres.
  Vec2 reactionForce() const;
  float reactionTorque() const;
  bool broken() const { return broken_; }

  // How the joint was made: its anchors in each body's frame and the rest
  // angle between the bodies (Box2D's, in radians), all taken from the poses
  // at that moment. A joint rebuilt later (a saved scene loaded) is given its
  // old rest back, so a bent or stretched ragdoll keeps the limits it had.
  struct Rest {
    Vec2 localAnchorA, localAnchorB;
    float referenceAngle = 0;
  };
  // False while the joint is not made, and for a kind without anchors.
  bool BuiltRest(Rest& out) const;
  // Every later build of this joint to the body it is connected to now uses
  // `rest` instead of the poses (a joint moved to another body is made afresh).
  void KeepRest(const Rest& rest);

  // Internal.
  b2Joint* joint() const { return joint_; }
  // Joint settings that Box2D can take without rebuilding (limits, motor, target...).
  virtual void ApplyLive() {}

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 protected:
  Joint2D() = default;
  friend class PhysicsSystem;
  // Builds the Box2D joint between the two bodies; null when settings are bad.
  virtual b2Joint* Create(PhysicsSystem& sys, Rigidbody2D& own, Rigidbody2D* other) = 0;
  // Settings whose change needs the joint to be made again.
  virtual void StructureKey(std::vector<float>& key) const;
  bool Mirrored() const;
  // This object's local anchor to world, and the connected anchor to world.
  Vec2 AnchorWorld(Vec2 localAnchor) const;
  Vec2 ConnectedWorld(Vec2 connectedAnchor) const;
  Vec2 ConnectedLocal(Vec2 world) const;

  b2Joint* joint_ = nullptr;
  PhysicsSystem* system_ = nullptr;
  bool broken_ = false;
  bool dirty_ = true;
  bool registered_ = false;
  std::vector<float> builtKey_;
  Rigidbody2D* own_ = nullptr;  // this object's body, found again when bodies come and go
  mutable uint64_t mirroredStamp_ = 0;  // Mirrored(), until code changes the transform
  mutable bool mirrored_ = false;
  uint64_t ownSerial_ = 0;
  b2Body* builtOwn_ = nullptr;
  b2Body* builtOther_ = nullptr;
  Vec2 lastReaction_;
  float lastTorque_ = 0;
  bool KeptRestApplies() const { return hasKeptRest_ && keptFor_.get() == connectedBody.get(); }
  bool hasKeptRest_ = false;
  Rest keptRest_;
  Ref<Rigidbody2D> keptFor_;
};

class AnchoredJoint2D : public Joint2D {
  RB_COMPONENT(AnchoredJoint2D, Joint2D)
 public:
  static void Describe(TypeInfo& t);
  Vec2 anchor;
  Vec2 connectedAnchor;
  // The connected anchor is set from `anchor` when the joint is made, so the
  // bodies stay where they are.
  bool autoConfigureConnectedAnchor = true;

 protected:
  void StructureKey(std::vector<float>& key) const override;
  // World points of both anchors (after auto configuration).
  void Anchors(Vec2& a, Vec2& b);
  // Bodies and local anchors of a Box2D joint definition, shared by every anchored kind.
  template <class Def>
  void FillAnchors(Def& d, b2Body* own, b2Body* other);
};

class HingeJoint2D : public AnchoredJoint2D {
  RB_COMPONENT(HingeJoint2D, AnchoredJoint2D)
 public:
  static void Describe(TypeInfo& t);
  bool useLimits = false;
  JointAngleLimits2D limits;
  bool useMotor = false;
  JointMotor2D motor;

  float jointAngle() const;  // degrees
  float jointSpeed() const;  // degrees per second
  void ApplyLive() override;

 protected:
  b2Joint* Create(PhysicsSystem& sys, Rigidbody2D& own, Rigidbody2D* other) override;
};

// Welds the two bodies together. frequency 0 is rigid.
class FixedJoint2D : public AnchoredJoint2D {
  RB_COMPONENT(FixedJoint2D, AnchoredJoint2D)
 public:
  static void Describe(TypeInfo& t);
  float dampingRatio = 0;
  float frequency = 0;

 protected:
  b2Joint* Create(PhysicsSystem& sys, Rigidbody2D& own, Rigidbody2D* other) override;
  void StructureKey(std::vector<float>& key) const override;
};

// Pulls the anchor of this body toward a world target with a spring (the
// drag hand's joint). connectedBody is not used.
class TargetJoint2D : public Joint2D {
  RB_COMPONENT(TargetJoint2D, Joint2D)
 public:
  static void Describe(TypeInfo& t);
  Vec2 anchor;
  Vec2 target;
  // Target = the anchor's world point when the joint is made.
  bool autoConfigureTarget = true;
  float maxForce = 1000;
  float dampingRatio = 1;
  float frequency = 5;

  void SetTarget(Vec2 worldPoint);
  void ApplyLive() override;

 protected:
  b2Joint* Create(PhysicsSystem& sys, Rigidbody2D& own, Rigidbody2D* other) override;
  void StructureKey(std::vector<float>& key) const override;
};

// A wheel (the connected body) that turns freely and slides on a spring
// along the suspension axis of this body (the chassis).
class WheelJoint2D : public AnchoredJoint2D {
  RB_COMPONENT(WheelJoint2D, AnchoredJoint2D)
 public:
  static void Describe(TypeInfo& t);
  JointSuspension2D suspension;
  bool useMotor = false;
  JointMotor2D motor;

  float jointTranslation() const;
  float jointSpeed() const;  // degrees per second
  void ApplyLive() override;

 protected:
  b2Joint* Create(PhysicsSystem& sys, Rigidbody2D& own, Rigidbody2D* other) override;
  void StructureKey(std::vector<float>& key) const override;
};

}  // namespace eng
