/*
 * Registers the component classes of the modules the menus rest on, then the menus' own, so a
 * single call covers the whole set.
 */
#include "game/menus/register_types.hpp"

#include "engine/core/reflect.hpp"
#include "game/economy/register_types.hpp"
#include "game/effects/register_types.hpp"
#include "game/menus/screens.hpp"
#include "game/menus/shop.hpp"
#include "game/menus/tickets_ui.hpp"
#include "game/sandbox/register_types.hpp"
#include "game/services/register_types.hpp"
#include "game/ui/register_types.hpp"

namespace game::menus {

void RegisterTypes() {
  game::effects::RegisterTypes();
  game::sandbox::RegisterTypes();
  game::services::RegisterTypes();
  game::economy::RegisterTypes();
  game::ui::RegisterTypes();
  // A new component class of this module has to join this list; TabElement and ScreenLink stay
  // out, being plain values held inside components.
  eng::RegisterTypes<game::BaseScreen, game::TabsPanel, game::SwipeMenu, game::ShopPanel, game::HideUI,
                     game::OpenLifeTab, game::UiMenuRouter, game::ShopElement, game::ShopScreen,
                     game::CharactersBuyApplier, game::TicketsView, game::TicketsBuyApplier,
                     game::LocalizedText>();
}

}  // namespace game::menus
