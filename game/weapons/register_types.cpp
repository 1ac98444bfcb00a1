/*
 * Registers the weapon component classes with the engine's reflection, after running the
 * registration of the modules they build on.
 */
#include "game/weapons/register_types.hpp"

#include "engine/core/reflect.hpp"
#include "game/characters/register_types.hpp"
#include "game/effects/register_types.hpp"
#include "game/items/register_types.hpp"
#include "game/sandbox/register_types.hpp"
#include "game/weapons/guns.hpp"
#include "game/weapons/sharp.hpp"

namespace game::weapons {

void RegisterTypes() {
  // Every call runs these four again, so each of them has to tolerate being repeated.
  game::effects::RegisterTypes();
  game::characters::RegisterTypes();
  game::items::RegisterTypes();
  game::sandbox::RegisterTypes();
  eng::RegisterTypes<
      game::Gun,
      game::ShortGun,
      game::Bullet,
      game::BulletRicochet,
      game::Laser,
      game::ChainSaw,
      game::ChainSawKnife,
      game::SharpObject,
      game::Sword,
      game::DamageBlocks>();
}

}  // namespace game::weapons
