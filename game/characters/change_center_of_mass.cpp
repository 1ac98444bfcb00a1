/*
 * Copies the marker's local x and y into the body's centre of mass once at Start; a marker moved
 * later is not followed.
 */
#include "game/characters/change_center_of_mass.hpp"

#include "engine/physics/rigidbody2d.hpp"

namespace game {

RB_TYPE(ChangeCenterOfMass)

void ChangeCenterOfMass::Start() {
  auto* rb = GetComponent<eng::Rigidbody2D>();
  if (!rb || !centerOfMass) return;
  eng::Vec3 local = centerOfMass->localPosition();
  rb->SetCenterOfMass({local.x, local.y});
}

}  // namespace game
