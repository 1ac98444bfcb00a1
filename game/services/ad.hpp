#pragma once
// The advert facade: interstitial and rewarded adverts through the mediation
// service, the remote configuration that tunes pacing, counts and prices,
// analytics events, and the adverts-removed state bought in the store.
// Class-wide; it starts itself on first use (see Ensure).
//
//   game::Ad::ShowReward("GiveStars");                         // a ticket or an advert pays it
//   int sub = game::Ad::rewarded.AddListener([](const std::string& id) { if (id == "GiveStars") ...; });
//   game::Ad::SetEvent("War");                                 // analytics
#include <optional>
#include <string>

#include "engine/core/event.hpp"
#include "game/services/platform_services.hpp"

namespace game {

class Ad {
 public:
  static constexpr const char* DisableAdsKey = "DisableAds";

  // Raised with the reward name when a reward is due (advert watched or ticket spent).
  static eng::Event<std::string> rewarded;
  static eng::VoidEvent RewardedLoaded;
  // After `rewarded`, when an advert was really watched (not paid by a ticket).
  static eng::VoidEvent AnyRewardedReallyCompleted;
  static eng::VoidEvent configInitialized;
  static eng::VoidEvent OnAdDisabled;

  static std::string rewardName;
  static MediationService* manager;
  static bool app;  // the remote services answered that they can run
  static bool configAlredyInitialized;
  static double interstitialTime;
  static double rewardsToUnlockEvent;
  static double rewardsToUnlockCharacter;

  // Starts the facade once per process: builds the mediation client, asks
  // for one advert of each kind and starts the remote-configuration chain.
  // Every call below does this first. Also hooks the simulated services
  // into the current world's frame.
  static void Ensure();

  static bool Disabled();
  static void SetDisabled(int value);
  // Removes interstitial adverts for good. A second call only logs "Ads is already disabled".
  static void Disable();

  // A held ticket pays at once; otherwise a rewarded advert is shown. Ignored
  // (logged) while an advert is on screen, so a second request cannot take
  // over the first one's reward.
  static void ShowReward(const std::string& id);
  static void ShowInterstitial();
  static bool RewardedReady();
  static bool InterstitialReady();
  // Reports an analytics event to both services.
  static void SetEvent(const std::string& e);

  // A remote value as a number, when the configuration was applied and the
  // service holds the key as a number (a string of digits counts).
  static std::optional<double> RemoteNumber(const std::string& key);
  // What a remote value may be, each in its own unit; a value outside its
  // bounds (or of no number at all) is not usable and the game keeps its own.
  struct RemoteBounds {
    double min, max;
  };
  static constexpr RemoteBounds kInterstitialSeconds{1, 86400};  // a second to a day
  static constexpr RemoteBounds kAdvertsToUnlock{1, 100};        // 0 would make a locker free
  static constexpr RemoteBounds kStarPrice{1, 1e9};              // a price of 0 can never be paid
  // RemoteNumber when it lies within `bounds`.
  static std::optional<double> RemoteWithin(const std::string& key, RemoteBounds bounds);
  // Truncated to a whole number within `bounds` (they lie within int's range).
  static std::optional<int> RemoteCount(const std::string& key, RemoteBounds bounds);

  // The remote interval between interstitials was given and usable.
  static bool interstitialTimeFromRemote;
  // The remote advert count of advert lockers was given and usable; without
  // it each locker keeps its own count.
  static bool rewardsToUnlockCharacterFromRemote;

  // While an advert is on screen game time and audio stand still; closing
  // it puts back the time scale and audio pause that were there before.
  static void PauseForAdvert(bool pause);

  // Back to before the first use: events' listeners, services and state (tests).
  static void ResetForTests();

 private:
  static void StartRemoteConfig();
  static void ApplyConfig();
};

}  // namespace game
