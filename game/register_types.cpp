/*
 * Fans one call out to the registration function of each game module, so the caller need not know
 * the modules. A new module needs both its include and its call here; with the call left out the
 * program still builds, but that module's classes are not registered through this path.
 */
#include "game/register_types.hpp"

#include "game/characters/register_types.hpp"
#include "game/construction/register_types.hpp"
#include "game/economy/register_types.hpp"
#include "game/effects/register_types.hpp"
#include "game/events/register_types.hpp"
#include "game/gadgets/register_types.hpp"
#include "game/war/register_types.hpp"
#include "game/items/register_types.hpp"
#include "game/levels/register_types.hpp"
#include "game/machines/register_types.hpp"
#include "game/menus/register_types.hpp"
#include "game/offers/register_types.hpp"
#include "game/persistence/register_types.hpp"
#include "game/rewards/register_types.hpp"
#include "game/sandbox/register_types.hpp"
#include "game/services/register_types.hpp"
#include "game/ui/register_types.hpp"
#include "game/weapons/register_types.hpp"
#include "game/heroes/register_types.hpp"
#include "game/packs/register_types.hpp"

namespace game {

void RegisterTypes() {
  // The namespace in front matters: a bare RegisterTypes() inside this function would call itself
  // without end.
  persistence::RegisterTypes();
  effects::RegisterTypes();
  characters::RegisterTypes();
  items::RegisterTypes();
  sandbox::RegisterTypes();
  weapons::RegisterTypes();
  services::RegisterTypes();
  economy::RegisterTypes();
  construction::RegisterTypes();
  ui::RegisterTypes();
  events::RegisterTypes();
  war::RegisterTypes();
  gadgets::RegisterTypes();
  menus::RegisterTypes();
  machines::RegisterTypes();
  levels::RegisterTypes();
  heroes::RegisterTypes();
  packs::RegisterTypes();
  rewards::RegisterTypes();
  offers::RegisterTypes();
}

}  // namespace game
