/*
 * Registers the component types of the modules that rewards builds on, then its own, in a single
 * call.
 */
#include "game/rewards/register_types.hpp"

#include "engine/core/reflect.hpp"
#include "game/characters/register_types.hpp"
#include "game/economy/register_types.hpp"
#include "game/menus/register_types.hpp"
#include "game/rewards/daily.hpp"
#include "game/rewards/random_item.hpp"
#include "game/rewards/roulette.hpp"
#include "game/sandbox/register_types.hpp"
#include "game/services/register_types.hpp"

namespace game::rewards {

void RegisterTypes() {
  game::characters::RegisterTypes();
  game::sandbox::RegisterTypes();
  game::services::RegisterTypes();
  game::economy::RegisterTypes();
  game::menus::RegisterTypes();
  // RouletteView and Spinner are absent because they are plain members of RouletteScreen, whose
  // Describe exposes them as fields. A new component of this module has to join this list.
  eng::RegisterTypes<game::RouletteItemLockersContainer, game::RouletteItem, game::RouletteScreen,
                     game::MoverLuckyButton, game::EnableRandomEventButton, game::ExceptionChecker,
                     game::RandomItemSpawner, game::DayReward, game::DailyBonusItemsOpener, game::DailyReward>();
}

}  // namespace game::rewards
