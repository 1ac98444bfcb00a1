/*
 * Pushes a body sideways while its state is "walk" and keeps the animator in step with that state.
 * Walk and Idle only record the state and fire its trigger; FixedUpdate reads it each physics step
 * to apply the force.
 */
#include "game/characters/character_controller.hpp"

#include <cmath>

#include "engine/core/world.hpp"
#include "game/characters/player_behaviour_controller.hpp"

namespace game {

RB_TYPE(CharacterController)

void CharacterController::Describe(eng::TypeInfo& t) {
  t.field("state", &CharacterController::state);
  t.field("body", &CharacterController::body);
  t.field("stepCycle", &CharacterController::stepCycle);
  t.method("Walk", &CharacterController::Walk);
  t.method("Idle", &CharacterController::Idle);
  t.method("SetCanFight", &CharacterController::SetCanFight);
}

void CharacterController::Start() {
  _playerBehaviourController = GetComponent<PlayerBehaviourController>();
  _animator = GetComponent<eng::Animator>();
}

void CharacterController::Trigger(const std::string& name) {
  eng::Animator* animator = _animator.get();
  if (!animator) return;
  // Only the latest state counts: a stale trigger would flip the state back a frame later.
  animator->ResetTrigger(name == "walk" ? "idle" : "walk");
  animator->SetTrigger(name);
}

void CharacterController::MatchCycleToSpeed() {
  eng::Animator* animator = _animator.get();
  eng::Rigidbody2D* rb = body.get();
  if (!animator || !rb || stepCycle <= 0) return;
  // Speed without sign, so walking left also plays forwards: at -3 with a stepCycle of 2 the rate
  // is 1.5, before clamping.
  animator->speed = eng::mathf::Clamp(std::fabs(rb->velocity().x) / stepCycle, kMinCycleSpeed, kMaxCycleSpeed);
}

void CharacterController::Walk() {
  state = "walk";
  Trigger("walk");
}

void CharacterController::Idle() {
  state = "idle";
  Trigger("idle");
}

void CharacterController::FixedUpdate() {
  if (eng::Rigidbody2D* rb = body.get()) stepStartVelocity_ = rb->velocity();
  PlayerBehaviourController* pbc = _playerBehaviourController.get();
  // Idle overwrites the state, so a walk does not resume by itself when active returns.
  if (pbc && !pbc->active) {
    Idle();
    return;
  }
  // The state survives a spell without ground, so a walk carries on afterwards.
  if (!pbc || !pbc->ground) return;
  eng::Rigidbody2D* rb = body.get();
  if (!rb) return;
  if (state == "walk") MatchCycleToSpeed();
  // Followed while standing too, so a walk that resumes goes the way the body moves.
  heading_ = NextHeading(heading_, rb->velocity().x);
  if (state == "walk") rb->AddForce({heading_ * kWalkForce, 0});
  // Fired again every step, so a state assigned directly to the field reaches the animator too.
  if (state == "idle" || state == "walk") Trigger(state);
}

}  // namespace game
