#pragma once
// Offers paid with adverts rather than money.
//
// Character offers: once the player has added enough characters, a panel
// offers a character for a number of rewarded adverts; it stays a while, a
// button brings it back while it runs, and the panels come one after the
// other, each once, with a cool-down between them. ActivateOffer decides
// when, Offer counts the adverts of one panel, OfferTimer shows the time left.
//
// Tickets offer: right after a rewarded advert that was really watched (not
// paid with a ticket) the game holds still under its own time claim and a row
// of ticket packs is offered; its close button lets the game go on.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/bus.hpp"
#include "engine/core/event.hpp"
#include "engine/core/object.hpp"
#include "engine/core/routine.hpp"
#include "engine/core/time_claims.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/widgets.hpp"
#include "game/menus/screens.hpp"
#include "game/menus/shop.hpp"

namespace game {

class TicketsBuyApplier;
class CreateSound;
struct ProductData;

class ActivateOffer : public eng::Behaviour {
  RB_COMPONENT(ActivateOffer, eng::Behaviour)
 public:
  // The one that runs now; a reference, so it reads null once it is gone.
  static eng::Ref<ActivateOffer> instance;
  static float timerNow;  // time left of the running offer; not saved

  int characters = 0;
  int needCharacters = 5;
  float coolDown = 60;
  float timer = 120;
  std::vector<eng::Ref<eng::Object>> charactersOffers;
  eng::Ref<eng::Button> button;

  static void Describe(eng::TypeInfo& t);
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void Start() override;
  void Update() override;

  void AddCharacter();
  void ShowOffer();  // the reopen button
  eng::Object* offerNow() const { return _offerNow.get(); }
  eng::Object* running() const { return _running.get(); }
  float coolDownNow() const { return _coolDownNow; }

 private:
  void SelectOffer();
  void OpenOffer();
  eng::Routine ReportLater();
  eng::Ref<eng::Object> _offerNow;
  // The panel that opened last: the button and the running-out act on it,
  // since _offerNow already names the next one by then.
  eng::Ref<eng::Object> _running;
  float _coolDownNow = 0;
  eng::Subscription sub_;
  int buttonSub_ = -1;
};

class Offer : public eng::Behaviour {
  RB_COMPONENT(Offer, eng::Behaviour)
 public:
  int needRewards = 5;
  eng::Ref<eng::Object> rewardReady, rewardNotReady;
  eng::Ref<eng::Text> countText;
  eng::VoidEvent giveRewardEvent;
  // The reward name its watch button asks for; a paid one counts as Rewarded(4).
  std::string rewardName;

  static void Describe(eng::TypeInfo& t);
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void Rewarded(int id);
  void WatchAdvert();
  int rewards() const { return _rewards; }

 private:
  int _rewards = 5;
  bool granted_ = false;
  int rewardSub_ = -1;
};

class OfferTimer : public eng::Behaviour {
  RB_COMPONENT(OfferTimer, eng::Behaviour)
 public:
  eng::Ref<eng::Text> _text;

  static void Describe(eng::TypeInfo& t);
  void Awake() override;
  void Update() override;
};

class TicketsOfferScreen : public BaseScreen {
  RB_COMPONENT(TicketsOfferScreen, BaseScreen)
 public:
  eng::Ref<eng::Button> _close;
  ShopElementsCreator<LineCreator> _elementsCreator;
  eng::Ref<CreateSound> _click;
  eng::VoidEvent OnCloseClicked;

  static void Describe(eng::TypeInfo& t);
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  ShopElementsCreator<LineCreator>& ElementsCreator() { return _elementsCreator; }

 private:
  int closeSub_ = -1, clickSub_ = -1;
};

class TicketsOfferRouter : public eng::Behaviour {
  RB_COMPONENT(TicketsOfferRouter, eng::Behaviour)
 public:
  eng::Ref<TicketsOfferScreen> _ticketsOfferScreen;
  std::vector<std::shared_ptr<ProductData>> _offerProducts;
  eng::Ref<TicketsBuyApplier> _ticketsBuyApplier;

  static void Describe(eng::TypeInfo& t);
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override { pause_.Release(); }
  void PauseGame();
  void UnPauseGame();
  bool paused() const { return pause_.held(); }

 private:
  eng::TimeClaim pause_;
  int watchedSub_ = -1, closeSub_ = -1, buySub_ = -1;
};

}  // namespace game
