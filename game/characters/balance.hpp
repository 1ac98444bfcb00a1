#pragma once
// Turns one limb body toward its resting angle every physics step, which is
// what keeps a standing character upright.
#include "engine/core/object.hpp"
#include "engine/physics/rigidbody2d.hpp"
#include "game/catalogue/capabilities.hpp"

namespace game {

class Balance : public eng::Behaviour, public ISavedState {
  RB_COMPONENT(Balance, eng::Behaviour)
 public:
  float restingAngle = 0;  // degrees; aiming arms and held items change it at run time
  bool setRestingAngleOnStart = true;
  float force = 750;  // fraction of the remaining angle closed per step = force * dt, capped at 1
  eng::Ref<eng::Rigidbody2D> rb;

  static void Describe(eng::TypeInfo& t) {
    t.field("restingAngle", &Balance::restingAngle);
    t.field("setRestingAngleOnStart", &Balance::setRestingAngleOnStart);
    t.field("force", &Balance::force);
  }

  void Start() override;
  void FixedUpdate() override;

  // A loaded limb keeps the resting angle it was saved with: taking the
  // angle it happens to lie at would stand a tilted torso up crooked.
  eng::Json SaveState(const RefWriter&) const override { return {{"started", started_}}; }
  void LoadState(const eng::Json& state, const RefReader&) override {
    if (state.is_object() && state.value("started", false)) started_ = true;
  }

  // The rotation the next step moves to from rotation `r` (degrees), for step time `dt`.
  static float StepToward(float r, float restingAngle, float force, float dt);

  // Asleep within this angle of the resting angle (degrees), a limb is at
  // rest and balance does not move it (a move would wake it).
  static constexpr float kRestAngle = 0.25f;
  static bool AtRest(float rotation, float restingAngle, bool awake);

 private:
  bool started_ = false;
};

}  // namespace game
