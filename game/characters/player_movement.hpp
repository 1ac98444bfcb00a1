#pragma once
// An autonomous walker: pushes its body in the facing direction, caps the
// horizontal speed and turns back at characters, blocks and obstacles.
#include "engine/core/object.hpp"
#include "engine/core/routine.hpp"
#include "engine/physics/rigidbody2d.hpp"

namespace game {

class PlayerMovement : public eng::Behaviour {
  RB_COMPONENT(PlayerMovement, eng::Behaviour)
 public:
  float speedacceleration = 1000;
  float maxSpeed = 3;
  eng::Ref<eng::Rigidbody2D> rb;
  eng::LayerMask Ground_Entity;
  float turnSpeed = 1;  // signed facing; its size scales the push and the probe offset

  static constexpr float kProbeLength = 0.5f;

  static void Describe(eng::TypeInfo& t);

  void Start() override;
  void Update() override;

  // Probes ahead and turns at an obstacle; true when it turned.
  bool RaycastTurn();
  void ChangeTurn();
  void SetMaxSpeed(float newSpeed, float timeForce);
  void SetMaxSpeedBinding(eng::Vec2 speedAndTime) { SetMaxSpeed(speedAndTime.x, speedAndTime.y); }

  // Whether a probe hit on `o` counts as something to turn at.
  static bool IsObstacle(eng::Object* o);

 private:
  eng::Routine SetMaxSpeedRoutine(float newSpeed, float timeForce);
};

}  // namespace game
