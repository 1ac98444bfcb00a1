/*
 * Registers the war button and fighter component types, after first running the registration of
 * the characters, services and weapons modules that the war code uses.
 */
#include "game/war/register_types.hpp"

#include "engine/core/reflect.hpp"
#include "game/characters/register_types.hpp"
#include "game/services/register_types.hpp"
#include "game/weapons/register_types.hpp"
#include "game/war/war.hpp"

namespace game::war {

void RegisterTypes() {
  game::characters::RegisterTypes();
  game::services::RegisterTypes();
  game::weapons::RegisterTypes();
  eng::RegisterTypes<game::WarButton, game::PlayerWarController>();
}

}  // namespace game::war
