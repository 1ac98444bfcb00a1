#include "game/characters/ignore_own_collisions.hpp"

#include "engine/physics/collider2d.hpp"
#include "engine/physics/physics2d.hpp"

namespace game {

RB_TYPE(IgnoreOwnCollisions)

void IgnoreOwnCollisions::Start() {
  auto colliders = gameObject().GetComponentsInChildren<eng::Collider2D>(true);
  for (size_t i = 0; i < colliders.size(); ++i)
    for (size_t j = i + 1; j < colliders.size(); ++j) eng::Physics2D::IgnoreCollision(colliders[i], colliders[j], true);
}

}  // namespace game
