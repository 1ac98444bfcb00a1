/*
 * Makes the item components known by name, after the engine core and character types they build
 * on, so that saves and templates can find them.
 */
#include "game/items/register_types.hpp"

#include "engine/core/reflect.hpp"
#include "engine/core/register_types.hpp"
#include "game/characters/register_types.hpp"
#include "game/items/activation.hpp"
#include "game/items/explosives.hpp"
#include "game/items/weapon.hpp"

namespace game::items {

void RegisterTypes() {
  eng::core::RegisterTypes();
  game::characters::RegisterTypes();
  // A component missing from this list can't be looked up by its name.
  eng::RegisterTypes<
      game::Activation,
      game::ActivateWalking,
      game::ActivateEvent,
      game::Weapon,
      game::TNT,
      game::TNTBoom,
      game::BlastPush,
      game::TNTFireball,
      game::Bomb,
      game::Grenade,
      game::Firework>();
}

}  // namespace game::items
