/*
 * Runs a time-limited pack offer from its first showing to its purchase or its end. OfferOpener
 * waits for the configuration event, or for the end of the tutorial plus a delay, then fills the
 * screen from OfferItem and starts coroutines that refresh the texts. OfferItem works out time and
 * prices anew on each call from the clock, the saved keys, the remote value and the store, so the
 * coroutines keep no count. A buy press reaches OfferOpener as an event and goes on to the store;
 * a ProductPurchased message then reaches OfferBuyApplier, whose SuccessBought event makes
 * OfferOpener close the offer.
 */
#include "game/offers/pack_offers.hpp"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>

#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "engine/services/calendar.hpp"
#include "engine/services/prefs.hpp"
#include "game/catalogue/events.hpp"
#include "game/offers/tutorial.hpp"
#include "game/persistence/save_and_load.hpp"
#include "game/persistence/save_keys.hpp"
#include "game/services/ad.hpp"
#include "game/services/store.hpp"
#include "game/ui/settings.hpp"

namespace game {

RB_TYPE(MiniOfferView)
RB_TYPE(FullOfferView)
RB_TYPE(OfferScreen)
RB_TYPE(OfferItem)
RB_TYPE(OfferBuyApplier)
RB_TYPE(OfferOpener)

std::string IntegerExtensions::ConvertSecondsToTime(double totalSeconds) {
  // NaN and both infinities fail isfinite, so they become 0 before the cast below, which would be
  // undefined for them.
  if (!std::isfinite(totalSeconds) || totalSeconds < 0) totalSeconds = 0;
  // Far beyond any offer's length; keeps the cast defined.
  totalSeconds = std::min(totalSeconds, 1e15);
  // Rounds down, so a part of a second is not shown: 3725.9 becomes 3725, which splits into 1
  // hour, 2 minutes and 5 seconds and prints "01:02:05".
  auto s = static_cast<long long>(std::floor(totalSeconds));
  // The cap above leaves at most 12 digits for the hours, so the text fits with room to spare.
  char buf[48];
  std::snprintf(buf, sizeof buf, "%02lld:%02lld:%02lld", s / 3600, (s % 3600) / 60, (s % 3600) % 60);
  return buf;
}

void TranslatedWord::Describe(eng::TypeInfo& t) {
  t.field("_russian", &TranslatedWord::_russian);
  t.field("_english", &TranslatedWord::_english);
}

std::string TranslatedWord::Get() const { return InterfaceIsRussian() ? _russian : _english; }

void OfferData::Describe(eng::TypeInfo& t) {
  t.field("_productId", &OfferData::_productId);
  t.field("_remoteTimeId", &OfferData::_remoteTimeId);
  t.field("_idOldPrice", &OfferData::_idOldPrice);
}

void OfferPictures::Describe(eng::TypeInfo& t) {
  t.field("_logoCharacter", &OfferPictures::_logoCharacter);
  t.field("_info", &OfferPictures::_info);
}

// Non-digits before the cut are skipped rather than ending the number, so currency signs and
// spaces do no harm: "$4.99" is cut to "$4" and gives 4, "1 299,00" is cut to "1 299" and gives
// 1299.
int PriceIntegerPart(const std::string& priceText) {
  std::string s = priceText.substr(0, priceText.find(','));
  s = s.substr(0, s.find('.'));
  long long v = 0;
  bool any = false, saturated = false;
  for (char c : s) {
    if (c < '0' || c > '9') continue;
    any = true;
    // Tests before multiplying, so v never passes INT_MAX. With v at 214748364 a next digit 7
    // still fits and gives 2147483647, while an 8 saturates. The loop then goes on, and each later
    // digit lands here again and leaves v at INT_MAX.
    if (v > (INT_MAX - (c - '0')) / 10) {
      saturated = true;
      v = INT_MAX;
      continue;
    }
    if (!saturated) v = v * 10 + (c - '0');
  }
  if (!any) eng::Log::Warning("Offer: the price \"" + priceText + "\" has no digits; it counts as 0");
  if (saturated) eng::Log::Warning("Offer: the price \"" + priceText + "\" is too large; it counts as " + std::to_string(INT_MAX));
  return static_cast<int>(v);
}

// --- views -------------------------------------------------------------------------------

void MiniOfferView::Describe(eng::TypeInfo& t) {
  t.field("_timer", &MiniOfferView::_timer);
  t.field("_button", &MiniOfferView::_button);
  t.field("OnClicked", &MiniOfferView::OnClicked);
  t.method("UpdateRemainTime", &MiniOfferView::UpdateRemainTimeF);
}

void MiniOfferView::OnEnable() {
  // The listener holds a Ref rather than a bare this, so a click that arrives after the view is
  // gone finds null and does nothing.
  eng::Ref<MiniOfferView> self = this;
  if (_button) clickSub_ = _button->onClick.AddListener([self] {
    if (self) self->OnClicked.Invoke();
  });
}

void MiniOfferView::OnDisable() {
  if (_button && clickSub_ >= 0) _button->onClick.RemoveListener(clickSub_);
  // -1 stands for "no listener"; resetting it keeps a second OnDisable from removing an id that is
  // no longer ours.
  clickSub_ = -1;
}

void MiniOfferView::UpdateRemainTime(double seconds) {
  if (_timer) _timer->SetText(IntegerExtensions::ConvertSecondsToTime(seconds));
}

void FullOfferView::Describe(eng::TypeInfo& t) {
  t.field("_priceView", &FullOfferView::_priceView);
  t.field("_oldPriceView", &FullOfferView::_oldPriceView);
  t.field("_buy", &FullOfferView::_buy);
  t.field("OnBuyClicked", &FullOfferView::OnBuyClicked);
  t.method("UpdatePrice", &FullOfferView::UpdatePrice);
  t.method("UpdateOldPrice", &FullOfferView::UpdateOldPrice);
}

void FullOfferView::OnEnable() {
  // The base call wires the banner button; without it OnClicked would not fire on this panel. The
  // buy button has its own id, so the two are removed separately.
  MiniOfferView::OnEnable();
  eng::Ref<FullOfferView> self = this;
  if (_buy) buySub_ = _buy->onClick.AddListener([self] {
    if (self) self->OnBuyClicked.Invoke();
  });
}

void FullOfferView::OnDisable() {
  MiniOfferView::OnDisable();
  if (_buy && buySub_ >= 0) _buy->onClick.RemoveListener(buySub_);
  buySub_ = -1;
}

void FullOfferView::UpdatePrice(const std::string& text) {
  if (_priceView) _priceView->SetText(text);
}
void FullOfferView::UpdateOldPrice(const std::string& text) {
  if (_oldPriceView) _oldPriceView->SetText(text);
}

void OfferScreen::Describe(eng::TypeInfo& t) {
  t.field("_buy", &OfferScreen::_buy);
  t.field("_oldPrice", &OfferScreen::_oldPrice);
  t.field("_realPrice", &OfferScreen::_realPrice);
  t.field("_time", &OfferScreen::_time);
  t.field("_titleView", &OfferScreen::_titleView);
  t.field("_logoView", &OfferScreen::_logoView);
  t.field("_infoView", &OfferScreen::_infoView);
  t.field("OnBuyClicked", &OfferScreen::OnBuyClicked);
  t.method("UpdateTitle", &OfferScreen::UpdateTitle);
  t.method("UpdateOldPrice", &OfferScreen::UpdateOldPrice);
  t.method("UpdateRealPrice", &OfferScreen::UpdateRealPrice);
  t.method("UpdateRemainTimeInSeconds", &OfferScreen::UpdateRemainTimeInSecondsF);
}

// The buy button stays wired while the screen is closed: the screen is a
// closed object most of the time and opening it must not lose the press.
void OfferScreen::Awake() {
  eng::Ref<OfferScreen> self = this;
  if (_buy) buySub_ = _buy->onClick.AddListener([self] {
    if (self) self->OnBuyClicked.Invoke();
  });
}

void OfferScreen::OnDestroy() {
  if (_buy && buySub_ >= 0) _buy->onClick.RemoveListener(buySub_);
}

void OfferScreen::UpdateTitle(const std::string& text) {
  if (_titleView) _titleView->SetText(text);
}
// A null sprite leaves the picture already on the screen in place, here and in UpdateInfo.
void OfferScreen::UpdateLogo(std::shared_ptr<eng::Sprite> logo) {
  if (_logoView && logo) _logoView->SetSprite(std::move(logo));
}
void OfferScreen::UpdateInfo(std::shared_ptr<eng::Sprite> info) {
  if (_infoView && info) _infoView->SetSprite(std::move(info));
}
void OfferScreen::UpdateOldPrice(const std::string& text) {
  if (_oldPrice) _oldPrice->SetText(text);
}
void OfferScreen::UpdateRealPrice(const std::string& text) {
  if (_realPrice) _realPrice->SetText(text);
}
void OfferScreen::UpdateRemainTimeInSeconds(double seconds) {
  if (_time) _time->SetText(IntegerExtensions::ConvertSecondsToTime(seconds));
}

// --- OfferItem ---------------------------------------------------------------------------

void OfferItem::Describe(eng::TypeInfo& t) {
  t.field("_data", &OfferItem::_data);
  t.field("_miniOfferView", &OfferItem::_miniOfferView);
  t.field("_fullOfferView", &OfferItem::_fullOfferView);
  t.field("_view", &OfferItem::_view);
  t.field("_title", &OfferItem::_title);
  t.method("OpenEventsView", &OfferItem::OpenEventsView);
  t.method("CloseEventsView", &OfferItem::CloseEventsView);
  t.method("UpdateMiniOffersTime", &OfferItem::UpdateMiniOffersTimeF);
}

namespace {
// The offer's keys are few and rare; each change goes to disk at once so a
// purchase or an opening is never forgotten by a crash.
void SetFlag(const std::string& key, bool v) {
  SaveAndLoad::SetInt(key, v ? 1 : 0);
  eng::PlayerPrefs::Save();
}
}  // namespace

// Each saved value is looked up by product id, so changing an offer's id means it no longer finds
// its old state. A missing key reads as 0, that is false.
bool OfferItem::WasOpenOnStart() const { return SaveAndLoad::GetInt(keys::OpenedOnStart(ProductId()), 0) == 1; }
void OfferItem::SetWasOpenOnStart(bool v) { SetFlag(keys::OpenedOnStart(ProductId()), v); }
bool OfferItem::IsBought() const { return SaveAndLoad::GetInt(keys::Bought(ProductId()), 0) == 1; }
void OfferItem::SetIsBought(bool v) { SetFlag(keys::Bought(ProductId()), v); }
bool OfferItem::TimerCompleted() const { return eng::PlayerPrefs::GetInt(keys::CompleteTimer(ProductId()), 0) == 1; }
// This flag and the start time use PlayerPrefs directly, while the opened and bought flags go
// through SaveAndLoad. Keep the reader and the writer of a key on the same route.
void OfferItem::SetTimerCompleted(bool v) {
  eng::PlayerPrefs::SetInt(keys::CompleteTimer(ProductId()), v ? 1 : 0);
  eng::PlayerPrefs::Save();
}

// Before a start is saved the answer moves along with the clock, so RemainTime gives the full
// length. TryOpenStarterBanner relies on this to let the first opening through. The fallback is
// not written back; only SetStartTime changes the saved value.
int64_t OfferItem::StartTime() const {
  const int64_t now = eng::Calendar::NowTicks();
  const std::string key = keys::OfferStartTime(ProductId());
  if (!eng::PlayerPrefs::HasKey(key)) return now;
  auto t = eng::Calendar::ParseTicks(eng::PlayerPrefs::GetString(key));
  if (!t || *t > now) return now;
  return *t;
}

void OfferItem::SetStartTime(int64_t ticks) {
  eng::PlayerPrefs::SetString(keys::OfferStartTime(ProductId()), eng::Calendar::FormatTicks(ticks));
  eng::PlayerPrefs::Save();
}

// Whole hours only: 24.9 gives 24, a negative value gives 0. A missing remote value also gives 0,
// which leaves the offer no time at all. The upper limit keeps the cast to int in range.
int OfferItem::AvailableTimeHours() const {
  auto v = Ad::RemoteNumber(_data._remoteTimeId);
  if (!v) return 0;
  return static_cast<int>(std::trunc(std::clamp(*v, 0.0, 1e6)));
}

int64_t OfferItem::EndTime() const {
  // The end is not stored, so a new remote length also moves the end of an offer that is already
  // running. The cast comes before the multiplication because the largest length, 1000000 hours,
  // is 3600000000 seconds and would overflow an int.
  return StartTime() + static_cast<int64_t>(AvailableTimeHours()) * 3600 * eng::Calendar::kTicksPerSecond;
}

double OfferItem::RemainTime() const {
  const double left = eng::Calendar::SecondsBetween(eng::Calendar::NowTicks(), EndTime());
  // The upper limit also trims a tiny excess: with no saved start, StartTime reads the clock
  // separately and may get a slightly later moment than the one passed above.
  return std::clamp(left, 0.0, AvailableTimeHours() * 3600.0);
}

std::string OfferItem::RealPrice() const { return IAPManagerBrindle::GetProducePriceFromStore(ProductId()); }

int OfferItem::OldPriceSum() const {
  // Adds the integer parts of the bundled products' prices in a wider type, then limits the total
  // to an int: "299,00" and "499,00" give 798.
  long long sum = 0;
  for (const auto& id : _data._idOldPrice) {
    // The replacement changes only which product's price is read; with the default map "gallowby"
    // is priced as "god_character". OnSuccessBuy still grants the id as listed.
    auto r = _priceIdReplacements.find(id);
    sum += PriceIntegerPart(IAPManagerBrindle::GetProducePriceFromStore(r == _priceIdReplacements.end() ? id : r->second));
  }
  return static_cast<int>(std::min<long long>(sum, INT_MAX));
}

std::string OfferItem::OldPriceCurrency() const {
  // With no bundled products there is no first price to take the currency from, and front() on an
  // empty vector is undefined.
  if (_data._idOldPrice.empty()) return "";
  std::string s = IAPManagerBrindle::GetProducePriceFromStore(_data._idOldPrice.front());
  std::erase_if(s, [](char c) { return c >= '0' && c <= '9'; });
  return s;
}

std::string OfferItem::OldPrice() const { return std::to_string(OldPriceSum()) + OldPriceCurrency(); }

// Banner and panel are opened and closed together, and either may be left unset.
void OfferItem::OpenEventsView() {
  if (_miniOfferView) _miniOfferView->gameObject().SetActive(true);
  if (_fullOfferView) _fullOfferView->gameObject().SetActive(true);
}

void OfferItem::CloseEventsView() {
  if (_miniOfferView) _miniOfferView->gameObject().SetActive(false);
  if (_fullOfferView) _fullOfferView->gameObject().SetActive(false);
}

void OfferItem::UpdateMiniOffersTime(double seconds) {
  if (_miniOfferView) _miniOfferView->UpdateRemainTime(seconds);
  if (_fullOfferView) _fullOfferView->UpdateRemainTime(seconds);
}

// --- OfferBuyApplier ---------------------------------------------------------------------

void OfferBuyApplier::Describe(eng::TypeInfo& t) {
  t.field("_offers", &OfferBuyApplier::_offers);
  t.field("_success", &OfferBuyApplier::_success);
  t.method("OnSuccessBuy", &OfferBuyApplier::OnSuccessBuyF);
}

void OfferBuyApplier::OnEnable() {
  // The handler captures a bare this, so the subscription must not outlive the component;
  // OnDisable resets it. The message is marked as granted only if the product was one of our
  // offers, and is otherwise left as it came.
  sub_ = world().bus().Subscribe<ProductPurchased>([this](const ProductPurchased& p) {
    if (OnSuccessBuy(p.id)) p.granted = true;
  });
}

void OfferBuyApplier::OnDisable() { sub_.Reset(); }

bool OfferBuyApplier::OnSuccessBuy(const std::string& productId) {
  // The first entry with this id wins; an unknown id returns false with nothing granted and no
  // event fired.
  auto it = std::find_if(_offers.begin(), _offers.end(), [&](const OfferData& o) { return o._productId == productId; });
  if (it == _offers.end()) return false;
  const OfferData offer = *it;  // a listener below may change _offers
  // The contents are granted before either event fires, so listeners run with every bundled
  // product already pushed.
  for (const auto& id : offer._idOldPrice) IAPManagerBrindle::PushPurchase(id);
  _success.Invoke();
  SuccessBought.Invoke(offer._productId);
  return true;
}

// --- OfferOpener -------------------------------------------------------------------------

void OfferOpener::Describe(eng::TypeInfo& t) {
  t.field("_ultimate", &OfferOpener::_ultimate);
  t.field("_offerScreen", &OfferOpener::_offerScreen);
  t.field("_offerBuyApplier", &OfferOpener::_offerBuyApplier);
  t.field("_tutorial", &OfferOpener::_tutorial);
  t.field("tutorialDelay", &OfferOpener::tutorialDelay);
  t.method("TryOpenStarterBanner", &OfferOpener::TryOpenStarterBanner);
  t.method("UltimateFullBuyClicked", &OfferOpener::UltimateFullBuyClicked);
  t.method("OfferScreenOnOnBuyClicked", &OfferOpener::OfferScreenOnOnBuyClicked);
}

void OfferOpener::Awake() {
  // Starts with everything closed; TryOpenStarterBanner decides later what to show.
  if (_ultimate) _ultimate->CloseEventsView();
  if (_offerScreen) _offerScreen->Close();
}

void OfferOpener::OnEnable() {
  eng::Ref<OfferOpener> self = this;
  // With no tutorial, or a finished one, the configuration event triggers the opening. Otherwise
  // the end of the tutorial does, by way of OpenAfterTutorial.
  if (!_tutorial || _tutorial->IsComplete()) {
    configSub_ = Ad::configInitialized.AddListener([self] {
      if (self) self->TryOpenStarterBanner();
    });
  } else if (tutorialSub_ < 0) {
    // OnDisable keeps this listener, so the check for a negative id above stops a disable and
    // enable during the tutorial from adding a second one.
    Tutorial* tut = _tutorial.get();
    tutorialSub_ = tut->Completed.AddListener([self] {
      if (!self) return;
      if (self->_tutorial && self->tutorialSub_ >= 0) self->_tutorial->Completed.RemoveListener(self->tutorialSub_);
      self->tutorialSub_ = -1;
      self->StartCoroutine(self->OpenAfterTutorial());
    });
  }
  if (_offerScreen) screenBuySub_ = _offerScreen->OnBuyClicked.AddListener([self] {
    if (self) self->OfferScreenOnOnBuyClicked();
  });
  if (_offerBuyApplier) boughtSub_ = _offerBuyApplier->SuccessBought.AddListener([self](const std::string& id) {
    if (self) self->OnBought(id);
  });
  // Listens to the panel's own event rather than its button, so the panel can wire and unwire the
  // button as it opens and closes without touching this listener.
  if (_ultimate && _ultimate->_fullOfferView) panelBuySub_ = _ultimate->_fullOfferView->OnBuyClicked.AddListener([self] {
    if (self) self->UltimateFullBuyClicked();
  });
}

void OfferOpener::OnDisable() {
  if (configSub_ >= 0) Ad::configInitialized.RemoveListener(configSub_);
  if (_offerScreen && screenBuySub_ >= 0) _offerScreen->OnBuyClicked.RemoveListener(screenBuySub_);
  if (_offerBuyApplier && boughtSub_ >= 0) _offerBuyApplier->SuccessBought.RemoveListener(boughtSub_);
  if (_ultimate && _ultimate->_fullOfferView && panelBuySub_ >= 0)
    _ultimate->_fullOfferView->OnBuyClicked.RemoveListener(panelBuySub_);
  // tutorialSub_ is left out on purpose of this reset: its listener stays until it fires or
  // OnDestroy removes it.
  configSub_ = screenBuySub_ = boughtSub_ = panelBuySub_ = -1;
}

void OfferOpener::OnDestroy() {
  if (_tutorial && tutorialSub_ >= 0) _tutorial->Completed.RemoveListener(tutorialSub_);
  tutorialSub_ = -1;
}

eng::Routine OfferOpener::OpenAfterTutorial() {
  co_await eng::WaitRealSeconds{tutorialDelay};
  TryOpenStarterBanner();
}

void OfferOpener::TryOpenStarterBanner() {
  OfferItem* u = _ultimate.get();
  if (!u) return;
  // The offer opens again at each call while it is unbought and has time left, not just once;
  // OpenFirstTime only fixes the start the first time.
  if (!u->IsBought() && u->RemainTime() > 0) OpenFirstTime(u);
  StartCoroutine(BannerCountdown(u));
  // A bought offer, or one whose end was already recorded, keeps its banner and panel closed.
  if (!u->IsBought() && !u->TimerCompleted()) u->OpenEventsView();
}

void OfferOpener::OpenFirstTime(OfferItem* offer) {
  if (!offer) return;
  // The start is saved before the flag. If the game stopped between the two, the next opening
  // would simply save a new start; in the other order the flag would stand without a start,
  // StartTime would keep reading as now and the countdown would never move.
  if (!offer->WasOpenOnStart()) offer->SetStartTime(eng::Calendar::NowTicks());
  offer->SetWasOpenOnStart(true);
  Open(offer);
}

void OfferOpener::Open(OfferItem* offer) {
  if (!offer || !_offerScreen) return;
  OfferScreen& s = *_offerScreen;
  s.UpdateLogo(offer->_view._logoCharacter);
  s.UpdateInfo(offer->_view._info);
  s.UpdateRealPrice(offer->RealPrice());
  s.UpdateOldPrice(offer->OldPrice());
  s.UpdateTitle(offer->_title.Get());
  s.UpdateRemainTimeInSeconds(offer->RemainTime());
  // Texts and pictures are set first so the screen does not open with old content. The countdown
  // must start after this call, since its loop ends as soon as it finds the screen closed.
  s.Open();
  StartCoroutine(ScreenCountdown(offer));
  // The screen's buy button carries no product, so OfferScreenOnOnBuyClicked buys whatever is
  // remembered here.
  _lastOpened = offer;
}

// Only asks the store; nothing is granted or marked as bought here. That waits for OnSuccessBuy
// and OnBought.
void OfferOpener::Buy(OfferItem* offer) {
  if (offer) IAPManagerBrindle::BuyProductID(offer->ProductId());
}

eng::Routine OfferOpener::ScreenCountdown(eng::Ref<OfferItem> offer) {
  while (offer && _offerScreen && _offerScreen->Opened()) {
    // Read from the clock each time rather than counted down, so a late wake-up causes no drift.
    // Two refreshes a second keep the shown time at most about half a second behind.
    _offerScreen->UpdateRemainTimeInSeconds(offer->RemainTime());
    co_await eng::WaitRealSeconds{0.5f};
  }
}

eng::Routine OfferOpener::BannerCountdown(eng::Ref<OfferItem> offer) {
  // Once the end is recorded the countdown does not run again, even if a longer remote length
  // would leave time over.
  if (!offer || offer->TimerCompleted()) co_return;
  while (offer) {
    const double left = offer->RemainTime();
    // Written as a negation so that a NaN would also count as run out instead of looping on.
    if (!(left > 0)) {
      offer->CloseEventsView();
      if (_offerScreen) _offerScreen->Close();
      offer->SetTimerCompleted(true);
      co_return;
    }
    offer->UpdateMiniOffersTime(left);
    // Prices are fetched again on every pass, so a price text that changes in the store while the
    // panel is open shows up about a second later.
    if (auto* full = offer->_fullOfferView.get()) {
      full->UpdateOldPrice(offer->OldPrice());
      full->UpdatePrice(offer->RealPrice());
    }
    co_await eng::WaitRealSeconds{1.0f};
  }
}

void OfferOpener::OnBought(const std::string& productId) {
  // The screen closes for any offer that was bought, and that also ends ScreenCountdown. Only the
  // id of _ultimate hides the banner and saves the bought flag, which keeps TryOpenStarterBanner
  // from opening it on later runs.
  if (_offerScreen) _offerScreen->Close();
  if (_ultimate && productId == _ultimate->ProductId()) {
    _ultimate->CloseEventsView();
    _ultimate->SetIsBought(true);
  }
}

}  // namespace game
