/*
 * Runs the timed advert offers and the tickets offer that follows a rewarded advert. ActivateOffer
 * counts added characters and opens the next unused panel when its conditions are met; the panel's
 * Offer counts the adverts watched and gives the reward. The two meet in the saved enabled flag,
 * which decides each frame whether the offer's timer or the cooldown runs. Separately,
 * TicketsOfferRouter opens the tickets screen, pauses the game for it and passes purchases to the
 * applier.
 */
#include "game/offers/advert_offers.hpp"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio.hpp"
#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "engine/services/calendar.hpp"
#include "game/catalogue/events.hpp"
#include "game/effects/formatters.hpp"
#include "game/effects/sound.hpp"
#include "game/menus/tickets_ui.hpp"
#include "game/persistence/save_and_load.hpp"
#include "game/persistence/save_keys.hpp"
#include "game/services/ad.hpp"
#include "game/services/products.hpp"

namespace game {

RB_TYPE(ActivateOffer)
RB_TYPE(Offer)
RB_TYPE(OfferTimer)
RB_TYPE(TicketsOfferScreen)
RB_TYPE(TicketsOfferRouter)

eng::Ref<ActivateOffer> ActivateOffer::instance;
// Seconds left of the running offer. It is static so that OfferTimer can show it without a link to
// the ActivateOffer object.
float ActivateOffer::timerNow = 0;

namespace {
bool OfferEnabled() { return SaveAndLoad::Get<bool>(std::string(keys::kOfferEnabled), false); }
void SetOfferEnabled(bool on) { SaveAndLoad::Set<bool>(std::string(keys::kOfferEnabled), on); }
// Callers use this every frame, so SetActive is called only on a real change. A null object is
// ignored.
void SetShown(eng::Object* o, bool on) {
  if (o && o->activeSelf() != on) o->SetActive(on);
}
}  // namespace

// --- ActivateOffer -----------------------------------------------------------------------

void ActivateOffer::Describe(eng::TypeInfo& t) {
  t.field("characters", &ActivateOffer::characters);
  t.field("needCharacters", &ActivateOffer::needCharacters);
  t.field("coolDown", &ActivateOffer::coolDown);
  t.field("timer", &ActivateOffer::timer);
  t.field("charactersOffers", &ActivateOffer::charactersOffers);
  t.field("button", &ActivateOffer::button);
  t.method("AddCharacter", &ActivateOffer::AddCharacter);
  t.method("ShowOffer", &ActivateOffer::ShowOffer);
}

void ActivateOffer::Awake() { instance = this; }

void ActivateOffer::OnEnable() {
  // This handler captures `this` directly, unlike the button's, so the Reset in OnDisable must end
  // it before the object goes away.
  sub_ = world().bus().Subscribe<CharacterAdded>([this](const CharacterAdded&) { AddCharacter(); });
  eng::Ref<ActivateOffer> self = this;
  if (button) buttonSub_ = button->onClick.AddListener([self] {
    if (self) self->ShowOffer();
  });
}

void ActivateOffer::OnDisable() {
  sub_.Reset();
  if (button && buttonSub_ >= 0) button->onClick.RemoveListener(buttonSub_);
  buttonSub_ = -1;
}

void ActivateOffer::OnDestroy() {
  // A later object's Awake may already have taken the place, and then it must not be cleared.
  if (instance.get() == this) instance = nullptr;
}

void ActivateOffer::Start() { SelectOffer(); }

// Takes the first panel in list order whose Rewarded key is not set. OpenOffer sets that key on
// opening, so an offer that ran out unused does not come back. The key comes from the object's
// name, so panels need distinct names and a renamed one counts as new. With none left _offerNow
// stays null and Update opens nothing.
void ActivateOffer::SelectOffer() {
  _offerNow = nullptr;
  for (auto& o : charactersOffers) {
    if (o && !SaveAndLoad::Get<bool>(keys::Rewarded(o->name), false)) {
      _offerNow = o;
      return;
    }
  }
}

void ActivateOffer::AddCharacter() {
  // Characters gained while an offer runs do not count towards the next one.
  if (!OfferEnabled()) ++characters;
}

void ActivateOffer::ShowOffer() {
  // The running panel: _offerNow already names the next one.
  if (_running) SetShown(_running.get(), true);
}

void ActivateOffer::Update() {
  // Read once for the whole frame: when the timer runs out below, the cooldown starts to fall only
  // in the next Update.
  const bool enabled = OfferEnabled();
  if (button) SetShown(&button->gameObject(), enabled);
  const float dt = world().time.deltaTime;
  if (enabled) {
    timerNow -= dt;
    if (timerNow <= 0) {
      // Running out clears the flag and hides the panel, but leaves its Rewarded key set.
      SetOfferEnabled(false);
      SetShown(_running.get(), false);
      SaveAndLoad::Save();
    }
  } else {
    _coolDownNow -= dt;
  }
  // The flag is not tested here. After OpenOffer the character count is 0 and AddCharacter ignores
  // additions, and the cooldown stands still while the offer runs, so a positive needCharacters or
  // coolDown keeps a second offer from opening.
  if (characters >= needCharacters && _offerNow && Ad::RewardedReady() && _coolDownNow <= 0) OpenOffer();
}

// Needs a non-null _offerNow, which Update has checked.
void ActivateOffer::OpenOffer() {
  Ad::SetEvent("Offer");
  StartCoroutine(ReportLater());
  characters = 0;
  timerNow = timer;
  const eng::DateTime now = eng::Calendar::Now();
  // The start is stored as seconds since midnight, so 14:05:30 becomes 50400 + 300 + 30 = 50730;
  // the day of the month goes under its own key.
  SaveAndLoad::Set<double>(std::string(keys::kOfferTimerSeconds), now.hour * 3600.0 + now.minute * 60.0 + now.second);
  SaveAndLoad::Set<int>(std::string(keys::kOfferTimerDay), now.day);
  SaveAndLoad::Set<bool>(keys::Rewarded(_offerNow->name), true);
  // Set to its full length now, but it begins to fall only after the enabled flag is cleared.
  _coolDownNow = coolDown;
  // The panel must be kept here before SelectOffer moves _offerNow on; the timeout and ShowOffer
  // work on _running. The Rewarded key must also be set by then, or SelectOffer would pick the
  // same panel again.
  _running = _offerNow;
  SetShown(_offerNow.get(), true);
  SetOfferEnabled(true);
  SaveAndLoad::Save();
  SelectOffer();
}

eng::Routine ActivateOffer::ReportLater() {
  co_await eng::WaitSeconds{10};
  Ad::SetEvent("Offer 10 secs");
}

// --- Offer -------------------------------------------------------------------------------

void Offer::Describe(eng::TypeInfo& t) {
  t.field("needRewards", &Offer::needRewards);
  t.field("rewardReady", &Offer::rewardReady);
  t.field("rewardNotReady", &Offer::rewardNotReady);
  t.field("countText", &Offer::countText);
  t.field("giveRewardEvent", &Offer::giveRewardEvent);
  t.field("rewardName", &Offer::rewardName);
  t.method("Rewarded", &Offer::Rewarded);
  t.method("WatchAdvert", &Offer::WatchAdvert);
}

void Offer::OnEnable() {
  // The count is saved under the panel's name, so progress survives closing; needRewards applies
  // only until something has been saved.
  _rewards = SaveAndLoad::Get<int>(keys::Rewards(gameObject().name), needRewards);
  // A panel whose count already reached 0 paid out before; it never pays twice.
  granted_ = _rewards <= 0;
  if (countText) countText->SetText(std::to_string(std::max(_rewards, 0)));
  eng::Ref<Offer> self = this;
  // With an empty rewardName the panel does not listen to adverts, and its count moves only when
  // Rewarded is called some other way.
  if (!rewardName.empty()) rewardSub_ = Ad::rewarded.AddListener([self](const std::string& id) {
    if (self && id == self->rewardName) self->Rewarded(4);
  });
}

void Offer::OnDisable() {
  if (rewardSub_ >= 0) Ad::rewarded.RemoveListener(rewardSub_);
  rewardSub_ = -1;
}

void Offer::WatchAdvert() {
  if (!rewardName.empty()) Ad::ShowReward(rewardName);
}

void Offer::Update() {
  const bool ready = Ad::RewardedReady();
  SetShown(rewardReady.get(), ready);
  SetShown(rewardNotReady.get(), !ready);
}

void Offer::Rewarded(int id) {
  // Stops further calls once the reward is given. With needRewards 3, the first two adverts save 2
  // and 1 and return below; the third saves 0 and goes on to the reward.
  if (granted_) return;
  // Only id 4, which OnEnable passes, takes one off the count. Other ids skip to the check below.
  if (id == 4) {
    --_rewards;
    if (countText) countText->SetText(std::to_string(std::max(_rewards, 0)));
    // Saved before the reward is given, so a panel enabled again reads 0 and treats itself as
    // paid.
    SaveAndLoad::Set<int>(keys::Rewards(gameObject().name), _rewards);
    SaveAndLoad::Save();
  }
  if (_rewards > 0) return;
  granted_ = true;
  const std::string name = gameObject().name;
  giveRewardEvent.Invoke();
  gameObject().SetActive(false);
  // Ends the offer before its time: ActivateOffer sees the flag off in its next Update, hides the
  // button and lets the cooldown fall.
  SetOfferEnabled(false);
  Ad::SetEvent("Offer rewarded: " + name);
  Ad::SetEvent("Offer rewarded");
  SaveAndLoad::Save();
}

// --- OfferTimer --------------------------------------------------------------------------

void OfferTimer::Describe(eng::TypeInfo& t) { t.field("_text", &OfferTimer::_text); }

void OfferTimer::Awake() {
  if (!_text) _text = gameObject().GetComponent<eng::Text>();
}

void OfferTimer::Update() {
  if (!_text) return;
  // The last step can take the timer below zero, for example 0.01 - 0.02, and this shows it as 0.
  // Fractions are cut off, so 59.9 reads as 59 seconds.
  const float left = std::max(ActivateOffer::timerNow, 0.0f);
  _text->SetText(TimeString::Convert(static_cast<int64_t>(std::trunc(left))));
}

// --- tickets offer -----------------------------------------------------------------------

void TicketsOfferScreen::Describe(eng::TypeInfo& t) {
  t.field("_close", &TicketsOfferScreen::_close);
  t.field("_elementsCreator", &TicketsOfferScreen::_elementsCreator);
  t.field("_click", &TicketsOfferScreen::_click);
  t.field("OnCloseClicked", &TicketsOfferScreen::OnCloseClicked);
}

// The close button is wired for the screen's whole life: it is pressed
// while the screen is open, and the screen starts closed.
void TicketsOfferScreen::Awake() {
  eng::Ref<TicketsOfferScreen> self = this;
  if (_close) closeSub_ = _close->onClick.AddListener([self] {
    if (self) self->OnCloseClicked.Invoke();
  });
}

void TicketsOfferScreen::OnDestroy() {
  if (_close && closeSub_ >= 0) _close->onClick.RemoveListener(closeSub_);
}

void TicketsOfferScreen::OnEnable() {
  eng::Ref<TicketsOfferScreen> self = this;
  // Only the click sound is attached here; the purchase is started by the router's own listener on
  // the same event.
  clickSub_ = _elementsCreator.OnProductBuyClicked.AddListener([self](const std::shared_ptr<IProduct>&) {
    if (self && self->_click) self->_click->Create();
  });
}

void TicketsOfferScreen::OnDisable() {
  if (clickSub_ >= 0) _elementsCreator.OnProductBuyClicked.RemoveListener(clickSub_);
  clickSub_ = -1;
}

void TicketsOfferRouter::Describe(eng::TypeInfo& t) {
  t.field("_ticketsOfferScreen", &TicketsOfferRouter::_ticketsOfferScreen);
  t.field("_offerProducts", &TicketsOfferRouter::_offerProducts);
  t.field("_ticketsBuyApplier", &TicketsOfferRouter::_ticketsBuyApplier);
  t.method("PauseGame", &TicketsOfferRouter::PauseGame);
  t.method("UnPauseGame", &TicketsOfferRouter::UnPauseGame);
}

void TicketsOfferRouter::Start() {
  auto* s = _ticketsOfferScreen.get();
  if (!s) return;
  // The cards are made although the screen is closed, so they are ready when it first opens. The
  // router's buy listener sits on the creator, not on a card, so it also covers cards made after
  // OnEnable.
  s->Close();
  std::vector<std::shared_ptr<IProduct>> products;
  for (auto& p : _offerProducts)
    if (p) products.push_back(p);
  s->_elementsCreator.CreateProducts(products);
}

void TicketsOfferRouter::OnEnable() {
  eng::Ref<TicketsOfferRouter> self = this;
  // The offer opens when any rewarded advert is completed, not only one watched for an offer
  // panel.
  watchedSub_ = Ad::AnyRewardedReallyCompleted.AddListener([self] {
    if (!self || !self->_ticketsOfferScreen) return;
    self->_ticketsOfferScreen->Open();
    self->PauseGame();
  });
  if (auto* s = _ticketsOfferScreen.get()) {
    closeSub_ = s->OnCloseClicked.AddListener([self] {
      if (!self) return;
      self->UnPauseGame();
      if (self->_ticketsOfferScreen) self->_ticketsOfferScreen->Close();
    });
    buySub_ = s->_elementsCreator.OnProductBuyClicked.AddListener([self](const std::shared_ptr<IProduct>& p) {
      // Buying leaves the screen open and the game paused; only the close button ends both.
      if (self && self->_ticketsBuyApplier) self->_ticketsBuyApplier->Apply(p);
    });
  }
}

void TicketsOfferRouter::OnDisable() {
  if (watchedSub_ >= 0) Ad::AnyRewardedReallyCompleted.RemoveListener(watchedSub_);
  if (auto* s = _ticketsOfferScreen.get()) {
    if (closeSub_ >= 0) s->OnCloseClicked.RemoveListener(closeSub_);
    if (buySub_ >= 0) s->_elementsCreator.OnProductBuyClicked.RemoveListener(buySub_);
  }
  watchedSub_ = closeSub_ = buySub_ = -1;
}

// Its own claim: the advert's close leaves its own pause, and this one
// holds the game until the player closes the offer.
void TicketsOfferRouter::PauseGame() {
  // A second advert may complete while the offer is still open. The check keeps the one claim, so
  // a single Release is enough to end it.
  if (!pause_.held()) pause_ = world().timeClaims().Claim("TicketsOffer");
}

void TicketsOfferRouter::UnPauseGame() {
  pause_.Release();
  eng::AudioListener::SetPause(false);
}

}  // namespace game
