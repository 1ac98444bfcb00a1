#pragma once
// Everything the activate tool can switch derives from Activation. The tool
// looks for one on the tapped collider's own object and calls Activate().
#include "engine/core/object.hpp"

namespace game {

class Activation : public eng::Behaviour {
  RB_COMPONENT(Activation, eng::Behaviour)
 public:
  static void Describe(eng::TypeInfo&) {}
  // The base does nothing, so a plain Activation marks an object as one the
  // context buttons offer without giving it an effect.
  virtual void Activate() {}
};

// On a limb: toggles its character between walking and standing still.
class ActivateWalking : public Activation {
  RB_COMPONENT(ActivateWalking, Activation)
 public:
  static void Describe(eng::TypeInfo&) {}
  void Activate() override;
};

}  // namespace game
