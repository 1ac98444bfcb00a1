/*
 * Collects the colliders under the root in a single call at Start; a limb attached later is not in
 * that list.
 */
#include "game/characters/ignore_own_collisions.hpp"

#include "engine/physics/collider2d.hpp"
#include "engine/physics/physics2d.hpp"

namespace game {

RB_TYPE(IgnoreOwnCollisions)

void IgnoreOwnCollisions::Start() {
  eng::Physics2D::IgnoreCollisionsWithin(gameObject().GetComponentsInChildren<eng::Collider2D>(true));
}

}  // namespace game
