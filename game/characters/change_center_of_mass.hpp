#pragma once
// Moves the body's centre of mass to a marker child, so a limb can be made
// bottom-heavy (or top-heavy) without changing its shape.
#include "engine/core/object.hpp"

namespace game {

class ChangeCenterOfMass : public eng::Behaviour {
  RB_COMPONENT(ChangeCenterOfMass, eng::Behaviour)
 public:
  eng::Ref<eng::Transform> centerOfMass;

  static void Describe(eng::TypeInfo& t) { t.field("centerOfMass", &ChangeCenterOfMass::centerOfMass); }

  void Start() override;
};

}  // namespace game
