#pragma once
// Pack offers: one store product that bundles others, sold for a limited
// time. The countdown starts the first time the offer opens and runs across
// restarts (its start is kept in the preferences); the length in hours comes
// from the remote configuration.
//
//   OfferOpener (when to open, what to buy)
//     ├─ OfferItem _ultimate (data, banner, panel, saved state)
//     ├─ OfferScreen _offerScreen (the full-screen offer, a BaseScreen)
//     └─ OfferBuyApplier (grants the pack's contents once the store says so)
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/core/bus.hpp"
#include "engine/core/event.hpp"
#include "engine/core/object.hpp"
#include "engine/core/routine.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/widgets.hpp"
#include "game/menus/screens.hpp"

namespace game {

class Tutorial;

// "{hours:D2}:{minutes:D2}:{seconds:D2}"; hours may exceed 99. A negative
// or non-finite count reads as 0 so a countdown never shows "-1:-59:-59".
struct IntegerExtensions {
  static std::string ConvertSecondsToTime(double totalSeconds);
};

// An English and a Russian text; Get() picks by the interface language.
struct TranslatedWord {
  std::string _russian;
  std::string _english;
  static void Describe(eng::TypeInfo& t);
  std::string Get() const;
};

struct OfferData {
  std::string _productId;
  std::string _remoteTimeId;
  std::vector<std::string> _idOldPrice;
  static void Describe(eng::TypeInfo& t);
};

// The integer part of a store price text: cut at the first ",", then at the
// first ".", then its decimal digits read as a number. No digits give 0;
// more than an int holds saturates (both logged).
int PriceIntegerPart(const std::string& priceText);

class MiniOfferView : public eng::Behaviour {
  RB_COMPONENT(MiniOfferView, eng::Behaviour)
 public:
  eng::Ref<eng::Text> _timer;
  eng::Ref<eng::Button> _button;
  eng::VoidEvent OnClicked;

  static void Describe(eng::TypeInfo& t);
  void OnEnable() override;
  void OnDisable() override;
  void UpdateRemainTime(double seconds);
  void UpdateRemainTimeF(float seconds) { UpdateRemainTime(seconds); }  // bindable form

 protected:
  int clickSub_ = -1;
};

class FullOfferView : public MiniOfferView {
  RB_COMPONENT(FullOfferView, MiniOfferView)
 public:
  eng::Ref<eng::Text> _priceView;
  eng::Ref<eng::Text> _oldPriceView;
  eng::Ref<eng::Button> _buy;
  eng::VoidEvent OnBuyClicked;

  static void Describe(eng::TypeInfo& t);
  void OnEnable() override;
  void OnDisable() override;
  void UpdatePrice(const std::string& text);
  void UpdateOldPrice(const std::string& text);

 private:
  int buySub_ = -1;
};

class OfferScreen : public BaseScreen {
  RB_COMPONENT(OfferScreen, BaseScreen)
 public:
  eng::Ref<eng::Button> _buy;
  eng::Ref<eng::Text> _oldPrice, _realPrice, _time, _titleView;
  eng::Ref<eng::Image> _logoView, _infoView;
  eng::VoidEvent OnBuyClicked;

  static void Describe(eng::TypeInfo& t);
  void Awake() override;
  void OnDestroy() override;
  void UpdateTitle(const std::string& text);
  void UpdateLogo(std::shared_ptr<eng::Sprite> logo);
  void UpdateInfo(std::shared_ptr<eng::Sprite> info);
  void UpdateOldPrice(const std::string& text);
  void UpdateRealPrice(const std::string& text);
  void UpdateRemainTimeInSeconds(double seconds);
  void UpdateRemainTimeInSecondsF(float seconds) { UpdateRemainTimeInSeconds(seconds); }
  std::string TimeText() const { return _time ? _time->text : ""; }

 private:
  int buySub_ = -1;
};

struct OfferPictures {
  std::shared_ptr<eng::Sprite> _logoCharacter;
  std::shared_ptr<eng::Sprite> _info;
  static void Describe(eng::TypeInfo& t);
};

class OfferItem : public eng::Behaviour {
  RB_COMPONENT(OfferItem, eng::Behaviour)
 public:
  OfferData _data;
  eng::Ref<MiniOfferView> _miniOfferView;
  eng::Ref<FullOfferView> _fullOfferView;
  OfferPictures _view;
  TranslatedWord _title;
  std::map<std::string, std::string> _priceIdReplacements{{"gallowby", "god_character"}};

  static void Describe(eng::TypeInfo& t);

  const std::string& ProductId() const { return _data._productId; }
  bool WasOpenOnStart() const;
  void SetWasOpenOnStart(bool v);
  bool IsBought() const;
  void SetIsBought(bool v);
  bool TimerCompleted() const;
  void SetTimerCompleted(bool v);
  // The saved start in clock ticks; nothing saved, an unreadable value or a
  // start later than now (the clock was set back) all read as now.
  int64_t StartTime() const;
  void SetStartTime(int64_t ticks);
  int AvailableTimeHours() const;
  int64_t EndTime() const;
  // Seconds left, kept within 0..the offer's length.
  double RemainTime() const;
  std::string RealPrice() const;
  int OldPriceSum() const;
  std::string OldPriceCurrency() const;
  std::string OldPrice() const;

  void OpenEventsView();
  void CloseEventsView();
  void UpdateMiniOffersTime(double seconds);
  void UpdateMiniOffersTimeF(float seconds) { UpdateMiniOffersTime(seconds); }
};

class OfferBuyApplier : public eng::Behaviour {
  RB_COMPONENT(OfferBuyApplier, eng::Behaviour)
 public:
  std::vector<OfferData> _offers;
  eng::VoidEvent _success;
  eng::Event<std::string> SuccessBought;  // the bought offer's product id

  static void Describe(eng::TypeInfo& t);
  void OnEnable() override;
  void OnDisable() override;
  // True when the product was one of the offers (its contents were granted).
  bool OnSuccessBuy(const std::string& productId);
  void OnSuccessBuyF(const std::string& productId) { OnSuccessBuy(productId); }

 private:
  eng::Subscription sub_;
};

class OfferOpener : public eng::Behaviour {
  RB_COMPONENT(OfferOpener, eng::Behaviour)
 public:
  eng::Ref<OfferItem> _ultimate;
  eng::Ref<OfferScreen> _offerScreen;
  eng::Ref<OfferBuyApplier> _offerBuyApplier;
  eng::Ref<Tutorial> _tutorial;
  eng::Ref<OfferItem> _lastOpened;
  float tutorialDelay = 2.0f;  // real seconds after the tutorial ends

  static void Describe(eng::TypeInfo& t);
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  void TryOpenStarterBanner();
  void OpenFirstTime(OfferItem* offer);
  void Open(OfferItem* offer);
  void Buy(OfferItem* offer);
  void UltimateFullBuyClicked() { Buy(_ultimate.get()); }
  void OfferScreenOnOnBuyClicked() { Buy(_lastOpened.get()); }

 private:
  eng::Routine ScreenCountdown(eng::Ref<OfferItem> offer);
  eng::Routine BannerCountdown(eng::Ref<OfferItem> offer);
  eng::Routine OpenAfterTutorial();
  void OnBought(const std::string& productId);
  int configSub_ = -1, screenBuySub_ = -1, boughtSub_ = -1, panelBuySub_ = -1, tutorialSub_ = -1;
};

}  // namespace game
