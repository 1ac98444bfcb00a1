#pragma once
// Everything the activate tool can switch derives from Activation. The tool
// looks for one on the tapped collider's own object and calls Activate().
#include "engine/core/event.hpp"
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

// What an item made of data alone does when activated: whatever its
// bindings say (play a sound, puff some particles, switch a child on).
class ActivateEvent : public Activation {
  RB_COMPONENT(ActivateEvent, Activation)
 public:
  eng::VoidEvent onActivate;
  static void Describe(eng::TypeInfo& t) { t.field("onActivate", &ActivateEvent::onActivate); }
  void Activate() override { onActivate.Invoke(); }
};

}  // namespace game
