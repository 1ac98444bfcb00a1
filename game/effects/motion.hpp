#pragma once
// Position and rotation locks, a turn-back-to-start spring and a path mover.
#include <vector>

#include "engine/core/object.hpp"

namespace eng {
class Rigidbody2D;
}

namespace game {

// Keeps the object at a fixed offset from its parent whatever the parent's rotation.
class LockPosition : public eng::Behaviour {
  RB_COMPONENT(LockPosition, eng::Behaviour)
 public:
  bool changeByScale = true;
  eng::Vec3 _position;

  static void Describe(eng::TypeInfo& t);
  void OnEnable() override;
  void LateUpdate() override;
};

class LockRotation : public eng::Behaviour {
  RB_COMPONENT(LockRotation, eng::Behaviour)
 public:
  // Euler angles: y is 180 when the object was turned to face left.
  eng::Vec3 _rotation;

  static void Describe(eng::TypeInfo&) {}
  void OnEnable() override;
  void LateUpdate() override;
};

// Turns the object back toward the angle it had when it started.
class TargetRotation : public eng::Behaviour {
  RB_COMPONENT(TargetRotation, eng::Behaviour)
 public:
  float smooth = 0.5f;
  float targetRoation = 0;
  eng::Ref<eng::Rigidbody2D> rig;

  static void Describe(eng::TypeInfo& t);
  void Start() override;
  void FixedUpdate() override;
};

class MoveToPoints : public eng::Behaviour {
  RB_COMPONENT(MoveToPoints, eng::Behaviour)
 public:
  enum class MoveType { Looping = 0, Revert = 1 };

  float speed = 0;  // distance per physics step
  MoveType moving = MoveType::Revert;
  std::vector<eng::Ref<eng::Transform>> points;

  std::vector<eng::Vec2> _pointsPos;
  int _pointNow = 0;
  int _add = 1;
  eng::Ref<eng::Rigidbody2D> _rig;

  static void Describe(eng::TypeInfo& t);
  void Start() override;
  void FixedUpdate() override;
  // Wraps the current point back to the first once past the last.
  void Looping();
};

}  // namespace game

namespace eng {
template <>
struct EnumNames<game::MoveToPoints::MoveType> {
  static const std::vector<std::pair<const char*, game::MoveToPoints::MoveType>>& Table() {
    static const std::vector<std::pair<const char*, game::MoveToPoints::MoveType>> t{
        {"Looping", game::MoveToPoints::MoveType::Looping}, {"Revert", game::MoveToPoints::MoveType::Revert}};
    return t;
  }
};
}  // namespace eng

namespace eng {
class Collider2D;
}

namespace game {

// Keeps a group of colliders from touching each other: its own and those of
// the objects in `ignore` (children included), every pair of them.
class IgnoreCollision : public eng::Behaviour {
  RB_COMPONENT(IgnoreCollision, eng::Behaviour)
 public:
  std::vector<eng::Ref<eng::Object>> ignore;
  std::vector<eng::Ref<eng::Collider2D>> colliders;

  static void Describe(eng::TypeInfo& t);
  void Start() override;
  // Adds the colliders of `ignore` and ignores every pair again; colliders
  // already listed stay (and may be listed twice).
  void Ignore();
  // Lets `collider` touch every listed collider again.
  void StopIgnore(eng::Collider2D* collider);
};

}  // namespace game
