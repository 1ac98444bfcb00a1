#pragma once
// A physics body on a scene object. Colliders on this object and on its
// descendants (down to the next Rigidbody2D) become its fixtures.
//
// Angles are world angles, counter-clockwise positive, in degrees. For an
// object that is not mirrored that is its transform's rotation(); for a
// mirrored one (yaw180) the body angle is minus the transform's rotation,
// because the mirror reverses the sense of a transform rotation on screen.
#include <limits>

#include "engine/core/object.hpp"

class b2Body;
class b2Joint;

namespace eng {

class PhysicsSystem;
class Collider2D;

enum class RigidbodyType2D { Dynamic, Kinematic, Static };
template <>
struct EnumNames<RigidbodyType2D> {
  static const std::vector<std::pair<const char*, RigidbodyType2D>>& Table() {
    static const std::vector<std::pair<const char*, RigidbodyType2D>> t{
        {"Dynamic", RigidbodyType2D::Dynamic}, {"Kinematic", RigidbodyType2D::Kinematic}, {"Static", RigidbodyType2D::Static}};
    return t;
  }
};

enum class ForceMode2D { Force, Impulse };

// Bits of Rigidbody2D constraints.
namespace RigidbodyConstraints2D {
constexpr int None = 0;
constexpr int FreezePositionX = 1;
constexpr int FreezePositionY = 2;
constexpr int FreezePosition = 3;
constexpr int FreezeRotation = 4;
constexpr int FreezeAll = 7;
}  // namespace RigidbodyConstraints2D

class Rigidbody2D : public Component {
  RB_COMPONENT(Rigidbody2D, Component)
 public:
  static void Describe(TypeInfo& t);

  // Settings. Plain field edits take effect at the next physics step (or
  // Physics2D::SyncTransforms); the setters below apply at once.
  RigidbodyType2D bodyType = RigidbodyType2D::Dynamic;
  float mass = 1;              // with useAutoMass, reads back the mass the colliders' densities give
  bool useAutoMass = false;
  float gravityScale = 1;
  float drag = 0;              // linear damping
  float angularDrag = 0.05f;
  bool simulated = true;       // false takes the body and its colliders out of the world
  bool interpolate = false;    // kept for data; drawing interpolation is the renderer's business

  void SetBodyType(RigidbodyType2D t);
  void SetSimulated(bool on);
  int constraints() const { return constraints_; }
  // Unity bits: FreezePositionX 1, FreezePositionY 2, FreezeRotation 4, FreezeAll 7.
  void SetConstraints(int c);

  // Run time.
  Vec2 velocity() const;
  void SetVelocity(Vec2 v);
  float angularVelocity() const;  // degrees per second
  void SetAngularVelocity(float degreesPerSecond);
  Vec2 position() const;          // world position of the body's object
  float rotation() const;         // body angle in degrees (see the top of this file)
  // Forces in newtons (world units, kilograms), impulses in N·s.
  void AddForce(Vec2 force, ForceMode2D mode = ForceMode2D::Force);
  void AddForceAtPosition(Vec2 force, Vec2 worldPoint, ForceMode2D mode = ForceMode2D::Force);
  void AddRelativeForce(Vec2 localForce, ForceMode2D mode = ForceMode2D::Force);
  void AddTorque(float torque, ForceMode2D mode = ForceMode2D::Force);
  // Moves the body to the pose during the next step by giving it the needed
  // velocity for that step only (forces and contacts of the step still act).
  // Works on dynamic bodies too; the last call before a step wins.
  void MovePosition(Vec2 worldPosition);
  void MoveRotation(float degrees);
  // Local centre of mass; setting it keeps it until ResetCenterOfMass.
  Vec2 centerOfMass() const;
  void SetCenterOfMass(Vec2 local);
  void ResetCenterOfMass();
  Vec2 worldCenterOfMass() const;
  float inertia() const;
  // World point to the body's local frame, and back.
  Vec2 GetPoint(Vec2 worldPoint) const;
  Vec2 GetRelativePoint(Vec2 localPoint) const;
  Vec2 GetVector(Vec2 worldVector) const;
  Vec2 GetRelativeVector(Vec2 localVector) const;
  Vec2 GetPointVelocity(Vec2 worldPoint) const;
  bool IsSleeping() const;
  void WakeUp();
  void Sleep();
  bool IsAwake() const { return !IsSleeping(); }
  // Colliders whose fixtures are on this body, in attachment order.
  std::vector<Collider2D*> GetAttachedColliders() const;

  // Internal: the Box2D body, null while the component is inactive.
  b2Body* body() const { return body_; }
  // transform().yaw180(), remembered until code changes the transform (a
  // simulated pose never mirrors), so per-step code need not rebuild the
  // world matrix just to ask.
  bool mirrored() const {
    uint64_t st = transform().codeStamp();
    if (st != mirroredStamp_) {
      mirrored_ = transform().yaw180();
      mirroredStamp_ = st;
    }
    return mirrored_;
  }

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void OnParentChanged() override;

 private:
  friend class PhysicsSystem;
  int constraints_ = 0;
  b2Body* body_ = nullptr;
  PhysicsSystem* system_ = nullptr;
  // What was last handed to Box2D, so plain field edits are noticed.
  struct Applied {
    RigidbodyType2D bodyType = RigidbodyType2D::Dynamic;
    float mass = -1, gravityScale = -1, drag = -1, angularDrag = -1;
    bool useAutoMass = false, simulated = true;
    int constraints = -1;
  } applied_;
  uint64_t lastStamp_ = 0;
  int depth_ = 0;  // in the hierarchy, for the write-back order
  // A body above it in the hierarchy: its local pose follows that one's
  // moves, so it is written back even while asleep.
  bool underBody_ = false;
  bool wasAwake_ = true;  // before the current step
  mutable uint64_t mirroredStamp_ = 0;
  mutable bool mirrored_ = false;
  Vec2 keptVelocity_;          // while there is no body
  float keptAngularVelocity_ = 0;
  bool hasCustomCenter_ = false;
  Vec2 customCenter_;
  bool massDirty_ = true;
  // Pending kinematic-style moves.
  bool movePos_ = false, moveRot_ = false;
  Vec2 moveTarget_;
  float moveAngle_ = 0;
  Vec2 setVel_;
  float setAngVel_ = 0;
  bool restoreVel_ = false, restoreAngVel_ = false;
  // Position locks for the per-axis constraints Box2D lacks.
  b2Joint* lockJoint_ = nullptr;
};

}  // namespace eng
