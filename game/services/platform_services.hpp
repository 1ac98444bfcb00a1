#pragma once
// The platform services the game talks to, simulated locally and visibly:
// no network and no vendor library. Their behaviour is chosen by name
// through eng::ServiceOptions (the --service command-line option):
//
//   ads=fill|nofill|fail     the mediation service finds adverts, finds none,
//                            or fails to load (default fill)
//   advert-seconds=S         how long an advert plays (default 5)
//   remote=succeeded|throttled|cancelled|failed|pending|unavailable
//                            how the remote-configuration fetch ends
//                            (default succeeded)
//
// Everything runs on the main thread; the services advance with the real
// frame time (ServicesTicker), so they go on while the game is paused for an
// advert.
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "engine/core/object.hpp"
#include "engine/core/world.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/widgets.hpp"

namespace game {

// --- mediation ------------------------------------------------------------------

enum class AdvertKind { Interstitial, Rewarded };

class MediationService {
 public:
  enum class Fill { Fill, NoFill, Fail };

  static MediationService& Instance();
  // Forgets everything (adverts, callbacks, modes read again); closes a card on screen.
  static void ResetForTests();

  Fill fill = Fill::Fill;
  float loadSeconds = 1.0f;     // from a load request to a loaded advert
  float retrySeconds = 5.0f;    // after no fill or a failure, the next try
  float advertSeconds = 5.0f;   // how long an advert plays before it may pay

  void Load(AdvertKind kind);
  bool Ready(AdvertKind kind) const;
  // Shows a loaded advert: the card opens and `opening` is called. False
  // (logged) when none is loaded or one is already on screen.
  bool Show(AdvertKind kind);
  bool showing() const { return showing_.has_value(); }
  std::optional<AdvertKind> showingKind() const { return showing_; }
  float secondsLeft() const { return left_; }

  // The card's close button: closes now; a rewarded advert closed before its
  // end pays nothing.
  void Close();
  // Plays the advert on screen to its end, then closes it.
  void Finish();

  // Advances loads and the advert on screen by real seconds.
  void Tick(float realSeconds);

  // Input scripts' "advert_finish" (Finish) and "advert_skip" (Close).
  static void RegisterSignals();

  struct Callbacks {
    std::function<void()> interstitialOpening, interstitialClosed;
    std::function<void()> rewardedLoaded, rewardedOpening, rewardedCompleted;
    std::function<void(bool completed)> rewardedClosed;
  } callbacks;

 private:
  struct Slot {
    bool ready = false;
    std::optional<float> loadingFor;  // seconds until the pending load answers
  };
  Slot& slot(AdvertKind k) { return k == AdvertKind::Rewarded ? rewarded_ : interstitial_; }
  const Slot& slot(AdvertKind k) const { return k == AdvertKind::Rewarded ? rewarded_ : interstitial_; }
  void Answer(AdvertKind kind);
  void OpenCard(AdvertKind kind);
  void UpdateCard();
  void CloseCard();
  void Complete();

  Slot interstitial_, rewarded_;
  std::optional<AdvertKind> showing_;
  float left_ = 0;
  bool completed_ = false;
  eng::Ref<eng::Object> card_;
};

// The full-screen advert card (template "AdvertCard"): the mediation service
// fills its labels; its close button calls Close.
class AdvertCard : public eng::Behaviour {
  RB_COMPONENT(AdvertCard, eng::Behaviour)
 public:
  eng::Ref<eng::Text> title;
  eng::Ref<eng::Text> countdown;
  eng::Ref<eng::Text> closeLabel;

  static void Describe(eng::TypeInfo& t);
  void Close();
};

// --- remote configuration ---------------------------------------------------------

class RemoteConfigService {
 public:
  enum class Outcome { Succeeded, Throttled, Cancelled, Failed, Pending, Unavailable };
  enum class LastFetch { None, Success, FailureThrottled, FailureError, FailureOther, Pending };

  static RemoteConfigService& Instance();
  static void ResetForTests();

  Outcome outcome = Outcome::Succeeded;
  float answerSeconds = 0.1f;  // dependency check and fetch each take this long

  // Answers whether the services can run ("Available", or the reason they cannot).
  void CheckDependencies(std::function<void(bool available, const std::string& status)> done);
  // Fetches the values: content/remote_config.json, with the keys of
  // remote_config.json in the user data folder laid over them.
  void Fetch(std::function<void(bool cancelled, bool faulted)> done);
  LastFetch lastFetchStatus() const { return last_; }
  double lastFetchTime() const { return fetchTime_; }
  double throttledUntil() const { return throttledUntil_; }
  // Makes the fetched values the active ones.
  void Activate(std::function<void()> done);
  // An active value, when the service holds one.
  std::optional<eng::Json> Value(const std::string& key) const;

  void Tick(float realSeconds);

 private:
  struct Pending {
    float left;
    std::function<void()> run;
  };
  std::vector<Pending> pending_;
  eng::Json fetched_ = eng::Json::object();
  eng::Json active_ = eng::Json::object();
  LastFetch last_ = LastFetch::None;
  double fetchTime_ = 0;
  double throttledUntil_ = 0;
  double clock_ = 0;
};

// --- analytics --------------------------------------------------------------------

// Both analytics services in one: every event becomes a JSON line in
// analytics.jsonl in the user data folder and a line in the log.
class AnalyticsService {
 public:
  static void Report(const std::string& eventName);
  static std::string FilePath();
};

// --- the frame hook -----------------------------------------------------------------

// Advances the simulated services each frame with the real frame time.
// Installed on a world by the first use of the advert facade there.
class ServicesTicker : public eng::System {
 public:
  void BeginFrame(eng::World& w) override;
  static void Ensure(eng::World& w);
};

}  // namespace game
