/*
 * Shows the star balance, lets events add to it, and pays out the stars earned by watching an
 * advert. StarsAd asks for the advert and waits for Ad::rewarded; when its own id comes back it
 * raises RewardedAdReward, which starts the shower in RewardedAdAnimation, and then credits
 * StarStorage. MoneyText follows the storage's change event, so the payers never touch the
 * counter. The two static events link panel and animation in both directions without either
 * needing a reference to the other for the payout.
 */
#include "game/economy/money.hpp"

#include <cmath>

#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "game/economy/star_storage.hpp"
#include "game/effects/formatters.hpp"
#include "game/services/ad.hpp"

namespace game {

// --- MoneyText -----------------------------------------------------------------------

void MoneyText::Describe(eng::TypeInfo& t) {
  t.field("animator", &MoneyText::animator);
  t.method("OnMoneyChanged", &MoneyText::OnMoneyChanged);
}

// The current balance is shown by a direct call before subscribing, since the event reports only
// changes. That first call uses up firstTime, so opening a scene does not play the AddStars
// animation.
void MoneyText::Start() {
  _text = GetComponent<eng::Text>();
  auto& s = StarStorage::Instance();
  OnMoneyChanged(s.GetStar());
  sub_ = s.StarsAmountChanged.AddListener([this](int v) { OnMoneyChanged(v); });
}

void MoneyText::OnDestroy() { StarStorage::Instance().StarsAmountChanged.RemoveListener(sub_); }

void MoneyText::OnMoneyChanged(int moneyAmount) {
  if (!firstTime && animator) animator->SetTrigger("AddStars");
  firstTime = false;
  if (_text) _text->SetText(NumbersConvertor::Convert(moneyAmount));
}

RB_TYPE(MoneyText)

// --- SetMoney ---------------------------------------------------------------------------

void SetMoney::Describe(eng::TypeInfo& t) { t.method("AddMoney", &SetMoney::AddMoney); }

void SetMoney::AddMoney(int amount) { StarStorage::Instance().AddStar(amount); }

RB_TYPE(SetMoney)

// --- RewardedAdAnimation -------------------------------------------------------------------

eng::VoidEvent RewardedAdAnimation::RewardForRewardedAd;

void RewardedAdAnimation::Describe(eng::TypeInfo& t) {
  t.field("starPos", &RewardedAdAnimation::starPos);
  t.field("starPrefab", &RewardedAdAnimation::starPrefab);
  t.field("text", &RewardedAdAnimation::text);
  t.field("stars", &RewardedAdAnimation::stars);
  t.field("rewardEvent", &RewardedAdAnimation::rewardEvent);
  t.method("StartAnimationRewardedAd", &RewardedAdAnimation::StartAnimationRewardedAd);
  t.method("AddStarsRewardedAd", &RewardedAdAnimation::AddStarsRewardedAd);
  t.method("SetText", &RewardedAdAnimation::SetText);
}

void RewardedAdAnimation::OnEnable() {
  sub_ = StarsAd::RewardedAdReward.AddListener([this] { StartAnimationRewardedAd(); });
}

void RewardedAdAnimation::OnDisable() { StarsAd::RewardedAdReward.RemoveListener(sub_); }

void RewardedAdAnimation::StartAnimationRewardedAd() {
  rewardEvent.Invoke();
  StartCoroutine(Shower());
}

eng::Routine RewardedAdAnimation::Shower() {
  for (int i = 0; i < stars; ++i) {
    co_await eng::WaitSeconds{0.05f};
    if (!starPrefab) co_return;
    eng::Object* o = eng::Instantiate(*starPrefab, &transform());
    if (o && starPos) o->transform().SetPosition(starPos->position());
  }
}

void RewardedAdAnimation::AddStarsRewardedAd() { RewardForRewardedAd.Invoke(); }

void RewardedAdAnimation::SetText(int num) {
  if (text) text->SetText("+" + NumbersConvertor::Convert(num));
}

RB_TYPE(RewardedAdAnimation)

// --- StarsAd -----------------------------------------------------------------------------------

eng::VoidEvent StarsAd::RewardedAdReward;

void StarsAd::Describe(eng::TypeInfo& t) {
  t.field("StarsForAdPanel", &StarsAd::StarsForAdPanel);
  t.field("minStars", &StarsAd::minStars);
  t.field("idOrTag", &StarsAd::idOrTag);
  t.field("rewardedAdAnimation", &StarsAd::rewardedAdAnimation);
  t.field("canActive", &StarsAd::canActive);
  t.method("ShowAd", &StarsAd::ShowAd);
  t.method("AddStars", &StarsAd::AddStars);
  t.method("SetCanActive", &StarsAd::SetCanActive);
}

void StarsAd::Start() {
  canActive = true;
  Ad::Ensure();
  // A scene loaded after the configuration arrived would otherwise keep the built-in label.
  if (Ad::configAlredyInitialized) ConfigInitialized();
  // Subscribed in Start and removed in OnDestroy, not with the reward listeners, so the label
  // still follows the configuration while this component is disabled.
  configSub_ = Ad::configInitialized.AddListener([this] { ConfigInitialized(); });
}

void StarsAd::OnEnable() {
  rewardSub_ = Ad::rewarded.AddListener([this](const std::string& id) { StartAnimation(id); });
  extraSub_ = RewardedAdAnimation::RewardForRewardedAd.AddListener([this] { AddStars(); });
}

void StarsAd::OnDisable() {
  Ad::rewarded.RemoveListener(rewardSub_);
  RewardedAdAnimation::RewardForRewardedAd.RemoveListener(extraSub_);
}

void StarsAd::OnDestroy() { Ad::configInitialized.RemoveListener(configSub_); }

// Advert readiness is polled each frame, and the panel is switched only when the result differs
// from its present state.
void StarsAd::Update() {
  bool show = canActive && Ad::RewardedReady();
  if (StarsForAdPanel && StarsForAdPanel->activeSelf() != show) StarsForAdPanel->SetActive(show);
}

void StarsAd::ShowAd() { Ad::ShowReward(idOrTag); }

// Ad::rewarded also reports rewards meant for others, such as the advert lockers, so any id but
// this panel's is ignored.
void StarsAd::StartAnimation(const std::string& id) {
  if (id != idOrTag) return;
  RewardedAdReward.Invoke();
  AddStars();
  Ad::SetEvent("Stars Rewarded");
}

void StarsAd::AddStars() { StarStorage::Instance().AddStar(minStars); }

void StarsAd::ConfigInitialized() {
  // Only the advertised label follows the console; a key it lacks leaves the
  // label the panel was made with rather than an advert for "+0".
  auto v = Ad::RemoteNumber("rewardStars");
  // The clamp keeps a huge number inside the range of int, where the cast would otherwise be
  // undefined: 5e9 becomes 2000000000. Fractions are cut, so 2500.9 gives 2500, while 0.4 gives 0
  // and leaves the label alone, as a negative number does.
  int n = v ? static_cast<int>(std::trunc(std::clamp(*v, -2e9, 2e9))) : 0;
  eng::Log::Info("Got stars from rewards: " + std::to_string(n));
  if (n > 0 && rewardedAdAnimation) rewardedAdAnimation->SetText(n);
}

RB_TYPE(StarsAd)

}  // namespace game
