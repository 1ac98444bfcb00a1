/*
 * Runs the cards that gate each level pack: a countdown measured against the calendar, then a
 * number of rewarded adverts, then a tap that loads the pack. StartCard reads a card's progress
 * from the preferences and picks the stage; StepCountdown, ConfigTime and WatchRewardedAds move it
 * on, and UnlockNowWithoutOpenCharacter records the unlock. LockEvent and UnlockEvent only
 * repaint. EventContentFull turns a buy tap into a purchase request on the bus and fires unlockNow
 * when the purchase comes back. The eventsManager must be set before Finished can report true, and
 * cardStarted_ before a tap counts.
 */
#include "game/levels/event_cards.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "engine/render/animator.hpp"
#include "engine/services/calendar.hpp"
#include "engine/services/device.hpp"
#include "engine/services/prefs.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/layout.hpp"
#include "game/catalogue/events.hpp"
#include "game/effects/sound.hpp"
#include "game/economy/item_locker.hpp"
#include "game/events/random_events.hpp"
#include "game/levels/packs.hpp"
#include "game/levels/progression.hpp"
#include "game/persistence/save_keys.hpp"
#include "game/services/ad.hpp"

namespace game {

using eng::PlayerPrefs;

namespace {

// A card may be placed without some of its parts, so these helpers pass over a null target and
// callers can hand in a bare get().
void SetText(eng::Text* t, const std::string& s) {
  if (t) t->text = s;
}
void SetSprite(eng::Image* i, const std::shared_ptr<eng::Sprite>& s) {
  // A sprite that was never set leaves the picture as it is instead of blanking it.
  if (i && s) i->sprite = s;
}
void SetActive(eng::Object* o, bool on) {
  if (o) o->SetActive(on);
}
// Card writes go to disk at once: a card unlocked by an advert stays
// unlocked even if the game is killed right after.
void StoreInt(const std::string& key, int v) {
  PlayerPrefs::SetInt(key, v);
  PlayerPrefs::Save();
}

}  // namespace

// Splits whole seconds into three parts. 3725.9 is floored to 3725, which gives 1 hour, and the
// 125 left over give 2 minutes and 5 seconds: "01:02:05". Hours are not wrapped into days, so
// 90000 gives "25:00:00".
std::string CountdownText(float seconds) {
  // Written as a negated test so that NaN, which is not greater than anything, also becomes 0
  // before the casts to int.
  if (!(seconds > 0)) seconds = 0;
  const double s = std::floor(seconds);
  const int hours = static_cast<int>(s / 3600);
  const int minutes = static_cast<int>(std::fmod(s, 3600) / 60);
  const int secs = static_cast<int>(std::fmod(std::fmod(s, 3600), 60));
  char buf[48];
  std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", hours, minutes, secs);
  return buf;
}

// Levels count from 1 to pack.levels inclusive, and a single scene absent from the build order
// rules out the whole pack. Awake and AvailableCards both use this answer, so a card hidden for it
// is not counted as available either.
bool PackInBuild(const LevelPack& pack) {
  const auto& order = eng::World::BuildOrder();
  for (int level = 1; level <= pack.levels; ++level)
    if (std::find(order.begin(), order.end(), LevelSceneName(pack, level)) == order.end()) return false;
  return true;
}

// --- EventContentFull ------------------------------------------------------------

void EventContentFull::Describe(eng::TypeInfo& t) {
  t.field("timerFullText", &EventContentFull::timerFullText);
  t.field("icon", &EventContentFull::icon);
  t.field("defaultSprite", &EventContentFull::defaultSprite);
  t.field("adsSprite", &EventContentFull::adsSprite);
  t.field("redArrow", &EventContentFull::redArrow);
  t.field("unlockNowButton", &EventContentFull::unlockNowButton);
  t.field("unlockNow", &EventContentFull::unlockNow);
  t.field("buttonClick", &EventContentFull::buttonClick);
  t.field("completeTextObject", &EventContentFull::completeTextObject);
  t.field("content", &EventContentFull::content);
  t.field("layoutElement", &EventContentFull::layoutElement);
  t.field("unlockNowName", &EventContentFull::unlockNowName);
  t.method("UnlockNowButtonClick", &EventContentFull::UnlockNowButtonClick);
  t.method("UnlockNow", &EventContentFull::UnlockNow);
  t.method("ButtonClick", &EventContentFull::ButtonClick);
}

void EventContentFull::OnEnable() {
  // The lambda holds a bare this, so the subscription must not outlive the enabled component;
  // OnDisable drops it.
  purchaseSub_ = world().bus().Subscribe<ProductPurchased>([this](const ProductPurchased& p) { UnlockNow(p.id); });
}

void EventContentFull::OnDisable() { purchaseSub_.Reset(); }

// Finds the pack that sells unlockNowName, since the pack holds the buy method that goes with the
// product. Nothing is unlocked here: the request goes out on the bus, and UnlockNow acts once
// ProductPurchased arrives.
void EventContentFull::UnlockNowButtonClick() {
  for (const LevelPack& p : LevelPacks())
    if (!p.purchase.empty() && p.purchase == unlockNowName) {
      world().bus().Publish(PurchaseRequested{std::string(p.buyMethod), std::string(p.purchase)});
      return;
    }
}

// The subscription passes on purchases of other products too, so the id picks out this view's own.
// What gets unlocked is whatever is bound to unlockNow; this class does not touch the card itself.
void EventContentFull::UnlockNow(std::string id) {
  if (id != unlockNowName) return;
  unlockNow.Invoke();
  Ad::SetEvent(unlockNowName);
}

void EventContentFull::ButtonClick() { buttonClick.Invoke(); }

RB_TYPE(EventContentFull)

// --- PackCard --------------------------------------------------------------------

void PackCard::Describe(eng::TypeInfo& t) {
  t.field("totalTimeInHours", &PackCard::totalTimeInHours);
  t.field("fullEventButton", &PackCard::fullEventButton);
  t.field("comingSoon", &PackCard::comingSoon);
  t.field("saveId", &PackCard::saveId);
  t.field("adNotAvailablePanel", &PackCard::adNotAvailablePanel);
  t.field("eventName", &PackCard::eventName);
  t.field("timerText", &PackCard::timerText);
  t.field("icon", &PackCard::icon);
  t.field("unlockSound", &PackCard::unlockSound);
  t.field("timer", &PackCard::timer);
  t.field("isTimerFinished", &PackCard::isTimerFinished);
  t.field("adsCount", &PackCard::adsCount);
  t.field("adsCountComplete", &PackCard::adsCountComplete);
  t.field("buttonBuy", &PackCard::buttonBuy);
  // ButtonClick and UnlockNow are virtual, so calls through these member pointers reach the
  // overrides in LimitedEventContent.
  t.method("ButtonClick", &PackCard::ButtonClick);
  t.method("WatchRewardedAds", &PackCard::WatchRewardedAds);
  t.method("ConfigTime", &PackCard::ConfigTime);
  t.method("LockEvent", &PackCard::LockEvent);
  t.method("UnlockEvent", &PackCard::UnlockEvent);
  t.method("UnlockNow", &PackCard::UnlockNow);
  t.method("UnlockNowWithoutOpenCharacter", &PackCard::UnlockNowWithoutOpenCharacter);
  t.method("UpdateItemUnlock", &PackCard::UpdateItemUnlock);
  t.method("TimerFinished", &PackCard::TimerFinished);
}

const LevelPack* PackCard::Pack() const { return FindLevelPack(eventName); }

std::string PackCard::CheckPlacement() const {
  if (!Pack()) return "\"eventName\": no level pack is called \"" + eventName + "\"";
  return {};
}

void PackCard::Awake() {
  // Nothing on screen may lead nowhere: a pack still without its scenes stays out.
  const LevelPack* p = Pack();
  // A comingSoon card is left alone even without its scenes, because ButtonClick ignores taps on
  // it.
  if (!comingSoon && (!p || !PackInBuild(*p))) gameObject().SetActive(false);
}

void PackCard::OnEnable() {
  totalTimeInSeconds = totalTimeInHours * 3600;
  rewardSub_ = Ad::rewarded.AddListener([this](const std::string& id) { WatchRewardedAds(id); });
}

void PackCard::OnDisable() {
  Ad::rewarded.RemoveListener(rewardSub_);
  Ad::configInitialized.RemoveListener(configSub_);
  // Zeroed because StartCard removes configSub_ before adding a new listener, and a stale number
  // must not be used there.
  rewardSub_ = configSub_ = 0;
}

// False without a pack or an eventsManager, so callers set the manager first; otherwise a
// completed pack is taken for an unfinished one.
bool PackCard::Finished() const {
  const LevelPack* p = Pack();
  EventsManager* m = eventsManager.get();
  return p && m && PackFinished(*p, m->CompletedLevels(*p));
}

// Restores the saved state, fetches the advert count, then either shows the stage after the
// countdown or starts counting. LimitedEventContent calls it again whenever its window opens, so
// it has to stand being repeated.
void PackCard::StartCard() {
  const std::string n = Id();
  adsCountComplete = PlayerPrefs::GetInt(keys::AdsWatchCountEvent(n), 0);
  // Without a saved key the value already in the field stands; the same goes for isTimerFinished
  // below.
  if (PlayerPrefs::HasKey(keys::MyBoolKey(n))) buttonBuy = PlayerPrefs::GetInt(keys::MyBoolKey(n)) == 1;
  if (PlayerPrefs::HasKey(keys::TimerFinished(n))) isTimerFinished = PlayerPrefs::GetInt(keys::TimerFinished(n)) == 1;
  Ad::Ensure();  // the advert facade starts on first use: this may be it
  adsCount = static_cast<int>(Ad::rewardsToUnlockEvent);
  if (Ad::configAlredyInitialized) ConfigTime();
  else {
    // On a repeated start the earlier listener goes first, or ConfigTime would run twice for one
    // announcement.
    Ad::configInitialized.RemoveListener(configSub_);
    configSub_ = Ad::configInitialized.AddListener([this] { ConfigTime(); });
  }
  // A start time that cannot be read counts as none: the countdown starts now.
  const std::string key = keys::StartTime(n);
  auto stored = PlayerPrefs::HasKey(key) ? eng::Calendar::ParseTicks(PlayerPrefs::GetString(key)) : std::nullopt;
  // The start is saved once and read back on later starts, so time spent outside the game counts
  // towards the countdown.
  if (stored) {
    startTime = *stored;
  } else {
    startTime = eng::Calendar::NowTicks();
    PlayerPrefs::SetString(key, eng::Calendar::FormatTicks(startTime));
    PlayerPrefs::Save();
  }
  // A negative totalTimeInHours counts by its size, -2 as 7200 seconds; StepCountdown would
  // otherwise end the wait at once.
  totalTimeInSeconds = std::abs(totalTimeInSeconds);
  adsCount = static_cast<int>(Ad::rewardsToUnlockEvent);
  eng::Log::Info("adsCount " + std::to_string(adsCount));
  // Set after the first ConfigTime call above, so on a first start that call cannot unlock the
  // card and play its sound halfway through. From here on ConfigTime may unlock and ButtonClick
  // accepts taps.
  cardStarted_ = true;
  if (buttonBuy || isTimerFinished) {
    // Paints "Unlock" for the moment; the ConfigTime call after it repaints the advert count if
    // adverts are still owed.
    UnlockEvent();
    // The advert count may have been met before the countdown ended.
    ConfigTime();
  } else {
    if (auto* f = fullEventButton.get()) SetActive(f->redArrow.get(), true);
    counting_ = true;
    timer = totalTimeInSeconds;
    // Stepped at once so that the text is right before the next Update, and a wait that ran out
    // while the game was closed ends now.
    StepCountdown();
  }
}

void PackCard::Update() {
  if (counting_) StepCountdown();
}

// Works from the saved start time rather than summing frames. With a 24-hour wait begun 5 hours
// ago, 86400 - 18000 leaves 68400 and the card shows "19:00:00". When nothing is left, or the wait
// no longer applies, it falls through to stop counting, and TimerFinished moves a card that is not
// yet unlocked to the advert stage.
void PackCard::StepCountdown() {
  if (totalTimeInSeconds > 0 && timer >= 0 && !isTimerFinished && !buttonBuy) {
    // A clock set back never makes the countdown longer than it is.
    const double elapsed = std::max(0.0, eng::Calendar::SecondsBetween(startTime, eng::Calendar::NowTicks()));
    timer = static_cast<float>(totalTimeInSeconds - elapsed);
    if (timer > 0) {
      const std::string text = CountdownText(timer);
      SetText(timerText.get(), text);
      if (auto* f = fullEventButton.get())
        if (auto* t = f->timerFullText.get(); t && t->gameObject().activeInHierarchy()) t->text = text;
      return;
    }
  }
  counting_ = false;
  if (!buttonBuy) TimerFinished();
}

// Ends the countdown for good, since the saved flag makes later starts skip it. isTimerFinished
// has to be set before LockEvent and ConfigTime, as both test it.
void PackCard::TimerFinished() {
  counting_ = false;
  if (auto* f = fullEventButton.get()) {
    SetActive(f->redArrow.get(), false);
    SetActive(f->unlockNowButton.get(), false);
  }
  isTimerFinished = true;
  StoreInt(keys::TimerFinished(Id()), 1);
  LockEvent();
  ConfigTime();
}

// Decides the stage afresh from the current advert requirement. It can run before, during or after
// the countdown, depending on when the advert settings arrive, so it tests the state instead of
// assuming one.
void PackCard::ConfigTime() {
  adsCount = static_cast<int>(Ad::rewardsToUnlockEvent);
  if (buttonBuy) return UnlockEvent();
  // Enough adverts watched (the required count may have dropped since) and
  // the countdown over: the card says "Unlock", so it really is unlocked.
  if (adsCountComplete >= adsCount && isTimerFinished && cardStarted_) return UnlockNowWithoutOpenCharacter();
  LockEvent();
}

// Changes nothing until the countdown is over, so the clock text survives a call made during the
// wait. Afterwards one advert out of three shows as "1/3".
void PackCard::LockEvent() {
  EventContentFull* f = fullEventButton.get();
  if (isTimerFinished && f) {
    SetSprite(icon.get(), f->adsSprite);
    SetSprite(f->icon.get(), f->adsSprite);
  }
  if (isTimerFinished) {
    const std::string text = std::to_string(adsCountComplete) + "/" + std::to_string(adsCount);
    SetText(timerText.get(), text);
    if (f) SetText(f->timerFullText.get(), text);
    if (f) SetActive(f->unlockNowButton.get(), false);
  }
}

// Only changes what is shown: buttonBuy and the preferences stay untouched. The lasting unlock is
// made by UnlockNowWithoutOpenCharacter.
void PackCard::UnlockEvent() {
  EventContentFull* f = fullEventButton.get();
  SetText(timerText.get(), "Unlock");
  if (f) {
    SetSprite(icon.get(), f->defaultSprite);
    SetSprite(f->icon.get(), f->defaultSprite);
    SetText(f->timerFullText.get(), "Unlock");
    SetActive(f->unlockNowButton.get(), false);
    SetActive(f->redArrow.get(), false);
  }
}

void PackCard::ButtonClick() {
  if (comingSoon || !cardStarted_) return;
  if (counting_) return;
  // Adverts are still owed, so the tap shows one, or the notice if none is ready. The reward comes
  // back through Ad::rewarded carrying the same id.
  if (adsCountComplete < adsCount && !buttonBuy) {
    if (Ad::RewardedReady()) Ad::ShowReward(Id());
    else if (auto* a = adNotAvailablePanel.get()) a->SetTrigger("FadeOut");
    return;
  }
  if (!buttonBuy) return;
  // A finished pack is not opened again from its card.
  if (!Finished()) OpenPack();
}

void PackCard::OpenPack() {
  Ad::SetEvent(eventName + " Start");
  eng::Log::Info("Open Event");
  if (auto* m = eventsManager.get()) m->LoadPackScene(eventName);
}

// With 3 adverts needed and 2 seen, this one makes 3, which is no longer below adsCount, so the
// card unlocks. The countdown is not tested here; ButtonClick starts no advert while it runs.
void PackCard::WatchRewardedAds(std::string id) {
  if (id != Id() || comingSoon) return;
  ++adsCountComplete;
  if (!buttonBuy) {
    if (adsCountComplete < adsCount) LockEvent();
    else UnlockNowWithoutOpenCharacter();
  }
  StoreInt(keys::AdsWatchCountEvent(Id()), adsCountComplete);
}

void PackCard::UnlockNowWithoutOpenCharacter() {
  // Tested before buttonBuy is set, so the sound plays on the first unlock and not on repeats.
  if (!buttonBuy)
    if (auto* s = unlockSound.get()) s->Create();
  counting_ = false;
  buttonBuy = true;
  StoreInt(keys::MyBoolKey(Id()), 1);
  isTimerFinished = true;
  StoreInt(keys::TimerFinished(Id()), 1);
  UnlockEvent();
}

// Opens the reward items' lockers as well, which the advert route does not do.
void PackCard::UnlockNow() {
  for (eng::Object* item : ShopItems())
    if (auto* locker = item->GetComponent<BaseItemLocker>()) locker->Unlock();
  UnlockNowWithoutOpenCharacter();
}

// Offers the reward items without opening them: they become active and allowed in the shop, while
// Unlock is left to UnlockNow.
void PackCard::ShowCompletion() {
  if (auto* f = fullEventButton.get()) SetActive(f->completeTextObject.get(), true);
  for (eng::Object* item : ShopItems()) {
    item->SetActive(true);
    if (auto* locker = item->GetComponent<BaseItemLocker>()) locker->canBeInShop = true;
  }
}

void PackCard::UpdateItemUnlock() { ShowCompletion(); }

// --- EventContent ---------------------------------------------------------------------

void EventContent::Describe(eng::TypeInfo& t) { t.field("shopItem", &EventContent::shopItem); }

// Null is left out, here and in the list version, so callers can use each pointer unchecked.
std::vector<eng::Object*> EventContent::ShopItems() const {
  if (auto* o = shopItem.get()) return {o};
  return {};
}

void EventContent::Start() {
  if (comingSoon) return;
  // Must come before Finished, which needs the manager to know the completed levels.
  eventsManager = EventsManager::instance;
  StartCard();
  if (Finished()) UpdateItemUnlock();
}

// PackCard leaves ShopItems pure virtual and cannot be created itself, hence the abstract
// registration.
RB_ABSTRACT_TYPE(PackCard)
RB_TYPE(EventContent)

// --- LimitedEventContent ------------------------------------------------------------

void LimitedEventContent::Describe(eng::TypeInfo& t) {
  t.field("shopItem", &LimitedEventContent::shopItem);
  t.field("layoutElement", &LimitedEventContent::layoutElement);
  t.field("content", &LimitedEventContent::content);
  t.field("startEventDay", &LimitedEventContent::startEventDay);
  t.field("startEventMonth", &LimitedEventContent::startEventMonth);
  t.field("endEventDay", &LimitedEventContent::endEventDay);
  t.field("endEventMonth", &LimitedEventContent::endEventMonth);
  t.field("dateInitialized", &LimitedEventContent::dateInitialized);
  t.field("eventActive", &LimitedEventContent::eventActive);
  t.method("UpdateInfo", &LimitedEventContent::UpdateInfo);
  t.method("UnlockNowWithoutCharacter", &LimitedEventContent::UnlockNowWithoutCharacter);
}

std::vector<eng::Object*> LimitedEventContent::ShopItems() const {
  std::vector<eng::Object*> out;
  for (auto& r : shopItem)
    if (auto* o = r.get()) out.push_back(o);
  return out;
}

// Works out this year's window and leaves the card hidden; Update opens it. A finished pack has
// its rewards offered here whatever the date.
void LimitedEventContent::Start() {
  if (comingSoon) return;
  const int year = eng::Calendar::Now().year;
  auto start = eng::Calendar::Ticks(year, startEventMonth, startEventDay);
  auto end = eng::Calendar::Ticks(year, endEventMonth, endEventDay);
  if (!start || !end) {
    // 29 February in a common year, or a day no month has: the card stays
    // hidden this year, and says so once.
    if (!badDateLogged_)
      eng::Log::Warning(gameObject().name + ": no such day this year (" + std::to_string(startEventDay) + "." +
                        std::to_string(startEventMonth) + " to " + std::to_string(endEventDay) + "." +
                        std::to_string(endEventMonth) + "); the card stays hidden");
    badDateLogged_ = true;
    Show(false);
    return;
  }
  startEventDate = *start;
  endEventDate = *end;
  eng::Log::Info(eng::Calendar::FormatTicks(startEventDate));
  eng::Log::Info(eng::Calendar::FormatTicks(endEventDate));
  dateInitialized = true;
  eventsManager = EventsManager::instance;
  if (Finished()) ShowCompletion();
  // Also clears eventActive, so the first Update inside the window takes the opening branch and
  // runs StartCard.
  Show(false);
}

void LimitedEventContent::Show(bool on) {
  if (auto* l = layoutElement.get()) l->ignoreLayout = !on;
  SetActive(content.get(), on);
  // When the enlarged view sits on this same object, null is passed and nothing is switched: the
  // card's Update is what shows it again, so it must not turn itself off here.
  if (auto* f = fullEventButton.get()) SetActive(&f->gameObject() == &gameObject() ? nullptr : &f->gameObject(), on);
  eventActive = on;
}

void LimitedEventContent::Update() {
  if (!dateInitialized) return;
  const int64_t now = eng::Calendar::NowTicks();
  // Both ends are excluded, so equal dates, such as the defaults, give a window that never opens.
  const bool inside = now > startEventDate && now < endEventDate;
  if (inside && !eventActive) {
    Show(true);
    UpdateInfo();
  } else if (!inside && eventActive) {
    // Only the stepping stops. The start time stays saved, so the time spent hidden counts as
    // waited when the card starts again.
    counting_ = false;
    Show(false);
  }
  if (eventActive && counting_) StepCountdown();
}

void LimitedEventContent::UpdateInfo() { StartCard(); }

void LimitedEventContent::ButtonClick() {
  if (!eventActive) return;
  PackCard::ButtonClick();
}

void LimitedEventContent::UnlockNow() {
  for (eng::Object* item : ShopItems()) {
    item->SetActive(true);
    if (auto* locker = item->GetComponent<BaseItemLocker>()) locker->Unlock();
  }
  UnlockNowWithoutCharacter();
}

void LimitedEventContent::UnlockNowWithoutCharacter() {
  if (buttonBuy) return;
  UnlockNowWithoutOpenCharacter();
}

RB_TYPE(LimitedEventContent)

// --- EventsMenu ---------------------------------------------------------------------------

void EventsMenu::Describe(eng::TypeInfo& t) {
  t.field("screen", &EventsMenu::screen);
  t.field("emptyText", &EventsMenu::emptyText);
  t.field("cards", &EventsMenu::cards);
  t.method("Open", &EventsMenu::Open);
  t.method("Close", &EventsMenu::Close);
  t.method("Toggle", &EventsMenu::Toggle);
  t.method("Refresh", &EventsMenu::Refresh);
}

void EventsMenu::Start() { Refresh(); }

// Looks only at the direct children of cards. Without that parent the result is 0, and Refresh
// then shows emptyText.
int EventsMenu::AvailableCards() const {
  int n = 0;
  if (auto* c = cards.get())
    for (auto* child : c->children()) {
      auto* card = child->gameObject().GetComponent<PackCard>();
      const LevelPack* p = card ? card->Pack() : nullptr;
      if (card && !card->comingSoon && p && p->inMenu && PackInBuild(*p)) ++n;
    }
  return n;
}

void EventsMenu::Refresh() { SetActive(emptyText.get(), AvailableCards() == 0); }

void EventsMenu::Open() {
  SetActive(screen.get(), true);
  Refresh();
}

void EventsMenu::Close() { SetActive(screen.get(), false); }

void EventsMenu::Toggle() {
  // With no screen set this goes to Open, where only the empty text is refreshed.
  if (auto* s = screen.get(); s && s->activeSelf()) Close();
  else Open();
}

RB_TYPE(EventsMenu)

}  // namespace game
