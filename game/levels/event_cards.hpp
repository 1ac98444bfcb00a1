#pragma once
// The level-pack cards of the sandbox's events menu.
//
// A card starts locked behind a 24-hour countdown (buy only), then asks for
// a number of rewarded adverts, then opens its pack's next level; a finished
// pack shows its mark and offers its reward item in the shop. Everything a
// card knows lives in the preferences under its saveId and is written at
// once. LimitedEventContent is a card that shows only inside a yearly window.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/bus.hpp"
#include "engine/core/event.hpp"
#include "engine/core/object.hpp"
#include "engine/core/ref.hpp"
#include "engine/render/sprite.hpp"

namespace eng {
class Animator;
class Image;
class Text;
class LayoutElement;
}  // namespace eng

namespace game {

class CreateSound;
class EventsManager;
struct LevelPack;

// The enlarged view of a card, with the buy button.
class EventContentFull : public eng::Behaviour {
  RB_COMPONENT(EventContentFull, eng::Behaviour)
 public:
  eng::Ref<eng::Text> timerFullText;
  eng::Ref<eng::Image> icon;
  std::shared_ptr<eng::Sprite> defaultSprite;
  std::shared_ptr<eng::Sprite> adsSprite;
  eng::Ref<eng::Object> redArrow;
  eng::Ref<eng::Object> unlockNowButton;
  eng::VoidEvent unlockNow;
  eng::VoidEvent buttonClick;
  eng::Ref<eng::Object> completeTextObject;
  eng::Ref<eng::Object> content;
  eng::Ref<eng::LayoutElement> layoutElement;
  std::string unlockNowName = "RaverazudoBought";

  static void Describe(eng::TypeInfo& t);
  void OnEnable() override;
  void OnDisable() override;
  void UnlockNowButtonClick();
  void UnlockNow(std::string id);
  void ButtonClick();

 private:
  eng::Subscription purchaseSub_;
};

// What both card kinds share: the settings, the countdown, the advert
// unlock and the tap. EventContent and LimitedEventContent differ in their
// reward items (one or a list) and in the seasonal window.
class PackCard : public eng::Behaviour {
  RB_COMPONENT(PackCard, eng::Behaviour)
 public:
  float totalTimeInHours = 24;
  eng::Ref<EventContentFull> fullEventButton;
  bool comingSoon = false;
  int saveId = 0;
  eng::Ref<eng::Animator> adNotAvailablePanel;
  std::string eventName = "Raverazudo";
  eng::Ref<eng::Text> timerText;
  eng::Ref<eng::Image> icon;
  eng::Ref<CreateSound> unlockSound;  // played when the pack becomes unlocked

  // Run-time state.
  float timer = 0;
  int64_t startTime = 0;  // clock ticks (engine/services/calendar.hpp)
  bool isTimerFinished = false;
  int adsCount = 3;
  int adsCountComplete = 0;
  bool buttonBuy = false;
  eng::Ref<EventsManager> eventsManager;
  float totalTimeInSeconds = 0;

  static void Describe(eng::TypeInfo& t);
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

  virtual void ButtonClick();
  void WatchRewardedAds(std::string id);
  void ConfigTime();
  void LockEvent();
  void UnlockEvent();
  virtual void UnlockNow();
  void UnlockNowWithoutOpenCharacter();
  void UpdateItemUnlock();
  void TimerFinished();

  // The card's pack (by eventName); null for an unknown name.
  const LevelPack* Pack() const;
  // The countdown is running (taps do nothing).
  bool Counting() const { return counting_; }
  // The pack is finished: every level completed.
  bool Finished() const;
  std::string CheckPlacement() const override;

 protected:
  virtual std::vector<eng::Object*> ShopItems() const = 0;
  // Steps 2 to 6 of the start: counters, advert count, countdown.
  void StartCard();
  void StepCountdown();
  void OpenPack();
  void ShowCompletion();
  std::string Id() const { return std::to_string(saveId); }
  bool counting_ = false;
  bool cardStarted_ = false;

 private:
  int rewardSub_ = 0, configSub_ = 0;
};

class EventContent : public PackCard {
  RB_COMPONENT(EventContent, PackCard)
 public:
  eng::Ref<eng::Object> shopItem;  // the pack's reward item, with its locker

  static void Describe(eng::TypeInfo& t);
  void Start() override;

 protected:
  std::vector<eng::Object*> ShopItems() const override;
};

// A card shown only between two calendar days of each year.
class LimitedEventContent : public PackCard {
  RB_COMPONENT(LimitedEventContent, PackCard)
 public:
  std::vector<eng::Ref<eng::Object>> shopItem;  // the pack's reward items
  eng::Ref<eng::LayoutElement> layoutElement;
  eng::Ref<eng::Object> content;
  int startEventDay = 1, startEventMonth = 1, endEventDay = 1, endEventMonth = 1;

  int64_t startEventDate = 0, endEventDate = 0;  // clock ticks of this year's window
  bool dateInitialized = false;
  bool eventActive = false;

  static void Describe(eng::TypeInfo& t);
  void Start() override;
  void Update() override;
  void UpdateInfo();
  void ButtonClick() override;
  void UnlockNow() override;
  void UnlockNowWithoutCharacter();

 protected:
  std::vector<eng::Object*> ShopItems() const override;

 private:
  void Show(bool on);
  bool badDateLogged_ = false;
};

// The events menu: a screen of one card per pack. Packs whose scenes are
// not in the build are left out, and with none left it says so.
class EventsMenu : public eng::Behaviour {
  RB_COMPONENT(EventsMenu, eng::Behaviour)
 public:
  eng::Ref<eng::Object> screen;     // the panel that opens and closes
  eng::Ref<eng::Object> emptyText;  // shown when no card is available
  eng::Ref<eng::Transform> cards;   // the cards' parent

  static void Describe(eng::TypeInfo& t);
  void Start() override;
  void Open();
  void Close();
  void Toggle();
  // Cards whose pack can be played in this build.
  int AvailableCards() const;
  void Refresh();
};

// Every level scene of the pack is in the build order.
bool PackInBuild(const LevelPack& pack);
// "01:00:00" for 3600 seconds (negative counts as 0).
std::string CountdownText(float seconds);

}  // namespace game
