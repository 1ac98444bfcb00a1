/*
 * Counts game time down to the next interstitial, pays stars just before it, and lets a reward
 * lengthen the wait. AdTimer takes its interval from the scene or, once Ad has applied a usable
 * one, from the remote configuration. In the last three seconds Update starts the Countdown
 * routine, which gives the stars and asks Ad for the advert. AdTimeAdd raises the saved
 * "adTimeAdd" seconds, which ResetTime reads back.
 */
#include "game/services/ad_timer.hpp"

#include <cmath>
#include <cstdint>

#include "engine/camera/camera.hpp"
#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "game/catalogue/capabilities.hpp"
#include "game/persistence/save_and_load.hpp"
#include "game/services/ad.hpp"

namespace game {

float AdTimer::time = 0;

namespace {
std::string Format(const std::string& fmt, int n) {
  std::string s = fmt;
  auto at = s.find("{0}");
  if (at != std::string::npos) s.replace(at, 3, std::to_string(n));
  return s;
}
}  // namespace

void AdTimer::Describe(eng::TypeInfo& t) {
  t.field("_countdownWindow", &AdTimer::_countdownWindow);
  t.field("_countdownText", &AdTimer::_countdownText);
  t.field("_countdownFormat", &AdTimer::_countdownFormat);
  t.field("minStars", &AdTimer::minStars);
  t.field("sTime", &AdTimer::sTime);
  t.method("ResetTime", &AdTimer::ResetTime);
  t.method("ConfigTime", &AdTimer::ConfigTime);
}

void AdTimer::Start() {
  ResetTime();
  Ad::Ensure();
  // The configuration is announced once, so a timer started after that must take it now; an
  // earlier one waits for the event.
  if (Ad::configAlredyInitialized) ConfigTime();
  else configSub_ = Ad::configInitialized.AddListener([this] { ConfigTime(); });
}

void AdTimer::OnEnable() {
  rewardedSub_ = Ad::rewarded.AddListener([this](const std::string& id) { Rewarded(id); });
}

void AdTimer::OnDisable() { Ad::rewarded.RemoveListener(rewardedSub_); }

// Held until destruction, unlike the reward listener, so a timer that is disabled when the
// configuration arrives still takes it.
void AdTimer::OnDestroy() { Ad::configInitialized.RemoveListener(configSub_); }

void AdTimer::ResetTime() {
  time = sTime + static_cast<float>(SaveAndLoad::Get<int>("adTimeAdd", 0));
  eng::Log::Info("Interstisial was reseted!");
}

void AdTimer::ConfigTime() {
  // Without a usable remote interval the scene's own interval stays.
  if (Ad::interstitialTimeFromRemote) sTime = static_cast<float>(std::trunc(Ad::interstitialTime));
  ResetTime();
}

// The id is ignored: whatever the reward, by ticket or advert, the wait starts over.
void AdTimer::Rewarded(const std::string&) { ResetTime(); }

void AdTimer::Update() {
  if (fade_ >= 0 && _countdownText) {
    fade_ += world().time.deltaTime;
    // A full fade would take 2 seconds, but Countdown sets fade_ back to 0 with each number, so
    // the text gets down to about half before the next.
    _countdownText->SetAlpha(std::max(0.0f, 1 - fade_ / 2));
  }
  // Pacing waits for the tutorial too, once there is one.
  if (Ad::Disabled()) return;
  // With no advert ready, a clock coming from above stops at about 10, short of the countdown.
  if (Ad::InterstitialReady() || time > 10) time -= world().time.deltaTime;
  // _countdownActive keeps later frames inside the same three seconds from starting a second
  // routine.
  if (time > 0 && time <= 3 && !_countdownActive) StartCoroutine(Countdown());
}

eng::Routine AdTimer::Countdown() {
  _countdownActive = true;
  if (_countdownWindow) _countdownWindow->SetActive(true);
  for (int n = 3; n >= 1; --n) {
    if (_countdownText) {
      _countdownText->SetText(Format(_countdownFormat, n));
      _countdownText->SetColor(eng::Color::White());
      fade_ = 0;
    }
    co_await eng::WaitSeconds{1};
  }
  fade_ = -1;
  if (_countdownWindow) _countdownWindow->SetActive(false);
  _countdownActive = false;
  // Paid where the player looks, with the usual "+N".
  if (auto* giver = world().FindFirst<IStarGiver>()) {
    eng::Vec2 at = transform().position().xy();
    if (auto* cam = eng::Camera::main()) at = cam->transform().position().xy();
    giver->Give(minStars, at, 0);
  }
  Ad::ShowInterstitial();
  time = sTime;
}

RB_TYPE(AdTimer)

// --- AdTimeAdd --------------------------------------------------------------------

void AdTimeAdd::Describe(eng::TypeInfo& t) {
  t.field("timeToAdd", &AdTimeAdd::timeToAdd);
  t.field("button", &AdTimeAdd::button);
  t.field("addTimeEvent", &AdTimeAdd::addTimeEvent);
  t.method("ShowReward", &AdTimeAdd::ShowReward);
  t.method("AddTime", &AdTimeAdd::AddTime);
}

void AdTimeAdd::Start() {
  rewardedSub_ = Ad::rewarded.AddListener([this](const std::string& id) { Rewarded(id); });
}

void AdTimeAdd::OnDestroy() { Ad::rewarded.RemoveListener(rewardedSub_); }

void AdTimeAdd::Update() {
  bool ready = Ad::RewardedReady();
  if (button && button->activeSelf() != ready) button->SetActive(ready);
}

void AdTimeAdd::ShowReward() { Ad::ShowReward("AddTime"); }

void AdTimeAdd::Rewarded(const std::string& id) {
  if (id == "AddTime") AddTime();
}

void AdTimeAdd::AddTime() {
  Ad::SetEvent("AddTime");
  int now = SaveAndLoad::Get<int>("adTimeAdd", 0);
  // Compared by subtraction so that the sum cannot overflow, for a timeToAdd of 0 or more. With 10
  // to add, 20 becomes 30, and 2147483640 becomes INT32_MAX.
  SaveAndLoad::Set("adTimeAdd", now > INT32_MAX - timeToAdd ? INT32_MAX : now + timeToAdd);
  SaveAndLoad::Save();
  // Must follow Set, since ResetTime reads the key: 30 saved and an sTime of 45 restart the clock
  // at 75.
  if (auto* timer = world().FindFirst<AdTimer>()) timer->ResetTime();
  addTimeEvent.Invoke();
}

RB_TYPE(AdTimeAdd)

}  // namespace game
