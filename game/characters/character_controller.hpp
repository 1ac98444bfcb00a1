#pragma once
// The walk/idle state of a character, the walking push on its torso and the
// animation triggers; also whether the character may fight at all.
#include <string>

#include "engine/core/object.hpp"
#include "engine/physics/rigidbody2d.hpp"
#include "engine/render/animator.hpp"

namespace game {

class PlayerBehaviourController;

class CharacterController : public eng::Behaviour {
  RB_COMPONENT(CharacterController, eng::Behaviour)
 public:
  std::string state = "walk";  // "walk" or "idle"
  eng::Ref<eng::Rigidbody2D> body;
  eng::Ref<PlayerBehaviourController> _playerBehaviourController;
  eng::Ref<eng::Animator> _animator;  // may be absent
  // World units the body travels in one walk cycle of the animator: its
  // playback speed follows the walking speed so the feet do not skate.
  // 0 leaves the animator's speed alone.
  float stepCycle = 0;

  // The continuous push on `body` while walking on ground.
  static constexpr float kWalkForce = 1.5f;
  // A walker starts out heading right and keeps its heading until it moves
  // the other way faster than this: a landing's bounce, a stumble or a nudge
  // from a crate must not turn it; a wall it bounces off or a shove does.
  static constexpr float kTurnSpeed = 0.3f;
  // A slow walk still steps visibly; a thrown body does not spin its legs.
  static constexpr float kMinCycleSpeed = 0.35f, kMaxCycleSpeed = 1.5f;

  static void Describe(eng::TypeInfo& t);

  void Start() override;
  void FixedUpdate() override;

  void Walk();
  void Idle();
  bool CanFight() const { return canFight_; }
  // The main body's velocity as the current physics step began: contacts
  // are reported after the step, when a landing has already slowed it.
  eng::Vec2 StepStartVelocity() const { return stepStartVelocity_; }
  // +1 while walking right, -1 while walking left. Whoever steers the
  // character (war, a level) may set it; the walk keeps it from then on.
  float Heading() const { return heading_; }
  void SetHeading(float heading) { heading_ = heading < 0 ? -1.0f : 1.0f; }
  // The heading after a step that began at horizontal speed `vx`.
  static float NextHeading(float heading, float vx) { return vx * heading < -kTurnSpeed ? -heading : heading; }
  void SetCanFight(bool on) { canFight_ = on; }

 private:
  void Trigger(const std::string& name);
  void MatchCycleToSpeed();
  bool canFight_ = true;
  eng::Vec2 stepStartVelocity_;
  float heading_ = 1;  // +1 walks right, -1 left
};

}  // namespace game
