/*
 * Registers the components of the special levels with the engine, after those of the heroes
 * module.
 */
#include "game/packs/register_types.hpp"

#include "engine/core/reflect.hpp"
#include "game/heroes/register_types.hpp"
#include "game/packs/volcano_climb.hpp"
#include "game/packs/vuzididuz.hpp"
#include "game/packs/witch.hpp"

namespace game::packs {

// The build stops here if one of these controllers no longer derives from its interface.
static_assert(std::is_base_of_v<IClimber, PlayerControl>);
static_assert(std::is_base_of_v<IWeaponSide, VuzididuzControl>);
static_assert(std::is_base_of_v<IBroomRider, WitchController>);

void RegisterTypes() {
  game::heroes::RegisterTypes();
  eng::RegisterTypes<
      game::PlayerControl,
      game::Checkpoint,
      game::LavaController,
      game::HeightDisplay,
      game::VuzididuzControl,
      game::WitchController,
      game::BlastProof>();
}

}  // namespace game::packs
