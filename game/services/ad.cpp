/*
 * Runs the game's adverts: rewarded ones that pay out under an id, interstitials, the pause while
 * one is on screen, and the numbers that remote config can tune. Most entry points go through
 * Ensure, whose first call hooks the mediation callbacks and starts the config fetch. From then on
 * control comes back through those callbacks, which pause or resume the game, raise the class-wide
 * events and publish to the current world's bus. State is static, so it outlives a world and is
 * shared by all callers.
 */
#include "game/services/ad.hpp"

#include <cmath>
#include <sstream>

#include "engine/audio/audio.hpp"
#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "game/catalogue/events.hpp"
#include "game/persistence/save_and_load.hpp"
#include "game/services/store.hpp"
#include "game/services/tickets.hpp"

namespace game {

eng::Event<std::string> Ad::rewarded;
eng::VoidEvent Ad::RewardedLoaded;
eng::VoidEvent Ad::AnyRewardedReallyCompleted;
eng::VoidEvent Ad::configInitialized;
eng::VoidEvent Ad::OnAdDisabled;
std::string Ad::rewardName;
// Null until the first Ensure, so code that uses it must call Ensure first.
MediationService* Ad::manager = nullptr;
bool Ad::app = false;
bool Ad::configAlredyInitialized = false;
double Ad::interstitialTime = 60;
double Ad::rewardsToUnlockEvent = 2;
double Ad::rewardsToUnlockCharacter = 0;
bool Ad::interstitialTimeFromRemote = false;

namespace {

bool& Started() {
  static bool s = false;
  return s;
}

// Remembers what the advert changed, so that closing it undoes just that.
struct PauseState {
  bool held = false;
  eng::TimeClaim claim;  // the advert's own pause: the player's or a screen's stay as they are
  bool audioPaused = false;
};
PauseState& Pause() {
  static PauseState p;
  return p;
}

// Without a current world the event is dropped.
template <class E>
void Publish(const E& e) {
  if (auto* w = eng::World::CurrentOrNull()) w->bus().Publish(e);
}

void ClearEvent(eng::VoidEvent& e) {
  e.RemoveAllListeners();
  e.persistent.clear();
}

std::string Number(double v) {
  std::ostringstream s;
  s << v;
  return s.str();
}

}  // namespace

// The ticker is ensured on every call, ahead of the early return, because the current world may
// have changed since the setup. The flag is set before the setup runs, so a nested call, such as
// the one SetEvent makes, returns early instead of starting again.
void Ad::Ensure() {
  if (auto* w = eng::World::CurrentOrNull()) ServicesTicker::Ensure(*w);
  if (Started()) return;
  Started() = true;
  configAlredyInitialized = false;
  interstitialTime = 60;
  rewardsToUnlockEvent = 2;
  eng::Log::Info("Ad loading");
  manager = &MediationService::Instance();
  manager->Load(AdvertKind::Interstitial);
  manager->Load(AdvertKind::Rewarded);

  auto& cb = manager->callbacks;
  cb.interstitialOpening = [] {
    PauseForAdvert(true);
    Publish(AdvertOpened{false, ""});
  };
  cb.interstitialClosed = [] {
    SetEvent("Interstitial");
    PauseForAdvert(false);
    manager->Load(AdvertKind::Interstitial);
    Publish(AdvertClosed{false, false, ""});
  };
  cb.rewardedLoaded = [] { RewardedLoaded.Invoke(); };
  cb.rewardedOpening = [] {
    PauseForAdvert(true);
    Publish(AdvertOpened{true, rewardName});
  };
  cb.rewardedCompleted = [] {
    // Copied: a listener may ask for the next reward.
    std::string id = rewardName;
    rewarded.Invoke(id);
    Publish(RewardPaid{id});
    AnyRewardedReallyCompleted.Invoke();
  };
  // Payment belongs to rewardedCompleted; here `completed` is only passed on to the bus.
  cb.rewardedClosed = [](bool completed) {
    manager->Load(AdvertKind::Rewarded);
    PauseForAdvert(false);
    Publish(AdvertClosed{true, completed, rewardName});
  };
  StartRemoteConfig();
}

// Three steps, each started by the callback of the one before: dependencies, fetch, activation.
// Only a successful fetch status leads to ApplyConfig; every other outcome leaves the current
// numbers in place and configInitialized unraised.
void Ad::StartRemoteConfig() {
  RemoteConfigService::Instance().CheckDependencies([](bool available, const std::string& status) {
    if (!available) {
      eng::Log::Error("Could not resolve all remote services dependencies: " + status);
      return;
    }
    app = true;
    eng::Log::Info("Fetching data...");
    RemoteConfigService::Instance().Fetch([](bool cancelled, bool faulted) {
      auto& rc = RemoteConfigService::Instance();
      if (cancelled) eng::Log::Info("Fetch canceled.");
      else if (faulted) eng::Log::Info("Fetch encountered an error.");
      else eng::Log::Info("Fetch completed successfully!");
      using L = RemoteConfigService::LastFetch;
      switch (rc.lastFetchStatus()) {
        case L::Success:
          rc.Activate([] {
            eng::Log::Info("Remote data loaded and ready (last fetch time " +
                           Number(RemoteConfigService::Instance().lastFetchTime()) + ").");
            ApplyConfig();
          });
          break;
        case L::FailureThrottled:
          eng::Log::Info("Fetch throttled until " + Number(rc.throttledUntil()));
          break;
        case L::FailureError: eng::Log::Info("Fetch failed for unknown reason"); break;
        case L::Pending: eng::Log::Info("Latest Fetch call still pending."); break;
        case L::FailureOther:
        case L::None: break;
      }
    });
  });
}

// Accepts a number or a string that is a number to its last character: "45" gives 45, while "45s",
// an empty string and "inf" give nothing.
std::optional<double> Ad::RemoteNumber(const std::string& key) {
  auto v = RemoteConfigService::Instance().Value(key);
  if (!v) return std::nullopt;
  if (v->is_number()) {
    double d = v->get<double>();
    return std::isfinite(d) ? std::optional<double>(d) : std::nullopt;
  }
  if (v->is_string()) {
    const std::string s = v->get<std::string>();
    char* end = nullptr;
    double d = std::strtod(s.c_str(), &end);
    if (!s.empty() && end == s.c_str() + s.size() && std::isfinite(d)) return d;
  }
  return std::nullopt;
}

void Ad::ApplyConfig() {
  // A key the service does not hold, or a value that makes no sense (0 or
  // below), keeps the built-in value: a half-filled console must not switch
  // interstitials off or make every advert locker free.
  auto take = [](const char* key, double& field, bool allowZero) {
    auto v = RemoteNumber(key);
    if (v && (*v > 0 || (allowZero && *v == 0))) {
      field = *v;
      return true;
    }
    // A missing key stays quiet; only a value that is present but rejected is logged.
    if (RemoteConfigService::Instance().Value(key)) eng::Log::Warning(std::string("Config: ") + key + " is not usable; keeping " + Number(field));
    return false;
  };
  // For a remote 0 the interval stays as it was and the flag becomes false, while the character
  // count below accepts 0.
  interstitialTimeFromRemote = take("InterstitialAndroid", interstitialTime, false);
  take("RewardsToUnlockEvent", rewardsToUnlockEvent, false);
  take("RewardsToUnlockCharacter", rewardsToUnlockCharacter, true);
  int injectorsPrice = 0;
  // Clamped before the cast because converting a double outside int's range is undefined; 2e9
  // still fits. The fraction is dropped towards zero, so 12.9 becomes 12. The result is only
  // logged.
  if (auto v = RemoteNumber("injectorsPriceStars")) injectorsPrice = static_cast<int>(std::trunc(std::clamp(*v, -2e9, 2e9)));
  eng::Log::Info("Config: ");
  eng::Log::Info("Interstitial Time: " + Number(interstitialTime));
  eng::Log::Info("RewardsToUnlockEvent: " + Number(rewardsToUnlockEvent));
  eng::Log::Info("Character stars price: " + std::to_string(injectorsPrice));
  // Listeners run before the flag is set, so during the first raise they still read it as false.
  configInitialized.Invoke();
  configAlredyInitialized = true;
}

bool Ad::Disabled() { return SaveAndLoad::GetInt(DisableAdsKey, 0) == 1; }

void Ad::SetDisabled(int value) { SaveAndLoad::SetInt(DisableAdsKey, value); }

void Ad::Disable() {
  Ensure();
  if (Disabled()) {
    eng::Log::Error("Ads is already disabled");
    return;
  }
  SetDisabled(1);
  OnAdDisabled.Invoke();
}

void Ad::ShowReward(const std::string& id) {
  Ensure();
  // Checked before the ticket, so an ignored request costs nothing and rewardName keeps the id the
  // running advert will pay.
  if (manager->showing()) {
    eng::Log::Warning("Ad: a reward for \"" + id + "\" was asked while an advert is on screen; ignored");
    return;
  }
  // A ticket pays at once without an advert, so AnyRewardedReallyCompleted is not raised.
  if (Tickets::TryTake(1)) {
    rewarded.Invoke(id);
    Publish(RewardPaid{id});
    return;
  }
  SetEvent("Reward");
  // Set before Show because the opening and completed callbacks read it.
  rewardName = id;
  manager->Show(AdvertKind::Rewarded);
}

void Ad::ShowInterstitial() {
  Ensure();
  manager->Show(AdvertKind::Interstitial);
}

bool Ad::RewardedReady() {
  Ensure();
  return manager->Ready(AdvertKind::Rewarded);
}

bool Ad::InterstitialReady() {
  Ensure();
  return manager->Ready(AdvertKind::Interstitial);
}

void Ad::SetEvent(const std::string& e) {
  Ensure();
  AnalyticsService::Report(e);
}

// Repeated calls with the same value do nothing, thanks to `held`.
void Ad::PauseForAdvert(bool pause) {
  auto* w = eng::World::CurrentOrNull();
  auto& p = Pause();
  if (pause) {
    if (p.held) return;
    p.held = true;
    if (w) p.claim = w->timeClaims().Claim("advert");
    // Read before the pause below overwrites it: if audio was already paused, it stays paused
    // after the advert closes.
    p.audioPaused = eng::AudioListener::pause();
    eng::AudioListener::SetPause(true);
  } else {
    if (!p.held) return;
    p.held = false;
    p.claim.Release();
    eng::AudioListener::SetPause(p.audioPaused);
  }
}

void Ad::ResetForTests() {
  rewarded.RemoveAllListeners();
  rewarded.persistent.clear();
  ClearEvent(RewardedLoaded);
  ClearEvent(AnyRewardedReallyCompleted);
  ClearEvent(configInitialized);
  ClearEvent(OnAdDisabled);
  Tickets::OnValueChanged.RemoveAllListeners();
  rewardName.clear();
  manager = nullptr;
  app = false;
  configAlredyInitialized = false;
  interstitialTime = 60;
  rewardsToUnlockEvent = 2;
  rewardsToUnlockCharacter = 0;
  interstitialTimeFromRemote = false;
  Pause() = {};
  // Lets the next Ensure run the whole setup again, which also refills `manager`.
  Started() = false;
  MediationService::ResetForTests();
  RemoteConfigService::ResetForTests();
  IAPManagerBrindle::ResetForTests();
}

}  // namespace game
