#pragma once
// The locks of the item bar's buttons: a stars lock, an advert lock, the
// 60-second try-out that the roulette and the lucky button give, and the
// containers other screens read sets of lockers through.
//
// A locker sits on the same object as its ItemButton. A permanent unlock is
// one flag in the saved "items" list at the locker's `indexItem`; the advert
// lock also keeps the adverts watched so far under "AdsWatchCount_<index>".
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/bus.hpp"
#include "engine/core/event.hpp"
#include "engine/core/object.hpp"
#include "engine/core/routine.hpp"
#include "engine/render/sprite.hpp"
#include "game/catalogue/capabilities.hpp"

namespace eng {
class Image;
class Text;
class Animator;
}  // namespace eng

namespace game {

class ItemButton;

class BaseItemLocker : public eng::Behaviour, public IItemLocker {
  RB_COMPONENT(BaseItemLocker, eng::Behaviour)
 public:
  bool canBeInShop = true;
  bool islock = true;
  eng::Ref<eng::Text> timerText;
  eng::Ref<eng::Object> timerPanel;
  static constexpr int secondsUnlock = 60;
  bool _activeBeforeUnlock = false;
  int indexItem = 0;  // the flag of this item in the saved "items" list

  static void Describe(eng::TypeInfo& t);

  virtual std::shared_ptr<eng::Sprite> Avatar() const;
  virtual void Unlock() = 0;
  virtual void LockState() = 0;
  virtual void UnLockState() = 0;
  // What a tap on the locked button does (sell itself, or ask for the shop).
  void Click() override = 0;
  bool IsLocked() const override { return islock; }

  game::ItemButton* ItemButton() const;
  // The name of the button's item template ("" without one).
  std::string Title() const;
  // The `ItemName` of the button's item template, else its title.
  std::string ItemNameOfPrefab() const;

  // Open for `secondsUnlock` seconds, then locked again; the countdown runs
  // on a host that stays active while this button is hidden.
  void TemporaryUnlock();
  bool TemporarilyUnlocked() const { return temporary_; }

  // The saved permanent flag of `indexItem`. An index the list does not
  // reach reads as locked; a negative one (a content error) too.
  bool SavedUnlocked() const;
  // Sets the flag and saves; the list grows with zeros to reach the index.
  // A negative index is refused with a warning.
  void SaveUnlocked() const;

  // Raised by a tap on a locked shop-only item, and after a permanent unlock.
  eng::VoidEvent OnClicked;
  eng::VoidEvent OnUnlocked;

  // The purchase id that unlocks this item: the lower-cased title, spaces
  // as "_", then "_character" ("Pro" answers to "pro_character").
  static std::string PurchaseId(const std::string& title);
  void Iaps(const std::string& boughtId);

  void OnDestroy() override;

 protected:
  void ListenForPurchases();
  // The button's own background and its item picture, grey while locked.
  void Tint(bool locked);
  static void Show(eng::Component* widget, bool on);
  static void Show(eng::Object* widget, bool on);

 private:
  eng::Routine Timing(std::function<void()> completed);
  eng::Subscription purchaseSub_;
  bool temporary_ = false;
};

// Unlocked for stars; its price may come from the remote configuration.
class ItemLocker : public BaseItemLocker {
  RB_COMPONENT(ItemLocker, BaseItemLocker)
 public:
  std::string remoteConfigPriceId;
  bool onlyInShop = false;
  int costUnlock = 0;
  eng::Ref<eng::Image> ImageStar;
  eng::Ref<eng::Image> lockIcon;
  eng::Ref<eng::Text> textCost;

  static void Describe(eng::TypeInfo& t);
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  void Click() override;
  // Buys the item when the balance covers a price above 0.
  void TryUnlock();
  // The permanent unlock. It charges nothing: only TryUnlock, where the
  // player pays with stars, takes the price.
  void Unlock() override;
  void LockState() override;
  void UnLockState() override;
  void ConfigInitialized();

 private:
  void ShowPrice();
  int configSub_ = 0;
};

// Unlocked after a number of rewarded adverts watched for it; the advert's
// reward name is `indexItem` in decimal.
class ItemLockerAd : public BaseItemLocker {
  RB_COMPONENT(ItemLockerAd, BaseItemLocker)
 public:
  bool onlyInShop = false;
  int countAdForUnlock = 3;
  eng::Ref<eng::Animator> adNotAvailablePanel;
  eng::Ref<eng::Image> ImageAds;
  eng::Ref<eng::Image> lockIcon;
  eng::Ref<eng::Text> textCountAd;
  int adsWatchCount = 0;

  static void Describe(eng::TypeInfo& t);
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;

  bool PaidWithAdverts() const override { return true; }
  void Click() override;
  void TryUnlock();
  void ShowAd();
  void WatchRewardedAds(const std::string& idOrTag);
  void Unlock() override;
  void LockState() override;
  void UnLockState() override;
  void ConfigInitialized();
  void UpdateUI();
  // Adverts still to watch, never below 0.
  int Remaining() const;

 private:
  void ShowCount();
  // A count lowered (by the remote configuration) to what was already
  // watched opens the lock.
  void UnlockIfEnoughWatched();
  int rewardSub_ = 0, configSub_ = 0;
};

// Keeps the countdowns of temporary unlocks running: one always-active
// object at the scene's root, made on first need.
class UnlockTimerHost : public eng::Behaviour {
  RB_COMPONENT(UnlockTimerHost, eng::Behaviour)
 public:
  static void Describe(eng::TypeInfo&) {}
  static UnlockTimerHost& Of(eng::World& w);
};

// The lockers that are locked, or whose button is hidden (a hidden button
// counts as locked), in order.
std::vector<BaseItemLocker*> LockedLockers(const std::vector<eng::Ref<BaseItemLocker>>& lockers);
// The first locker whose picture is `avatar`.
BaseItemLocker* GetLockerWithAvatar(const std::vector<eng::Ref<BaseItemLocker>>& lockers,
                                    const std::shared_ptr<eng::Sprite>& avatar);

// The shop's view on the item bar's lockers; forwards their OnClicked.
class LockersContainer : public eng::Behaviour {
  RB_COMPONENT(LockersContainer, eng::Behaviour)
 public:
  std::vector<eng::Ref<ItemLocker>> _lockers;
  std::vector<eng::Ref<ItemLockerAd>> _lockerAds;
  eng::VoidEvent OnClicked;

  static void Describe(eng::TypeInfo& t);
  void Start() override;
  void OnDestroy() override;
  const std::vector<eng::Ref<ItemLocker>>& Lockers() const { return _lockers; }
  const std::vector<eng::Ref<ItemLockerAd>>& LockerAds() const { return _lockerAds; }

 private:
  std::vector<std::pair<eng::Ref<BaseItemLocker>, int>> subs_;
};

// Character and weapon lockers for the shop's tabs and the random unlock.
class CharacterLockersContainer : public eng::Behaviour {
  RB_COMPONENT(CharacterLockersContainer, eng::Behaviour)
 public:
  std::vector<eng::Ref<BaseItemLocker>> _lockers;
  static void Describe(eng::TypeInfo& t);
  const std::vector<eng::Ref<BaseItemLocker>>& Lockers() const { return _lockers; }
  std::vector<BaseItemLocker*> LockedLockers() const { return game::LockedLockers(_lockers); }
  BaseItemLocker* GetLockerWithAvatar(const std::shared_ptr<eng::Sprite>& a) const {
    return game::GetLockerWithAvatar(_lockers, a);
  }
};

class WeaponLockersContainer : public CharacterLockersContainer {
  RB_COMPONENT(WeaponLockersContainer, CharacterLockersContainer)
 public:
  static void Describe(eng::TypeInfo&) {}
};

// The content rule of the lockers, for the validator: in each scene every
// switched-on locker's `indexItem` is unique, at least 0 and below the
// "items" size of content/unlocks.json, and no advert locker's reward name
// equals a level pack's id listed there.
void CheckItemLockers(const std::vector<eng::Object*>& roots, const std::string& file,
                      std::vector<std::string>& errors);

}  // namespace game
