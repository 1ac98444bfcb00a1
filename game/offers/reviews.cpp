/*
 * Runs the small service pieces around the menu: link opening, a label with a remotely configured
 * time, the attribution start-up, the review request and button, the community link and the
 * offline panel. The review and community components all open addresses through GameLinks, which
 * turns a name or a known address into a row of one built-in table. The timed request and the
 * paying button keep separate saved flags, so using one does not mark the other as done.
 * Components that listen to events keep the listener's number in sub_, where -1 means there is
 * none.
 */
#include "game/offers/reviews.hpp"

#include <array>
#include <cstdlib>
#include <string>
#include <sstream>

#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "engine/services/device.hpp"
#include "engine/services/prefs.hpp"
#include "engine/services/service_options.hpp"
#include "game/catalogue/capabilities.hpp"
#include "game/effects/formatters.hpp"
#include "game/persistence/save_and_load.hpp"
#include "game/persistence/save_keys.hpp"
#include "game/services/ad.hpp"
#include "game/ui/settings.hpp"

namespace game {

RB_TYPE(TestRemoteConfig)
RB_TYPE(AttributionInitializator)
RB_TYPE(ReviewScreen)
RB_TYPE(ReviewOpener)
RB_TYPE(OpenReview)
RB_TYPE(Community)
RB_TYPE(CheckInternetConnection)
RB_TYPE(HiddenLink)

// --- links -------------------------------------------------------------------------------

namespace {
struct Link {
  const char* name;
  const char* url;
};
// Every address the game may open. Nothing from data is ever passed on
// as it is: data names a row, or repeats a row's address exactly.
constexpr std::array kLinks = {
    Link{"review", "https://play.google.com/store/apps/details?id=com.ragbox.game"},
    Link{"community", "https://discord.gg/ragbox"},
    Link{"community_ru", "https://vk.com/ragbox"},
};
}  // namespace

// Compares whole strings with case counting, so "review" matches a row and "Review" does not. A
// match by name or by address returns the row's own address, so the text passed in never leaves
// this function.
std::string GameLinks::Resolve(const std::string& nameOrUrl) {
  for (const auto& l : kLinks)
    if (nameOrUrl == l.name || nameOrUrl == l.url) return l.url;
  return "";
}

// False means either that no row matched or that the device call itself returned false; only the
// first case is logged here.
bool GameLinks::Open(const std::string& nameOrUrl) {
  const std::string url = Resolve(nameOrUrl);
  if (url.empty()) {
    eng::Log::Warning("OpenURL refused \"" + nameOrUrl + "\": not one of the game's links");
    return false;
  }
  return eng::Device::OpenURL(url);
}

// The two network signals change the reachability that CheckInternetConnection polls, so its panel
// can be tried without touching the real network.
void GameLinks::RegisterSignals() {
  eng::ServiceSignals::Register("network_off", [](eng::World&) {
    eng::Device::SetInternetReachability(eng::NetworkReachability::NotReachable);
  });
  eng::ServiceSignals::Register("network_on", [](eng::World&) {
    eng::Device::SetInternetReachability(eng::NetworkReachability::ReachableViaLocalAreaNetwork);
  });
  eng::ServiceSignals::Register("app_pause", [](eng::World& w) { w.SendApplicationPause(true); });
  eng::ServiceSignals::Register("app_resume", [](eng::World& w) { w.SendApplicationPause(false); });
}

// --- remote-configuration label ----------------------------------------------------------

void TestRemoteConfig::Start() {
  // The configuration may have arrived before this label started. The flag covers that case;
  // otherwise the label waits for the event.
  if (Ad::configAlredyInitialized) {
    Show();
    return;
  }
  // The listener holds a checked reference rather than a bare this, so a call that comes after the
  // label is gone does nothing.
  eng::Ref<TestRemoteConfig> self = this;
  sub_ = Ad::configInitialized.AddListener([self] {
    if (self) self->Show();
  });
}

void TestRemoteConfig::OnDestroy() {
  // After the early return in Start there is no listener and sub_ is still -1, so nothing is
  // removed.
  if (sub_ >= 0) Ad::configInitialized.RemoveListener(sub_);
  sub_ = -1;
}

void TestRemoteConfig::Show() {
  std::ostringstream s;
  s << Ad::interstitialTime;
  if (auto* t = GetComponent<eng::Text>()) t->SetText(s.str());
}

// --- attribution -------------------------------------------------------------------------

eng::Ref<AttributionInitializator> AttributionInitializator::_instance;
int AttributionInitializator::connections = 0;

namespace {
// The attribution account's key is not part of the game: the build or the
// machine gives it (RAGBOX_ATTRIBUTION_KEY, 32 upper-case letters). It goes
// to the service only, never into a log line or an analytics event.
bool ValidAttributionKey(const char* key) {
  // getenv gives null for an unset variable, so null must be ruled out before the length is taken.
  if (!key || std::char_traits<char>::length(key) != 32) return false;
  for (const char* c = key; *c; ++c)
    if (*c < 'A' || *c > 'Z') return false;
  return true;
}
}  // namespace

void AttributionInitializator::Describe(eng::TypeInfo& t) {
  t.method("ConnectAttribution", &AttributionInitializator::ConnectAttribution);
}

// The first instance claims _instance here, before OnEnable and Start compare against it. A copy
// leaves the claim alone, so it never connects itself and Start destroys its object.
void AttributionInitializator::Awake() {
  if (_instance && _instance.get() != this) return;  // a copy: it goes at its start
  _instance = this;
  // The object survives scene changes, so a scene that brings its own copy meets the first
  // instance still in place.
  world().DontDestroyOnLoad(&gameObject());
}

void AttributionInitializator::Start() {
  if (_instance.get() != this) eng::Destroy(&gameObject());
}

void AttributionInitializator::OnEnable() {
  if (_instance.get() == this) ConnectAttribution();
}

// A pause signal of false means the application came back, and the instance connects again.
void AttributionInitializator::OnApplicationPause(bool paused) {
  if (!paused && _instance.get() == this) ConnectAttribution();
}

// Runs on each enabling and each return from a pause, and may also be called by name. The key is
// read afresh every time. With a valid key, one enabling and one resume leave connections at 2;
// without one the count stays as it was.
void AttributionInitializator::ConnectAttribution() {
  if (!ValidAttributionKey(std::getenv("RAGBOX_ATTRIBUTION_KEY"))) {
    eng::Log::Info("Attribution: no valid key given; not connected");
    return;
  }
  ++connections;
  eng::Log::Info("Attribution: connected (store GooglePlay)");
}

// --- review request ----------------------------------------------------------------------

void ReviewScreen::Describe(eng::TypeInfo& t) {
  t.field("_review", &ReviewScreen::_review);
  t.field("OnReviewClicked", &ReviewScreen::OnReviewClicked);
}

// Passes the button's click on as OnReviewClicked, so ReviewOpener depends on the screen's event
// and not on its button.
void ReviewScreen::Awake() {
  eng::Ref<ReviewScreen> self = this;
  if (_review) sub_ = _review->onClick.AddListener([self] {
    if (self) self->OnReviewClicked.Invoke();
  });
}

void ReviewScreen::OnDestroy() {
  if (_review && sub_ >= 0) _review->onClick.RemoveListener(sub_);
}

void ReviewOpener::Describe(eng::TypeInfo& t) {
  t.field("_reviewScreen", &ReviewOpener::_reviewScreen);
  t.field("_secondsToOpen", &ReviewOpener::_secondsToOpen);
  t.method("OpenReview", &ReviewOpener::OpenReview);
}

// Listening starts on enable and ends in OnDisable, so switching the object off and on does not
// leave two listeners that would open the link twice.
void ReviewOpener::OnEnable() {
  eng::Ref<ReviewOpener> self = this;
  if (_reviewScreen) sub_ = _reviewScreen->OnReviewClicked.AddListener([self] {
    if (!self) return;
    self->OpenReview();
    if (self->_reviewScreen) self->_reviewScreen->Close();
  });
}

void ReviewOpener::OnDisable() {
  if (_reviewScreen && sub_ >= 0) _reviewScreen->OnReviewClicked.RemoveListener(sub_);
  sub_ = -1;
}

void ReviewOpener::Start() { StartCoroutine(WaitAndOpen()); }

// Waits on the level's clock, not on this component's own: with the default 120, a component
// started 200 seconds into the level opens the screen without waiting. The flag is saved when the
// screen is shown, not when the button is clicked, so a player who closes it is not asked again.
eng::Routine ReviewOpener::WaitAndOpen() {
  if (eng::PlayerPrefs::GetInt(ReviewOpenedKey, 0) == 1) co_return;
  while (world().time.timeSinceLevelLoad < _secondsToOpen) co_await eng::NextFrame{};
  if (_reviewScreen) _reviewScreen->Open();
  eng::PlayerPrefs::SetInt(ReviewOpenedKey, 1);
  eng::PlayerPrefs::Save();
}

void ReviewOpener::OpenReview() { GameLinks::Open("review"); }

// --- review button -----------------------------------------------------------------------

void OpenReview::Describe(eng::TypeInfo& t) {
  t.field("starPos", &OpenReview::starPos);
  t.field("starsCountText", &OpenReview::starsCountText);
  t.field("starsCount", &OpenReview::starsCount);
  t.field("reviewObject", &OpenReview::reviewObject);
  t.field("link", &OpenReview::link);
  t.method("Press", &OpenReview::Press);
}

// A saved 1 means the reward was already taken, and the button stays hidden in later sessions.
// What is hidden is reviewObject, or this component's own object when none is set.
void OpenReview::Start() {
  const std::string key(keys::kReview);
  const int used = SaveAndLoad::Get<int>(key, 0);
  eng::Object* shown = reviewObject ? reviewObject.get() : &gameObject();
  if (used == 1) shown->SetActive(false);
  if (starsCountText) starsCountText->SetText("+" + NumbersConvertor::Convert(starsCount));
}

void OpenReview::OnPointerDown(eng::PointerEventData&) { Press(); }

void OpenReview::Press() {
  const std::string key(keys::kReview);
  // Pays once: a second press before the object hides (or a scripted one) does nothing.
  if (SaveAndLoad::Get<int>(key, 0) == 1) return;
  GameLinks::Open(link);
  // The flag is stored before the stars are given, so a second press arriving during the payment
  // already finds it set.
  SaveAndLoad::Set<int>(key, 1);
  SaveAndLoad::Save();
  eng::Object* shown = reviewObject ? reviewObject.get() : &gameObject();
  // Stars need both a starPos to start from and an IStarGiver in the world.
  if (starPos) {
    if (auto* giver = world().FindFirst<IStarGiver>()) giver->Give(starsCount, starPos->position().xy(), 0);
  }
  shown->SetActive(false);
}

// --- community ---------------------------------------------------------------------------

void Community::Describe(eng::TypeInfo& t) {
  t.field("vkLogo", &Community::vkLogo);
  t.field("dsLogo", &Community::dsLogo);
  t.field("vkLink", &Community::vkLink);
  t.field("dsLink", &Community::dsLink);
  t.method("Click", &Community::Click);
}

// Picks one logo and its link together, so the picture matches what Click opens. The choice is
// made once, at the start. The default links are row names of the table, not addresses.
void Community::Start() {
  const bool ru = InterfaceIsRussian();
  if (vkLogo) vkLogo->SetActive(ru);
  if (dsLogo) dsLogo->SetActive(!ru);
  _link = ru ? vkLink : dsLink;
}

void Community::Click() { GameLinks::Open(_link); }

// --- offline notice ----------------------------------------------------------------------

void CheckInternetConnection::Describe(eng::TypeInfo& t) { t.field("panel", &CheckInternetConnection::panel); }

void CheckInternetConnection::Update() {
  const bool offline = eng::Device::internetReachability() == eng::NetworkReachability::NotReachable;
  // The panel is touched only when its state differs from the network's, not on every frame.
  if (panel && panel->activeSelf() != offline) panel->SetActive(offline);
}

}  // namespace game
