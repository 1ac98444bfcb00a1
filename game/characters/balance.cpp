#include "game/characters/balance.hpp"

#include <cmath>

#include "engine/core/world.hpp"

namespace game {

RB_TYPE(Balance)

void Balance::Start() {
  rb = GetComponent<eng::Rigidbody2D>();
  if (setRestingAngleOnStart && rb && !started_) restingAngle = rb->rotation();
  started_ = true;
}

float Balance::StepToward(float r, float resting, float f, float dt) {
  float d = resting - r;
  d = eng::mathf::Clamp(d - std::floor(d / 360.0f) * 360.0f, 0.0f, 360.0f);
  if (d > 180.0f) d -= 360.0f;  // the shorter way round
  float t = eng::mathf::Clamp01(f * dt);
  return r + t * d;
}

bool Balance::AtRest(float r, float resting, bool awake) {
  return !awake && std::fabs(eng::mathf::DeltaAngle(r, resting)) <= kRestAngle;
}

void Balance::FixedUpdate() {
  eng::Rigidbody2D* body = rb.get();
  if (!body) return;
  float r = body->rotation();
  // While awake the limb is turned every step, as it always was; the turns
  // of a still limb are too small to keep Box2D from putting the character
  // to sleep. Once asleep a move would wake it, so a limb asleep where it
  // should be is left alone; a touch wakes it and balance takes over again.
  if (AtRest(r, restingAngle, body->IsAwake())) return;
  body->MoveRotation(StepToward(r, restingAngle, force, eng::Time::fixedDeltaTime()));
}

}  // namespace game
