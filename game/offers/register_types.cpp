/*
 * Makes the components of the tutorial, the offers and the small service pieces known to the
 * engine. The menus module is registered first, since ReviewScreen builds on that module's
 * BaseScreen. Last come the named signals through which input scripts switch the network and the
 * pause.
 */
#include "game/offers/register_types.hpp"

#include "engine/core/reflect.hpp"
#include "game/menus/register_types.hpp"
#include "game/offers/advert_offers.hpp"
#include "game/offers/pack_offers.hpp"
#include "game/offers/reviews.hpp"
#include "game/offers/tutorial.hpp"

namespace game::offers {

void RegisterTypes() {
  game::menus::RegisterTypes();
  eng::RegisterTypes<game::Tutorial, game::CompeteStageTutorial, game::CheckObjectIsActive,
                     game::CheckComponentIsActive, game::CheckScroll, game::ImageCheckDown, game::FindItemByName, game::TutorialLanguage,
                     game::IphoneNotchCheck, game::MiniOfferView, game::FullOfferView, game::OfferScreen,
                     game::OfferItem, game::OfferBuyApplier, game::OfferOpener, game::ActivateOffer, game::Offer,
                     game::OfferTimer, game::TicketsOfferScreen, game::TicketsOfferRouter, game::TestRemoteConfig,
                     game::AttributionInitializator, game::ReviewScreen, game::ReviewOpener, game::OpenReview,
                     game::Community, game::CheckInternetConnection, game::HiddenLink>();
  // Signals are not component types, so the list above cannot cover them; they need this separate
  // call.
  GameLinks::RegisterSignals();
}

}  // namespace game::offers
