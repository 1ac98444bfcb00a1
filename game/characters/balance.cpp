#include "game/characters/balance.hpp"

#include <cmath>

#include "engine/core/world.hpp"

namespace game {

RB_TYPE(Balance)

void Balance::Start() {
  rb = GetComponent<eng::Rigidbody2D>();
  if (setRestingAngleOnStart && rb) restingAngle = rb->rotation();
}

float Balance::StepToward(float r, float resting, float f, float dt) {
  float d = resting - r;
  d = eng::mathf::Clamp(d - std::floor(d / 360.0f) * 360.0f, 0.0f, 360.0f);
  if (d > 180.0f) d -= 360.0f;  // the shorter way round
  float t = eng::mathf::Clamp01(f * dt);
  return r + t * d;
}

void Balance::FixedUpdate() {
  if (!rb) return;
  float r = rb->rotation();
  rb->MoveRotation(StepToward(r, restingAngle, force, eng::Time::fixedDeltaTime()));
}

}  // namespace game
