#pragma once
// Small interfaces through which the sandbox calls components of modules
// built on top of it (economy, held items, catapult, constructions). The
// sandbox finds those components by their registered type name and reaches
// them through these interfaces, so it never depends on their headers: a
// component that does not implement its interface is skipped like an absent one.
#include "engine/core/math.hpp"

namespace eng {
class Collider2D;
class Rigidbody2D;
class Transform;
}  // namespace eng

namespace game {

class FollowToMouse;

// "ExceptionChecker": colliders the drag hand and the tools leave alone.
struct IExceptionCheck {
  virtual ~IExceptionCheck() = default;
  virtual bool Check(eng::Collider2D* collider) = 0;
};

// "GiveStar": credits stars with a floating reward at a world point.
struct IStarGiver {
  virtual ~IStarGiver() = default;
  virtual void Give(int stars, eng::Vec2 point, float minDistance) = 0;
};

// "PutEntityInHands": a character accepting a weapon or an armor piece.
struct IPutEntityInHands {
  virtual ~IPutEntityInHands() = default;
  virtual bool CanPut(eng::Transform* item) = 0;
  virtual void Put(eng::Transform* item) = 0;
  virtual bool CanPutArmor() = 0;
  virtual void PutArmor(eng::Transform* item) = 0;
};

// "Catapult": takes a dragged body as its projectile.
struct ICatapult {
  virtual ~ICatapult() = default;
  virtual bool HasBird() const = 0;  // currentBird is set
  virtual void SetBird(eng::Rigidbody2D* body) = 0;
};

// "Block" and "BlockParent": grid snapping and construction merging while the
// hand carries a block or a whole construction. Called every frame the body
// is held, after the equip step; return true when the body was dropped (the
// hand then lets go) or destroyed.
struct IHeldConstruction {
  virtual ~IHeldConstruction() = default;
  virtual bool WhileHeld(FollowToMouse& hand) = 0;
};

}  // namespace game
