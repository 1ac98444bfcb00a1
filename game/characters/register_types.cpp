/*
 * Registers the character components with the engine's reflection, so one call to RegisterTypes
 * sets up all that the characters need. It first runs the registration of the engine modules and
 * of the effects, then hands its own types to eng::RegisterTypes in a single list.
 */
#include "game/characters/register_types.hpp"

#include "engine/core/reflect.hpp"
#include "engine/content/register_types.hpp"
#include "engine/core/register_types.hpp"
#include "engine/physics/register_types.hpp"
#include "engine/render/register_types.hpp"
#include "engine/ui/register_types.hpp"
#include "game/effects/register_types.hpp"
#include "game/characters/balance.hpp"
#include "game/characters/change_center_of_mass.hpp"
#include "game/characters/damage.hpp"
#include "game/characters/character_controller.hpp"
#include "game/characters/ignore_own_collisions.hpp"
#include "game/characters/player_behaviour_controller.hpp"
#include "game/characters/player_movement.hpp"
#include "game/characters/pusher_from_blocks.hpp"
#include "game/characters/put_entity_in_hands.hpp"
#include "game/characters/zombie.hpp"

namespace game {
// The Zombie class lives wholly in its header, with its functions inline, so its RB_TYPE line
// stands here.
RB_TYPE(Zombie)
}  // namespace game

namespace game::characters {

void RegisterTypes() {
  eng::core::RegisterTypes();
  eng::physics::RegisterTypes();
  eng::render::RegisterTypes();
  eng::ui::RegisterTypes();
  eng::content::RegisterTypes();
  game::effects::RegisterTypes();
  // A component that should be known to the engine through this call has to be named in this list,
  // since nothing here finds types by itself.
  eng::RegisterTypes<
      game::ChangeCenterOfMass,
      game::Zombie,
      game::PlayerMovement,
      game::PlayerBehaviourController,
      game::CharacterController,
      game::Balance,
      game::IgnoreOwnCollisions,
      game::PusherFromBlocks,
      game::HP,
      game::ArmorPrefab,
      game::DamageBlink,
      game::OnCollision,
      game::BloodLevel,
      game::bloodEffectsManager,
      game::Healthbar,
      game::PutEntityInHands,
      game::Armor,
      game::SetSkin>();
}

}  // namespace game::characters
