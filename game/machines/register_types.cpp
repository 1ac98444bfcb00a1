/*
 * One call here registers the items, sandbox and construction modules before the six component
 * classes of the machines themselves, so callers need not register those three first.
 */
#include "game/machines/register_types.hpp"

#include "engine/core/reflect.hpp"
#include "game/construction/register_types.hpp"
#include "game/items/register_types.hpp"
#include "game/machines/catapult.hpp"
#include "game/machines/vehicles.hpp"
#include "game/sandbox/register_types.hpp"

namespace game::machines {

void RegisterTypes() {
  game::items::RegisterTypes();
  game::sandbox::RegisterTypes();
  game::construction::RegisterTypes();
  eng::RegisterTypes<game::Catapult, game::Transport, game::ActivationTank, game::TransportManagement,
                     game::TankController, game::HoldButton>();
}

}  // namespace game::machines
