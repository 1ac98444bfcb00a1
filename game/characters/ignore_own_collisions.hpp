#pragma once
// On a character's root: its limbs overlap one another (both arms lie over
// the torso, both legs over each other), so they must never collide among
// themselves; joints alone only spare directly joined pairs. Done at Start,
// which comes before the first physics step the character takes part in.
#include "engine/core/object.hpp"

namespace game {

class IgnoreOwnCollisions : public eng::Behaviour {
  RB_COMPONENT(IgnoreOwnCollisions, eng::Behaviour)
 public:
  static void Describe(eng::TypeInfo& t) {}
  void Start() override;
};

}  // namespace game
