/*
 * Plays adverts, answers remote-configuration requests and records analytics events on the local
 * machine. MediationService and RemoteConfigService are built on first use with modes taken from
 * the service options; they hold requests as countdowns, which ServicesTicker moves on each frame.
 * A result therefore reaches the caller through a callback in a later Tick, not from inside Load,
 * Fetch or Activate. An advert goes from Load through Answer to Show, then Complete and Close.
 * Remote values arrive in fetched_, and Value sees them once Activate has copied them to active_.
 * AnalyticsService keeps no state and writes at once.
 */
#include "game/services/platform_services.hpp"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "engine/content/template.hpp"
#include "engine/core/bounded_read.hpp"
#include "engine/core/log.hpp"
#include "engine/render/sprite.hpp"
#include "engine/services/service_options.hpp"
#include "engine/services/user_data.hpp"
#include "game/services/store.hpp"

namespace game {

namespace {

const char* KindName(AdvertKind k) { return k == AdvertKind::Rewarded ? "rewarded" : "interstitial"; }

// Called when Instance builds the service, so a changed option takes effect after ResetForTests.
// An unknown word such as "nofil" is logged and treated as "fill".
MediationService::Fill FillFromOptions() {
  std::string m = eng::ServiceOptions::Get("ads", "fill");
  if (m == "nofill") return MediationService::Fill::NoFill;
  if (m == "fail") return MediationService::Fill::Fail;
  if (m != "fill") eng::Log::Warning("Mediation: unknown mode \"" + m + "\" for ads; using fill");
  return MediationService::Fill::Fill;
}

float AdvertSecondsFromOptions() {
  std::string s = eng::ServiceOptions::Get("advert-seconds", "");
  if (s.empty()) return 5.0f;
  char* end = nullptr;
  double v = std::strtod(s.c_str(), &end);
  // The whole text must be a number: for "5s" strtod stops before the "s", end falls short and the
  // default is used. 0 is accepted; such an advert completes in the next Tick after it opens.
  if (end == s.c_str() + s.size() && std::isfinite(v) && v >= 0 && v <= 600) return static_cast<float>(v);
  eng::Log::Warning("Mediation: advert-seconds \"" + s + "\" is not a number of seconds from 0 to 600; using 5");
  return 5.0f;
}

RemoteConfigService::Outcome OutcomeFromOptions() {
  using O = RemoteConfigService::Outcome;
  std::string m = eng::ServiceOptions::Get("remote", "succeeded");
  if (m == "throttled") return O::Throttled;
  if (m == "cancelled") return O::Cancelled;
  if (m == "failed") return O::Failed;
  if (m == "pending") return O::Pending;
  if (m == "unavailable") return O::Unavailable;
  if (m != "succeeded") eng::Log::Warning("Remote config: unknown mode \"" + m + "\" for remote; using succeeded");
  return O::Succeeded;
}

// Returns a reference to the pointer itself, so Instance can fill it and ResetForTests can null it
// for a rebuild on next use.
MediationService*& MediationPtr() {
  static MediationService* m = nullptr;
  return m;
}

RemoteConfigService*& RemotePtr() {
  static RemoteConfigService* r = nullptr;
  return r;
}

// An object of JSON numbers and strings; anything else in the file is named and left out.
eng::Json ReadConfigFile(const std::string& path, bool mustExist) {
  eng::Json j;
  std::string error;
  switch (eng::ReadJsonFileBounded(path, j, error)) {
    case eng::ReadResult::Missing:
      if (mustExist) eng::Log::Warning("Remote config: cannot read " + path);
      return eng::Json::object();
    case eng::ReadResult::Failed:
      eng::Log::Error("Remote config: " + error);
      return eng::Json::object();
    case eng::ReadResult::Ok: break;
  }
  // Fetch goes through the keys of the result and lays them over another object, so every path out
  // of here hands back an object, empty when the file is of no use.
  if (!j.is_object()) {
    eng::Log::Error("Remote config: " + path + ": expected a JSON object of keys and values");
    return eng::Json::object();
  }
  return j;
}

}  // namespace

// --- MediationService ---------------------------------------------------------------

MediationService& MediationService::Instance() {
  auto*& m = MediationPtr();
  if (!m) {
    m = new MediationService();
    m->fill = FillFromOptions();
    m->advertSeconds = AdvertSecondsFromOptions();
  }
  return *m;
}

void MediationService::ResetForTests() {
  auto*& m = MediationPtr();
  // The card is an object in the world, kept across scene loads, and would outlive the service
  // that updates it. No closed callback is raised here.
  if (m) m->CloseCard();
  delete m;
  m = nullptr;
}

void MediationService::Load(AdvertKind kind) {
  Slot& s = slot(kind);
  // A slot holds one advert. A repeated request neither restarts a running countdown nor replaces
  // a loaded advert, so calling this often does no harm.
  if (s.ready || s.loadingFor) return;
  s.loadingFor = loadSeconds;
}

bool MediationService::Ready(AdvertKind kind) const { return slot(kind).ready; }

void MediationService::Answer(AdvertKind kind) {
  Slot& s = slot(kind);
  // Cleared first, because a set loadingFor means a load is still running. The successful case
  // leaves it empty; the other two set it again below.
  s.loadingFor.reset();
  switch (fill) {
    case Fill::Fill:
      s.ready = true;
      eng::Log::Info(std::string("Mediation: ") + KindName(kind) + " advert loaded");
      if (kind == AdvertKind::Rewarded && callbacks.rewardedLoaded) callbacks.rewardedLoaded();
      return;
    case Fill::NoFill:
      eng::Log::Info(std::string("Mediation: no fill for the ") + KindName(kind) + " advert");
      break;
    case Fill::Fail:
      eng::Log::Warning(std::string("Mediation: the ") + KindName(kind) + " advert failed to load");
      break;
  }
  // No fill and failure both keep the slot loading, so Tick comes back here after retrySeconds
  // without a new Load, again and again until an advert is found. Callers hear nothing of the
  // failed tries.
  s.loadingFor = retrySeconds;
}

bool MediationService::Show(AdvertKind kind) {
  if (showing_) {
    eng::Log::Warning(std::string("Mediation: an advert is already on screen; the ") + KindName(kind) +
                      " advert is not shown");
    return false;
  }
  Slot& s = slot(kind);
  if (!s.ready) {
    eng::Log::Info(std::string("Mediation: no ") + KindName(kind) + " advert ready");
    return false;
  }
  // The advert is used up by being shown, and another needs a new Load. showing_, left_ and
  // completed_ must be set before OpenCard, since UpdateCard does nothing while showing_ is empty
  // and takes its texts from the other two.
  s.ready = false;
  showing_ = kind;
  left_ = advertSeconds;
  completed_ = false;
  OpenCard(kind);
  eng::Log::Info(std::string("Mediation: ") + KindName(kind) + " advert opened");
  // Called last, when the service already counts as showing: a Show made from inside the callback
  // is refused.
  auto& open = kind == AdvertKind::Rewarded ? callbacks.rewardedOpening : callbacks.interstitialOpening;
  if (open) open();
  return true;
}

void MediationService::Complete() {
  // Reached from Tick when the time runs out and from Finish. The flag lets the reward callback
  // run once per advert, even when Finish is called on one that has already played out.
  if (completed_) return;
  completed_ = true;
  left_ = 0;
  UpdateCard();
  if (showing_ == AdvertKind::Rewarded) {
    eng::Log::Info("Mediation: rewarded advert watched to the end");
    if (callbacks.rewardedCompleted) callbacks.rewardedCompleted();
  }
}

void MediationService::Close() {
  if (!showing_) return;
  // Both values are copied and the state and card are cleared before any callback runs. A callback
  // may then show the next advert at once; if the clearing came later, Show would refuse it or its
  // new card would be destroyed.
  AdvertKind kind = *showing_;
  bool completed = completed_;
  showing_.reset();
  CloseCard();
  eng::Log::Info(std::string("Mediation: ") + KindName(kind) + " advert closed" +
                 (kind == AdvertKind::Rewarded && !completed ? " before its end" : ""));
  if (kind == AdvertKind::Rewarded) {
    if (callbacks.rewardedClosed) callbacks.rewardedClosed(completed);
  } else if (callbacks.interstitialClosed) {
    callbacks.interstitialClosed();
  }
}

void MediationService::Finish() {
  if (!showing_) return;
  // Complete raises rewardedCompleted before Close raises rewardedClosed(true), the same order as
  // when an advert plays out and the player then closes it.
  Complete();
  Close();
}

void MediationService::Tick(float dt) {
  for (AdvertKind k : {AdvertKind::Interstitial, AdvertKind::Rewarded}) {
    Slot& s = slot(k);
    // The subtraction happens inside the test: with 1.0 to wait and ticks of 0.4, the values are
    // 0.6, 0.2 and -0.2, and the third tick answers.
    if (s.loadingFor && (*s.loadingFor -= dt) <= 0) Answer(k);
  }
  // Running out of time completes the advert but leaves it on screen; it stays there until Close
  // is called. A completed advert is no longer counted down.
  if (showing_ && !completed_) {
    left_ -= dt;
    if (left_ <= 0) Complete();
    else UpdateCard();
  }
}

void MediationService::OpenCard(AdvertKind kind) {
  CloseCard();
  auto t = eng::Template::Find("AdvertCard");
  auto* w = eng::World::CurrentOrNull();
  if (!t || !w) return;  // still an advert: it pays and closes as one, only unseen
  eng::Object* o = eng::Instantiate(*t);
  if (!o) return;
  // Without this a scene change would take the card away while the advert is still showing.
  w->DontDestroyOnLoad(o);
  card_ = o;
  if (auto* c = o->GetComponent<AdvertCard>(); c && c->title)
    c->title->SetText(kind == AdvertKind::Rewarded ? "Rewarded advert" : "Advert");
  UpdateCard();
}

void MediationService::UpdateCard() {
  if (!card_ || !showing_) return;
  auto* c = card_->GetComponent<AdvertCard>();
  if (!c) return;
  // Rounded up, so 4.2 seconds left reads 5 and 0.1 reads 1; the count does not show 0 while the
  // advert still has time to run.
  int secs = static_cast<int>(std::ceil(std::max(0.0f, left_)));
  bool rewarded = *showing_ == AdvertKind::Rewarded;
  if (c->countdown) {
    if (completed_) c->countdown->SetText(rewarded ? "Reward earned!" : "Thanks for watching");
    else c->countdown->SetText((rewarded ? "Reward in " : "Advert ends in ") + std::to_string(secs) + " s");
  }
  if (c->closeLabel) c->closeLabel->SetText(rewarded && !completed_ ? "Skip (no reward)" : "Close");
}

void MediationService::CloseCard() {
  if (card_) eng::Destroy(card_.get());
  card_ = nullptr;
}

// --- AdvertCard ------------------------------------------------------------------------

void AdvertCard::Describe(eng::TypeInfo& t) {
  t.field("title", &AdvertCard::title);
  t.field("countdown", &AdvertCard::countdown);
  t.field("closeLabel", &AdvertCard::closeLabel);
  t.method("Close", &AdvertCard::Close);
}

void AdvertCard::Close() { MediationService::Instance().Close(); }

RB_TYPE(AdvertCard)

// --- RemoteConfigService -------------------------------------------------------------------

RemoteConfigService& RemoteConfigService::Instance() {
  auto*& r = RemotePtr();
  if (!r) {
    r = new RemoteConfigService();
    r->outcome = OutcomeFromOptions();
  }
  return *r;
}

void RemoteConfigService::ResetForTests() {
  delete RemotePtr();
  RemotePtr() = nullptr;
}

void RemoteConfigService::CheckDependencies(std::function<void(bool, const std::string&)> done) {
  // The answer is fixed when the question is asked, while Fetch reads the outcome when its own
  // answer falls due.
  bool ok = outcome != Outcome::Unavailable;
  pending_.push_back({answerSeconds, [done, ok] { done(ok, ok ? "Available" : "UnavailableOther"); }});
}

void RemoteConfigService::Fetch(std::function<void(bool cancelled, bool faulted)> done) {
  pending_.push_back({answerSeconds, [this, done] {
                        // Stamped for every outcome, successful or not, in seconds of this
                        // service's own clock, which starts at 0 and grows by each Tick.
                        fetchTime_ = clock_;
                        switch (outcome) {
                          case Outcome::Succeeded: {
                            eng::Json values = ReadConfigFile(eng::ContentDir() + "/remote_config.json", true);
                            std::string over = eng::UserData::PathFor("remote_config.json");
                            eng::Json overrides = ReadConfigFile(over, false);
                            // Merged by top-level key: {"a": 1, "b": 3} with {"a": 2} laid over it
                            // gives {"a": 2, "b": 3}. A nested value is replaced whole.
                            for (auto& [k, v] : overrides.items()) values[k] = v;
                            fetched_ = values;
                            last_ = LastFetch::Success;
                            done(false, false);
                            return;
                          }
                          case Outcome::Throttled:
                            last_ = LastFetch::FailureThrottled;
                            // An hour on from now on the same clock: a fetch answered at 12
                            // seconds gives 3612.
                            throttledUntil_ = clock_ + 3600;
                            done(false, true);
                            return;
                          case Outcome::Cancelled:
                            last_ = LastFetch::FailureOther;
                            done(true, false);
                            return;
                          case Outcome::Failed:
                            last_ = LastFetch::FailureError;
                            done(false, true);
                            return;
                          // The callback gets the same two flags as after a success, so a caller
                          // has to ask lastFetchStatus to tell them apart. Values fetched earlier
                          // are left as they were.
                          case Outcome::Pending:
                            last_ = LastFetch::Pending;
                            done(false, false);
                            return;
                          case Outcome::Unavailable:
                            return;
                        }
                      }});
}

void RemoteConfigService::Activate(std::function<void()> done) {
  // A wait of 0 still means the next Tick, not this call. The copy is made then, so it takes
  // whatever fetched_ holds at that moment; with no successful fetch so far that is an empty
  // object.
  pending_.push_back({0, [this, done] {
                        active_ = fetched_;
                        done();
                      }});
}

std::optional<eng::Json> RemoteConfigService::Value(const std::string& key) const {
  auto it = active_.find(key);
  if (it == active_.end()) return std::nullopt;
  return *it;
}

void RemoteConfigService::Tick(float dt) {
  clock_ += dt;
  // Answers queued by an answer wait for the next tick, as a real callback would.
  auto due = std::move(pending_);
  pending_.clear();
  for (auto& p : due) {
    // Entries not yet due go back into the emptied list, behind any that an earlier answer in this
    // loop has just queued.
    p.left -= dt;
    if (p.left <= 0) p.run();
    else pending_.push_back(std::move(p));
  }
}

// --- AnalyticsService ------------------------------------------------------------------------

std::string AnalyticsService::FilePath() { return eng::UserData::PathFor("analytics.jsonl"); }

void AnalyticsService::Report(const std::string& eventName) {
  eng::Json line = eng::Json::object();
  line["event"] = eventName;
  if (auto* w = eng::World::CurrentOrNull()) {
    line["scene"] = w->sceneName();
    // Rounded to milliseconds: 12.34567 becomes 12346 and is written as 12.346. Without a current
    // world the line holds the event name alone.
    line["time"] = std::round(w->time.realtimeSinceStartup * 1000) / 1000;
  }
  // Indent -1 keeps the object on one line, as one record per line needs. The replace handler
  // swaps invalid UTF-8 for a substitute character, where the default handler would throw.
  std::string text = line.dump(-1, ' ', false, eng::Json::error_handler_t::replace);
  std::ofstream out(FilePath(), std::ios::app | std::ios::binary);
  if (out) out << text << '\n';
  else eng::Log::Warning("Analytics: cannot append to " + FilePath());
  eng::Log::Info("Analytics: " + eventName);
}

// --- ServicesTicker -------------------------------------------------------------------------------

void ServicesTicker::BeginFrame(eng::World& w) {
  // Unscaled, because game time stands still during an advert and its countdown would stop with
  // it.
  float dt = w.time.unscaledDeltaTime;
  MediationService::Instance().Tick(dt);
  StoreService::Instance().Tick(dt);
  RemoteConfigService::Instance().Tick(dt);
}

void MediationService::RegisterSignals() {
  eng::ServiceSignals::Register("advert_finish", [](eng::World&) {
    // Finish and Close do nothing without an advert; the test is here so that a script which fires
    // too early leaves a warning.
    if (Instance().showing()) Instance().Finish();
    else eng::Log::Warning("advert_finish: no advert on screen");
  });
  eng::ServiceSignals::Register("advert_skip", [](eng::World&) {
    if (Instance().showing()) Instance().Close();
    else eng::Log::Warning("advert_skip: no advert on screen");
  });
}

void ServicesTicker::Ensure(eng::World& w) {
  // One ticker per world: a second would advance the services twice a frame and halve every wait.
  if (!w.GetSystem<ServicesTicker>()) w.EmplaceSystem<ServicesTicker>();
}

}  // namespace game
