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
  // Below this horizontal speed the body counts as at rest and walks right:
  // a body standing still reads a speed of about 1e-7 either way, and the
  // sign of that noise must not choose the direction.
  static constexpr float kRestSpeed = 1e-3f;
  // A slow walk still steps visibly; a thrown body does not spin its legs.
  static constexpr float kMinCycleSpeed = 0.35f, kMaxCycleSpeed = 1.5f;

  static void Describe(eng::TypeInfo& t);

  void Start() override;
  void FixedUpdate() override;

  void Walk();
  void Idle();
  bool CanFight() const { return canFight_; }
  void SetCanFight(bool on) { canFight_ = on; }

 private:
  void Trigger(const std::string& name);
  void MatchCycleToSpeed();
  bool canFight_ = true;
};

}  // namespace game
