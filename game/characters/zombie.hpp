#pragma once
// The mark on a zombie character's root. The shooter levels count each
// zombie's death once through it, whichever of bullet or blast got there first.
#include "engine/core/object.hpp"
#include "engine/core/world.hpp"
#include "game/catalogue/capabilities.hpp"

namespace game {

class Zombie : public eng::Behaviour, public IZombie {
  RB_COMPONENT(Zombie, eng::Behaviour)
 public:
  bool zombieKill = false;  // already counted as killed by a level
  static void Describe(eng::TypeInfo& t) { t.field("zombieKill", &Zombie::zombieKill); }
};

// Counts the zombie's death with the scene's tally (the shooter levels), the
// first time only; true when this call counted it.
inline bool CountZombieKill(Zombie& z) {
  if (z.zombieKill) return false;
  z.zombieKill = true;
  if (auto* tally = z.world().FirstEnabled<IZombieTally>()) tally->ZombieKill();
  return true;
}

}  // namespace game
