/*
 * Holds objects in place, turns them back, walks them along a path and switches off collisions
 * within a group. The two locks record a pose in OnEnable and write it back in LateUpdate, so they
 * override moves made earlier in the frame. The spring and the path mover record their goals in
 * Start and advance once per physics step.
 */
#include "game/effects/motion.hpp"

#include "engine/physics/physics_system.hpp"

#include "engine/core/world.hpp"
#include "engine/physics/collider2d.hpp"
#include "engine/physics/physics2d.hpp"
#include "engine/physics/rigidbody2d.hpp"

namespace game {

// --- LockPosition -------------------------------------------------------------

void LockPosition::Describe(eng::TypeInfo& t) { t.field("changeByScale", &LockPosition::changeByScale); }

// Taken again at each enable, so moving the object while this is disabled and then enabling it
// sets a new offset.
void LockPosition::OnEnable() { _position = transform().localPosition(); }

// Adds the offset to the parent's position without turning it, which is what cancels the parent's
// rotation. With offset (2,0,0), parent at (10,0,0) and parent scale 1.5 the result is x = 13, or
// 12 without changeByScale. With no parent the stored position is used as a world position.
void LockPosition::LateUpdate() {
  eng::Transform* parent = transform().parent();
  eng::Vec3 origin{0, 0, 0};
  eng::Vec3 offset = _position;
  if (parent) {
    origin = parent->position();
    if (changeByScale) {
      eng::Vec3 s = parent->lossyScale();
      offset = {offset.x * s.x, offset.y * s.y, offset.z * s.z};
    }
  }
  transform().SetPosition(origin + offset);
}

RB_TYPE(LockPosition)

// --- LockRotation ----------------------------------------------------------------

void LockRotation::OnEnable() {
  _rotation = {0, transform().yaw180() ? 180.0f : 0.0f, transform().rotation()};
}

// The facing is corrected first and the angle written last, so the stored angle stands whatever
// the flip does to it.
void LockRotation::LateUpdate() {
  bool turned = _rotation.y != 0;
  if (transform().yaw180() != turned) transform().RotateYaw180();
  transform().SetRotation(_rotation.z);
}

RB_TYPE(LockRotation)

// --- TargetRotation -----------------------------------------------------------------

void TargetRotation::Describe(eng::TypeInfo& t) { t.field("smooth", &TargetRotation::smooth); }

void TargetRotation::Start() {
  targetRoation = transform().rotation();
  rig = GetComponent<eng::Rigidbody2D>();
}

void TargetRotation::FixedUpdate() {
  float current = transform().rotation();
  // The shorter way round, as a signed angle: from 350 to 10, Repeat turns -340 into 20; from 10
  // to 350 it gives 340, which becomes -20.
  float d = eng::mathf::Repeat(targetRoation - current, 360.0f);
  if (d > 180.0f) d -= 360.0f;
  // Through the transform: the physics step picks up code moves, and the
  // transform's angle already accounts for a mirrored object.
  transform().SetRotation(current + eng::mathf::Clamp01(smooth) * d);
}

RB_TYPE(TargetRotation)

// --- MoveToPoints ------------------------------------------------------------------------

void MoveToPoints::Describe(eng::TypeInfo& t) {
  t.field("speed", &MoveToPoints::speed);
  t.field("moving", &MoveToPoints::moving);
  t.field("points", &MoveToPoints::points);
  t.method("Looping", &MoveToPoints::Looping);
}

// The path is a snapshot: points that move later don't bend it. Empty references are skipped, so
// an index into _pointsPos may differ from one into points.
void MoveToPoints::Start() {
  _pointsPos.clear();
  for (auto& p : points)
    if (p) _pointsPos.push_back(p->position().xy());
  _rig = GetComponent<eng::Rigidbody2D>();
}

void MoveToPoints::Looping() {
  if (_pointNow >= static_cast<int>(_pointsPos.size())) _pointNow = 0;
}

void MoveToPoints::FixedUpdate() {
  const int n = static_cast<int>(_pointsPos.size());
  if (n == 0) return;
  _pointNow = std::clamp(_pointNow, 0, n - 1);
  eng::Vec2 here = transform().position().xy();
  eng::Vec2 target = _pointsPos[static_cast<size_t>(_pointNow)];
  eng::Vec2 delta = target - here;
  float dist = delta.Length();
  // Lands exactly on the target when it is within one step, so there is no overshoot and no
  // division by a zero distance.
  eng::Vec2 next = dist <= speed || dist <= 1e-6f ? target : here + delta * (speed / dist);
  if (_rig) _rig->MovePosition(next);
  else transform().SetPosition(next);

  // Measured from the position before this step, so a mover that lands on a point from further
  // away picks the next one a step later.
  if (eng::Vec2::Distance(here, target) < 0.1f) _pointNow += _add;
  if (n == 1) {
    _pointNow = 0;
    return;
  }
  // With three points the index runs 0, 1, 2, 1, 0: the direction flips on reaching an end, before
  // the next arrival adds it.
  if (moving == MoveType::Revert) {
    if (_pointNow >= n - 1) _add = -1;
    if (_pointNow <= 0) _add = 1;
  } else {
    Looping();
  }
}

RB_TYPE(MoveToPoints)

// --- IgnoreCollision ----------------------------------------------------------------------

void IgnoreCollision::Describe(eng::TypeInfo& t) {
  t.field("ignore", &IgnoreCollision::ignore);
  t.field("colliders", &IgnoreCollision::colliders);
  t.method("Ignore", &IgnoreCollision::Ignore);
}

void IgnoreCollision::Start() {
  for (auto* c : gameObject().GetComponentsInChildren<eng::Collider2D>()) colliders.emplace_back(c);
  Ignore();
}

void IgnoreCollision::Ignore() {
  for (auto& o : ignore)
    if (o)
      for (auto* c : o->GetComponentsInChildren<eng::Collider2D>()) colliders.emplace_back(c);
  for (size_t i = 0; i < colliders.size(); ++i)
    for (size_t j = i + 1; j < colliders.size(); ++j) {
      eng::Collider2D* a = colliders[i].get();
      eng::Collider2D* b = colliders[j].get();
      // The list may hold one collider twice, hence the test that a pair is two different ones.
      if (a && b && a != b) eng::PhysicsSystem::Of(world()).IgnoreCollision(a, b, true);
    }
}

// Restores only the pairs that include this collider; the rest of the group still ignore each
// other. The list is unchanged, so a later Ignore() switches a listed collider off again.
void IgnoreCollision::StopIgnore(eng::Collider2D* collider) {
  if (!collider) return;
  for (auto& c : colliders)
    if (c && c.get() != collider) eng::PhysicsSystem::Of(world()).IgnoreCollision(c.get(), collider, false);
}

RB_TYPE(IgnoreCollision)

}  // namespace game
