/*
 * Moves item buttons between locked, tried out and owned. Start compares the live islock flag with
 * the saved list and sets the widgets to match. Stars, a finished set of adverts or a matching
 * purchase all end in Unlock, which writes the saved flag and raises OnUnlocked. A try-out goes
 * through UnLockState instead, which changes only the live state, so islock may be false while
 * SavedUnlocked is still false. The containers hand sets of lockers to other screens, and a
 * content check at the end verifies the indices that the saved flags and the advert rewards depend
 * on.
 */
#include "game/economy/item_locker.hpp"

#include <algorithm>
#include <cctype>
#include <map>
#include <set>
#include <type_traits>

#include "engine/content/content.hpp"
#include "engine/content/loader.hpp"
#include "engine/content/template.hpp"
#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "engine/render/animator.hpp"
#include "engine/services/prefs.hpp"
#include "engine/ui/graphic.hpp"
#include "game/catalogue/events.hpp"
#include "game/economy/star_storage.hpp"
#include "game/effects/formatters.hpp"
#include "game/persistence/save_and_load.hpp"
#include "game/persistence/save_keys.hpp"
#include "game/sandbox/item_button.hpp"
#include "game/services/ad.hpp"

namespace game {

RB_ABSTRACT_TYPE(BaseItemLocker)
RB_TYPE(ItemLocker)
RB_TYPE(ItemLockerAd)
RB_TYPE(UnlockTimerHost)
RB_TYPE(LockersContainer)
RB_TYPE(CharacterLockersContainer)
RB_TYPE(WeaponLockersContainer)
static_assert(std::is_base_of_v<IItemLocker, ItemLocker>);
static_assert(std::is_base_of_v<IItemLocker, ItemLockerAd>);

namespace {
constexpr eng::Color kGrey{0.5f, 0.5f, 0.5f, 1};
constexpr eng::Color kRed{1, 0, 0, 1};

std::vector<int> ReadItems() { return SaveAndLoad::TryGet<std::vector<int>>(std::string(keys::kItems), {}); }
}  // namespace

// --- BaseItemLocker ----------------------------------------------------------------

void BaseItemLocker::Describe(eng::TypeInfo& t) {
  t.field("canBeInShop", &BaseItemLocker::canBeInShop);
  t.field("islock", &BaseItemLocker::islock);
  t.field("timerText", &BaseItemLocker::timerText);
  t.field("timerPanel", &BaseItemLocker::timerPanel);
  t.field("indexItem", &BaseItemLocker::indexItem);
  t.field("OnClicked", &BaseItemLocker::OnClicked);
  t.field("OnUnlocked", &BaseItemLocker::OnUnlocked);
  t.method("Unlock", &BaseItemLocker::Unlock);
  t.method("TemporaryUnlock", &BaseItemLocker::TemporaryUnlock);
  t.method("Click", &BaseItemLocker::Click);
}

game::ItemButton* BaseItemLocker::ItemButton() const { return GetComponent<game::ItemButton>(); }

std::shared_ptr<eng::Sprite> BaseItemLocker::Avatar() const {
  auto* b = ItemButton();
  return b ? b->icon : nullptr;
}

std::string BaseItemLocker::Title() const {
  auto* b = ItemButton();
  return b && b->prefab ? b->prefab->name : std::string();
}

// Searches the template's raw JSON, so no instance has to be made. The first ItemName component
// with a string itemName wins; without a button, a template or such a component the result is
// Title().
std::string BaseItemLocker::ItemNameOfPrefab() const {
  auto* b = ItemButton();
  if (b && b->prefab && b->prefab->root.is_object() && b->prefab->root.contains("components"))
    for (const auto& c : b->prefab->root["components"])
      if (c.is_object() && c.value("type", "") == "ItemName" && c.contains("itemName") && c["itemName"].is_string())
        return c["itemName"].get<std::string>();
  return Title();
}

bool BaseItemLocker::SavedUnlocked() const {
  if (indexItem < 0) return false;
  std::vector<int> items = ReadItems();
  // Only the value 1 counts as owned. The list is read again on every call, so a flag set since
  // the last call is seen, which Timing needs when its countdown ends.
  return static_cast<size_t>(indexItem) < items.size() && items[indexItem] == 1;
}

void BaseItemLocker::SaveUnlocked() const {
  if (indexItem < 0) {
    eng::Log::Warning("locker of \"" + Title() + "\": indexItem " + std::to_string(indexItem) + " cannot be saved");
    return;
  }
  // The list is shared by all lockers, so the current one is read, changed and written back whole.
  // Index 4 on a list of two entries grows it to five: entries 2 and 3 become 0 and entry 4
  // becomes 1.
  std::vector<int> items = ReadItems();
  if (items.size() <= static_cast<size_t>(indexItem)) items.resize(indexItem + 1, 0);
  items[indexItem] = 1;
  SaveAndLoad::Set(std::string(keys::kItems), items);
  SaveAndLoad::Save();
}

std::string BaseItemLocker::PurchaseId(const std::string& title) {
  std::string id;
  // "Red Knight" becomes "red_knight" here and "red_knight_character" on return. The cast to
  // unsigned char is needed because tolower is undefined for negative char values.
  for (char c : title) id += c == ' ' ? '_' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return id + "_character";
}

void BaseItemLocker::Iaps(const std::string& boughtId) {
  if (boughtId == PurchaseId(Title())) Unlock();
}

void BaseItemLocker::ListenForPurchases() {
  // Testing islock alone would not do: during a try-out it is false although nothing is saved, and
  // the purchase must still go through Unlock to store the flag. Setting granted marks the event
  // itself as honoured.
  purchaseSub_ = world().bus().Subscribe<ProductPurchased>([this](const ProductPurchased& p) {
    if (p.id != PurchaseId(Title())) return;
    // Owned already (a purchase handed over again) is granted all the same.
    if (islock || !SavedUnlocked()) Unlock();
    p.granted = true;
  });
}

// The handler captures this, so the subscription must end with the locker. Derived classes that
// override OnDestroy have to call this one.
void BaseItemLocker::OnDestroy() { purchaseSub_.Reset(); }

void BaseItemLocker::Show(eng::Component* widget, bool on) {
  if (widget) Show(&widget->gameObject(), on);
}
void BaseItemLocker::Show(eng::Object* widget, bool on) {
  // Calls SetActive only on a real change, which lets ItemLocker::Update call it every frame. A
  // null widget is skipped, so the widget fields may be left unset.
  if (widget && widget->activeSelf() != on) widget->SetActive(on);
}

void BaseItemLocker::Tint(bool locked) {
  eng::Color c = locked ? kGrey : eng::Color::White();
  if (auto* own = GetComponent<eng::Image>()) own->color = c;
  if (auto* b = ItemButton(); b && b->iconImage) b->iconImage->color = c;
}

void BaseItemLocker::TemporaryUnlock() {
  // Must be read before the next line switches the button on, since Timing uses it to decide
  // whether the button is visible again after the try-out.
  _activeBeforeUnlock = gameObject().activeSelf();
  gameObject().SetActive(true);
  Show(timerPanel.get(), true);
  UnLockState();
  temporary_ = true;
  // The countdown can outlive this locker because it runs on another object. The Ref turns null
  // when the locker is destroyed, where a captured this would dangle.
  eng::Ref<BaseItemLocker> self(this);
  UnlockTimerHost::Of(world()).StartCoroutine(Timing([self] {
    if (self) self->LockState();
  }));
}

eng::Routine BaseItemLocker::Timing(std::function<void()> completed) {
  eng::Ref<BaseItemLocker> self(this);
  // Taken before the first wait, because afterwards the locker may be gone. From then on the
  // routine touches only w, static members and self, and self is tested after every wait.
  eng::World& w = world();
  // Each second is counted from the start, so the frame a wait overshoots
  // by does not add up over the minute.
  const double start = w.time.time;
  for (int seconds = secondsUnlock; seconds > 0; --seconds) {
    if (!self) co_return;
    if (self->timerText) self->timerText->text = std::to_string(seconds);
    // With 60 seconds the first target is start + 1 and the last is start + 60. If the first wait
    // ends at 1.02, the second lasts 0.98; a target already passed gives a wait of 0.
    double next = start + (secondsUnlock - seconds + 1);
    co_await eng::WaitSeconds{static_cast<float>(std::max(0.0, next - w.time.time))};
  }
  if (!self) co_return;
  // An item still selected when time runs out is deselected first, so that it does not stay in use
  // after the lock returns.
  if (auto* b = self->ItemButton(); b && b->IsSelect()) b->UnSelect();
  self->gameObject().SetActive(false);
  Show(self->timerPanel.get(), false);
  if (self->_activeBeforeUnlock) self->gameObject().SetActive(true);
  self->temporary_ = false;
  // Bought for good while the countdown ran: it stays open.
  if (self->SavedUnlocked()) self->UnLockState();
  else completed();
}

// Looks for an existing host before making one, so the countdowns of all lockers in a world share
// it.
UnlockTimerHost& UnlockTimerHost::Of(eng::World& w) {
  if (auto* h = w.FindFirst<UnlockTimerHost>()) return *h;
  return *w.CreateObject("UnlockTimers")->AddComponent<UnlockTimerHost>();
}

// --- ItemLocker -------------------------------------------------------------------

void ItemLocker::Describe(eng::TypeInfo& t) {
  t.field("remoteConfigPriceId", &ItemLocker::remoteConfigPriceId);
  t.field("onlyInShop", &ItemLocker::onlyInShop);
  t.field("costUnlock", &ItemLocker::costUnlock);
  t.field("ImageStar", &ItemLocker::ImageStar);
  t.field("lockIcon", &ItemLocker::lockIcon);
  t.field("textCost", &ItemLocker::textCost);
  t.method("TryUnlock", &ItemLocker::TryUnlock);
}

void ItemLocker::Start() {
  // The configuration may have arrived before this locker started, in which case the listener
  // added below would miss that event; the price is therefore fetched here as well.
  if (Ad::configAlredyInitialized) ConfigInitialized();
  ListenForPurchases();
  configSub_ = Ad::configInitialized.AddListener([this] { ConfigInitialized(); });
  ShowPrice();
  // The saved flag overrules the islock value set in the scene. A locker that is neither saved nor
  // locked is shown as open too.
  if (SavedUnlocked()) islock = false;
  else if (islock) {
    LockState();
    return;
  }
  Show(ImageStar.get(), false);
  Show(textCost.get(), false);
  Show(lockIcon.get(), false);
  Tint(false);
}

// Keeps the price widgets and the padlock hidden for as long as the item is open, even if
// something else switches them on.
void ItemLocker::Update() {
  if (islock) return;
  Show(textCost.get(), false);
  Show(ImageStar.get(), false);
  Show(lockIcon.get(), false);
}

void ItemLocker::OnDestroy() {
  // The event is static and outlives the locker, and its listener captures this, so it has to be
  // removed here.
  Ad::configInitialized.RemoveListener(configSub_);
  BaseItemLocker::OnDestroy();
}

void ItemLocker::ShowPrice() {
  if (textCost) textCost->text = NumbersConvertor::Convert(costUnlock);
}

void ItemLocker::ConfigInitialized() {
  if (remoteConfigPriceId.empty()) return;
  // Replaces the price set in the scene. A missing remote number gives 0, and TryUnlock does not
  // sell at 0.
  costUnlock = static_cast<int>(Ad::RemoteNumber(remoteConfigPriceId).value_or(0));
  ShowPrice();
}

void ItemLocker::Click() {
  if (onlyInShop) OnClicked.Invoke();
  else TryUnlock();
}

void ItemLocker::TryUnlock() {
  auto& stars = StarStorage::Instance();
  // The balance is checked before paying because AddStar clamps at 0 instead of refusing: with 50
  // stars, a price of 50 passes and 51 does not. Without the check, 51 would be sold for the 50
  // available.
  if (!islock || costUnlock <= 0 || !stars.IsValidTransaction(-costUnlock)) return;
  stars.AddStar(-costUnlock);
  Unlock();
}

void ItemLocker::Unlock() {
  Ad::SetEvent("unlocked: " + ItemNameOfPrefab());
  Tint(false);
  // The live state and the saved flag are both set before OnUnlocked is raised, so listeners
  // already find the item open and owned.
  islock = false;
  SaveUnlocked();
  Show(textCost.get(), false);
  Show(ImageStar.get(), false);
  Show(lockIcon.get(), false);
  OnUnlocked.Invoke();
}

void ItemLocker::LockState() {
  islock = true;
  Tint(true);
  // The widgets exclude each other: a shop-only item shows the padlock, any other its price and
  // star.
  Show(lockIcon.get(), onlyInShop);
  Show(textCost.get(), !onlyInShop);
  Show(ImageStar.get(), !onlyInShop);
}

// Looks the same as Unlock but saves nothing and raises no event, which is what lets a try-out be
// taken back.
void ItemLocker::UnLockState() {
  Tint(false);
  islock = false;
  Show(textCost.get(), false);
  Show(ImageStar.get(), false);
  Show(lockIcon.get(), false);
}

// --- ItemLockerAd -----------------------------------------------------------------

void ItemLockerAd::Describe(eng::TypeInfo& t) {
  t.field("onlyInShop", &ItemLockerAd::onlyInShop);
  t.field("countAdForUnlock", &ItemLockerAd::countAdForUnlock);
  t.field("adNotAvailablePanel", &ItemLockerAd::adNotAvailablePanel);
  t.field("ImageAds", &ItemLockerAd::ImageAds);
  t.field("lockIcon", &ItemLockerAd::lockIcon);
  t.field("textCountAd", &ItemLockerAd::textCountAd);
  t.field("adsWatchCount", &ItemLockerAd::adsWatchCount);
  t.method("TryUnlock", &ItemLockerAd::TryUnlock);
  t.method("ShowAd", &ItemLockerAd::ShowAd);
}

void ItemLockerAd::OnEnable() {
  // Rewards are heard only while the locker is enabled. Purchases, in contrast, are followed from
  // Start until OnDestroy, so a hidden button can still be bought.
  rewardSub_ = Ad::rewarded.AddListener([this](const std::string& id) { WatchRewardedAds(id); });
  configSub_ = Ad::configInitialized.AddListener([this] { ConfigInitialized(); });
}

void ItemLockerAd::OnDisable() {
  Ad::rewarded.RemoveListener(rewardSub_);
  Ad::configInitialized.RemoveListener(configSub_);
}

void ItemLockerAd::Start() {
  // The stored count must be loaded before ShowCount and before the last call here, which opens
  // the lock if the adverts already watched are enough.
  adsWatchCount = eng::PlayerPrefs::GetInt(keys::AdsWatchCount(indexItem), 0);
  ShowCount();
  if (SavedUnlocked()) islock = false;
  UpdateUI();
  ListenForPurchases();
  UnlockIfEnoughWatched();
}

int ItemLockerAd::Remaining() const { return std::max(0, countAdForUnlock - adsWatchCount); }

void ItemLockerAd::ShowCount() {
  if (textCountAd) textCountAd->text = std::to_string(Remaining());
}

void ItemLockerAd::UpdateUI() {
  if (islock) {
    LockState();
    return;
  }
  Show(ImageAds.get(), false);
  Show(textCountAd.get(), false);
  if (ImageAds) ImageAds->color = kRed;
  if (textCountAd) textCountAd->color = kRed;
  if (auto* b = ItemButton(); b && b->iconImage) b->iconImage->color = eng::Color::White();
}

void ItemLockerAd::ConfigInitialized() {
  countAdForUnlock = static_cast<int>(Ad::rewardsToUnlockCharacter);
  ShowCount();
  UnlockIfEnoughWatched();
}

void ItemLockerAd::UnlockIfEnoughWatched() {
  // The test for a count above 0 keeps a required number of 0 from opening an item for which no
  // advert was watched. With 2 watched, lowering the requirement from 3 to 2 opens it.
  if (islock && !TemporarilyUnlocked() && adsWatchCount > 0 && adsWatchCount >= countAdForUnlock) Unlock();
}

void ItemLockerAd::Click() {
  if (onlyInShop) OnClicked.Invoke();
  else TryUnlock();
}

void ItemLockerAd::TryUnlock() {
  if (Ad::RewardedReady()) ShowAd();
  else if (adNotAvailablePanel) adNotAvailablePanel->SetTrigger("FadeOut");
}

void ItemLockerAd::ShowAd() { Ad::ShowReward(std::to_string(indexItem)); }

void ItemLockerAd::WatchRewardedAds(const std::string& idOrTag) {
  // The reward event reaches every enabled advert locker, so each picks out its own by name; index
  // 7 answers only to "7".
  if (idOrTag != std::to_string(indexItem)) return;
  // With 3 adverts required, the first two store 1 and 2 and show 2 and 1 remaining; the third
  // unlocks the item. Storing each step keeps the progress for the next Start.
  ++adsWatchCount;
  ShowCount();
  if (adsWatchCount >= countAdForUnlock) {
    Unlock();  // stores the count back at 0
    eng::Log::Info("Getting a skin for AD");
    Ad::SetEvent("Getting a skin for AD");
    return;
  }
  eng::PlayerPrefs::SetInt(keys::AdsWatchCount(indexItem), adsWatchCount);
  eng::PlayerPrefs::Save();
}

void ItemLockerAd::Unlock() {
  Ad::SetEvent("unlocked: " + ItemNameOfPrefab());
  Tint(false);
  islock = false;
  // The permanent flag is saved before the advert count is cleared, so the progress is not dropped
  // until ownership has been recorded.
  SaveUnlocked();
  Show(textCountAd.get(), false);
  Show(ImageAds.get(), false);
  Show(lockIcon.get(), false);
  adsWatchCount = 0;
  eng::PlayerPrefs::SetInt(keys::AdsWatchCount(indexItem), 0);
  eng::PlayerPrefs::Save();
  OnUnlocked.Invoke();
}

void ItemLockerAd::LockState() {
  islock = true;
  Tint(true);
  Show(lockIcon.get(), onlyInShop);
  Show(textCountAd.get(), !onlyInShop);
  Show(ImageAds.get(), !onlyInShop);
}

void ItemLockerAd::UnLockState() {
  Tint(false);
  islock = false;
  Show(textCountAd.get(), false);
  Show(ImageAds.get(), false);
  Show(lockIcon.get(), false);
}

// --- containers --------------------------------------------------------------------

std::vector<BaseItemLocker*> LockedLockers(const std::vector<eng::Ref<BaseItemLocker>>& lockers) {
  std::vector<BaseItemLocker*> out;
  for (const auto& l : lockers)
    if (l && (l->islock || !l->gameObject().activeSelf())) out.push_back(l.get());
  return out;
}

BaseItemLocker* GetLockerWithAvatar(const std::vector<eng::Ref<BaseItemLocker>>& lockers,
                                    const std::shared_ptr<eng::Sprite>& avatar) {
  // Compares the sprite pointers, not the pictures. A null avatar therefore matches the first
  // locker that has no icon.
  for (const auto& l : lockers)
    if (l && l->Avatar() == avatar) return l.get();
  return nullptr;
}

void LockersContainer::Describe(eng::TypeInfo& t) {
  t.field("_lockers", &LockersContainer::_lockers);
  t.field("_lockerAds", &LockersContainer::_lockerAds);
  t.field("OnClicked", &LockersContainer::OnClicked);
}

void LockersContainer::Start() {
  auto forward = [this](BaseItemLocker* l) {
    // Each listener id is kept with a Ref to its locker, because OnDestroy needs both to remove
    // it.
    if (l) subs_.emplace_back(eng::Ref<BaseItemLocker>(l), l->OnClicked.AddListener([this] { OnClicked.Invoke(); }));
  };
  for (auto& l : _lockers) forward(l.get());
  for (auto& l : _lockerAds) forward(l.get());
}

void LockersContainer::OnDestroy() {
  // A locker may be destroyed before the container; its Ref is then null and there is nothing left
  // to remove. The others must be released, as their listeners capture this container.
  for (auto& [l, id] : subs_)
    if (l) l->OnClicked.RemoveListener(id);
  subs_.clear();
}

void CheckItemLockers(const std::vector<eng::Object*>& roots, const std::string& file,
                      std::vector<std::string>& errors) {
  std::vector<BaseItemLocker*> lockers;
  // Collects enabled lockers from the whole tree. Only the component's own switch counts, so
  // lockers on hidden objects are checked too.
  std::function<void(eng::Object&)> walk = [&](eng::Object& o) {
    std::vector<BaseItemLocker*> found;
    o.GetComponents(found);
    for (auto* l : found)
      if (l->enabled()) lockers.push_back(l);
    for (auto* child : o.transform().children()) walk(child->gameObject());
  };
  for (auto* r : roots) walk(*r);
  // Content without lockers does not need the table, so its absence is no error there.
  if (lockers.empty()) return;

  const std::string tableFile = "unlocks.json";
  eng::Json table;
  std::string err;
  if (!eng::content_detail::ReadJsonFile(eng::content::Root() + "/" + tableFile, table, err) || !table.is_object() ||
      !table.contains("items") || !table["items"].is_number_integer()) {
    errors.push_back(file + ": item lockers need " + tableFile + " with an integer \"items\" (the saved list's size)");
    return;
  }
  const long size = table["items"].get<long>();
  // An advert locker accepts any reward carrying its index as name. A level pack with the id "7"
  // would thus also count adverts for locker 7, so the two sets of names must not overlap.
  std::set<std::string> packs;
  if (table.contains("levelPackIds") && table["levelPackIds"].is_array())
    for (const auto& id : table["levelPackIds"])
      if (id.is_string()) packs.insert(id.get<std::string>());

  auto where = [&](BaseItemLocker* l) {
    std::string path = l->gameObject().name;
    // Builds the path upwards and leaves out the topmost ancestor: Knife under Bar under a topmost
    // Canvas is reported as "Bar/Knife".
    for (eng::Transform* t = l->transform().parent(); t && t->parent(); t = t->parent()) path = t->gameObject().name + "/" + path;
    return file + ": " + path + " (" + l->Type().name + ").indexItem: ";
  };
  // Remembers the first locker for each valid index, and later ones with the same index are
  // reported against it. Out-of-range indices are reported once and not entered here.
  std::map<int, BaseItemLocker*> seen;
  for (auto* l : lockers) {
    if (l->indexItem < 0 || l->indexItem >= size)
      errors.push_back(where(l) + std::to_string(l->indexItem) + " is outside the \"items\" list (0 to " +
                       std::to_string(size - 1) + ", " + tableFile + ")");
    else if (auto [it, fresh] = seen.emplace(l->indexItem, l); !fresh)
      errors.push_back(where(l) + std::to_string(l->indexItem) + " is used by " + it->second->gameObject().name +
                       " too");
    if (l->PaidWithAdverts() && packs.count(std::to_string(l->indexItem)))
      errors.push_back(where(l) + "the advert reward \"" + std::to_string(l->indexItem) +
                       "\" is also a level pack's id (" + tableFile + ")");
  }
}

void CharacterLockersContainer::Describe(eng::TypeInfo& t) { t.field("_lockers", &CharacterLockersContainer::_lockers); }

}  // namespace game
