/*
 * Runs the random world events and the button that hands them out. A click asks for a rewarded
 * advert; when the reward with the matching id arrives, the button picks an event other than the
 * last one, where there is a choice, and calls its Activate. Each event then changes the world and
 * passes its name to the static banner, which shows it in the player's language. Zero gravity and
 * drops finish later in coroutines and share one static working flag, while the size change is
 * over at once. Gravity's saved value is static too, so it outlives any single component and has
 * to be put back on destruction.
 */
#include "game/events/random_events.hpp"

#include <algorithm>

#include "engine/camera/camera.hpp"
#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "engine/physics/physics2d.hpp"
#include "engine/physics/rigidbody2d.hpp"
#include "engine/services/device.hpp"
#include "game/characters/damage.hpp"
#include "game/effects/sound.hpp"
#include "game/items/explosives.hpp"
#include "game/persistence/save_and_load.hpp"
#include "game/services/ad.hpp"

namespace game {

RB_TYPE(TextLanguage)

void TextLanguage::Describe(eng::TypeInfo& t) {
  t.field("enText", &TextLanguage::enText);
  t.field("ruText", &TextLanguage::ruText);
}

void TextLanguage::OnEnable() {
  // The language is read at each enable, so a label shown again picks up a changed language.
  if (auto* label = GetComponent<eng::Text>()) label->SetText(GetTranslate(enText, ruText));
}

std::string TextLanguage::GetTranslate(const std::string& en, const std::string& ru) {
  // Every language other than Russian gets the English text.
  return eng::Device::systemLanguage() == eng::SystemLanguage::Russian ? ru : en;
}

bool RandomEvent::working = false;
RB_ABSTRACT_TYPE(RandomEvent)

// --- GravityEvent ------------------------------------------------------------------------------

std::optional<eng::Vec2> GravityEvent::before_;
int GravityEvent::generation_ = 0;

void GravityEvent::Describe(eng::TypeInfo& t) {
  t.field("sGravity", &GravityEvent::sGravity);
  t.method("Activate", &GravityEvent::Activate);
}

void GravityEvent::ResetForTests() {
  before_.reset();
  generation_ = 0;
  working = false;
}

void GravityEvent::Activate() {
  working = true;
  if (!before_) before_ = eng::Physics2D::gravity();
  // Overwrites whatever value was configured with the gravity from before the spell.
  sGravity = *before_;
  eng::Physics2D::SetGravity({0, 0});
  // Only loose bodies drift: the ground and moving platforms stay put.
  for (auto* rb : world().FindAll<eng::Rigidbody2D>()) {
    if (rb->bodyType != eng::RigidbodyType2D::Dynamic) continue;
    // Replaces the current velocity with a gentle random push, sideways either way but never
    // downward, so that bodies at rest start to float as well.
    rb->SetVelocity({world().random.Range(-0.5f, 0.5f), world().random.Range(0.0f, 0.5f)});
  }
  // Each spell takes a new number. If one starts at 0 s and another at 3 s, the first routine
  // wakes at 5 s holding 1, sees 2 and leaves; the second restores gravity at 8 s.
  StartCoroutine(Restore(++generation_));
  SetRandomEventName::Set("Zero Gravity!", "Без Гравитации!");
}

eng::Routine GravityEvent::Restore(int generation) {
  co_await eng::WaitSeconds{kSeconds};
  // A later spell extends the zero gravity; its own routine restores.
  if (generation != generation_ || !before_) co_return;
  eng::Physics2D::SetGravity(*before_);
  before_.reset();
  working = false;
}

void GravityEvent::OnDestroy() {
  // Leaving the scene mid-spell must not carry zero gravity along.
  if (!before_) return;
  eng::Physics2D::SetGravity(*before_);
  before_.reset();
  // Makes the number held by any waiting Restore stale, so it cannot act on a later spell.
  ++generation_;
  working = false;
}

RB_TYPE(GravityEvent)

// --- AllBiggerEvent ----------------------------------------------------------------------------

void AllBiggerEvent::Describe(eng::TypeInfo& t) {
  t.field("factor", &AllBiggerEvent::factor);
  t.method("Activate", &AllBiggerEvent::Activate);
}

void AllBiggerEvent::Activate() {
  SetRandomEventName::Set("All Bigger!", "Всё больше!");
  for (auto* rb : world().FindAll<eng::Rigidbody2D>()) {
    if (rb->bodyType != eng::RigidbodyType2D::Dynamic) continue;
    auto& t = rb->transform();
    // Multiplies the present scale, so repeated events add up: two at 1.2 give 1.44.
    t.SetLocalScale(t.localScale() * factor);
  }
}

RB_TYPE(AllBiggerEvent)

// --- DropFromSky -------------------------------------------------------------------------------

void DropFromSky::Describe(eng::TypeInfo& t) {
  t.field("count", &DropFromSky::count);
  t.field("enName", &DropFromSky::enName);
  t.field("ruName", &DropFromSky::ruName);
  t.field("prefabs", &DropFromSky::prefabs);
  t.field("interval", &DropFromSky::interval);
  t.field("minX", &DropFromSky::minX);
  t.field("maxX", &DropFromSky::maxX);
  t.field("maxY", &DropFromSky::maxY);
  t.method("Activate", &DropFromSky::Activate);
}

void DropFromSky::Activate() {
  StartCoroutine(Drop());
  working = true;
  SetRandomEventName::Set(enName, ruName);
}

eng::Routine DropFromSky::Drop() {
  // An equal share per template, with the remainder dropped: 50 over 3 templates gives 16 each, 48
  // in all. The empty check avoids a division by zero.
  const int each = prefabs.empty() ? 0 : count / static_cast<int>(prefabs.size());
  // The routine is suspended between drops, so it walks its own copy; a change to prefabs
  // meanwhile cannot invalidate the loop.
  auto templates = prefabs;
  for (auto& t : templates) {
    for (int i = 0; i < each; ++i) {
      co_await eng::WaitSeconds{interval};
      // Checked after the wait, so an unset template still uses up its share of the time.
      if (!t) continue;
      eng::Vec2 centre{0, 0};
      float h = 5;
      // Looked up for every drop, so the rain follows a moving view. Without a main camera, the
      // origin and a half-height of 5 are used.
      if (auto* cam = eng::Camera::main()) {
        auto p = cam->transform().position();
        centre = {p.x, p.y};
        h = cam->orthographicSize;
      }
      // With h = 5 and the view centred at x = 55, the draw spans 45 to 65 and anything past 59
      // lands on 59. minX must not exceed maxX, as std::clamp requires.
      float x = std::clamp(centre.x + world().random.Range(-2 * h, 2 * h), minX, maxX);
      // One unit below the top edge of the view, or at maxY if that is lower.
      float y = std::min(centre.y + h - 1, maxY);
      eng::Object* o = eng::Instantiate(*t, nullptr, eng::Vec2{x, y});
      if (o) Created(*o);
    }
  }
  working = false;
}

RB_TYPE(DropFromSky)

void TNTdrop::Activated() { SetRandomEventName::Set("TNT Drop!", "Падение ТНТ!"); }

void TNTdrop::Created(eng::Object& object) {
  // Sets the TNT off as soon as it appears; an object without one simply falls.
  if (auto* tnt = object.GetComponentInChildren<TNT>()) tnt->Activate();
}

RB_TYPE(TNTdrop)

void GiantZombieSpawn::Describe(eng::TypeInfo& t) {
  t.field("scale", &GiantZombieSpawn::scale);
  t.field("health", &GiantZombieSpawn::health);
}

void GiantZombieSpawn::Created(eng::Object& object) {
  auto& t = object.transform();
  t.SetLocalScale(t.localScale() * scale);
  for (auto* hp : object.GetComponentsInChildren<HP>(true)) {
    // Both values are set together, so they start out equal on every HP found.
    hp->hp = health;
    hp->sHp = health;
  }
}

RB_TYPE(GiantZombieSpawn)

// --- RandomEventButton -------------------------------------------------------------------------

void RandomEventButton::Describe(eng::TypeInfo& t) {
  t.method("Click", &RandomEventButton::Click);
  t.method("Give", &RandomEventButton::Give);
}

void RandomEventButton::Start() {
  // Collected once as raw pointers: events added later are not offered, and those listed must stay
  // alive while the button can use them.
  randomEvents = world().FindAll<RandomEvent>();
  Ad::Ensure();
  sub_ = Ad::rewarded.AddListener([this](const std::string& id) { Rewarded(id); });
  subscribed_ = true;
}

void RandomEventButton::OnDestroy() {
  // The listener captures this, so it must go before the button does. The flag covers a button
  // destroyed before Start, when sub_ holds no real id.
  if (subscribed_) Ad::rewarded.RemoveListener(sub_);
  subscribed_ = false;
}

void RandomEventButton::Click() { Ad::ShowReward(kRewardId); }

void RandomEventButton::Rewarded(const std::string& id) {
  // The event is shared by all rewarded adverts, so other ids are ignored.
  if (id != kRewardId || randomEvents.empty()) return;
  SaveAndLoad::Set("firstLuckyBlock", true);
  SaveAndLoad::Save();
  // Redrawing needs at least two events; with a single one the loop below would never end, so that
  // one may repeat.
  const int n = static_cast<int>(randomEvents.size());
  RandomEvent* e = randomEvents[static_cast<size_t>(world().random.Range(0, n))];
  while (n >= 2 && e == lastEvent) e = randomEvents[static_cast<size_t>(world().random.Range(0, n))];
  lastEvent = e;
  e->Activate();
  Ad::SetEvent("Random Event");
}

RB_TYPE(RandomEventButton)

// --- SetRandomEventName ------------------------------------------------------------------------

eng::Animator* SetRandomEventName::animator = nullptr;
CreateSound* SetRandomEventName::createSound = nullptr;
eng::Text* SetRandomEventName::textName = nullptr;

void SetRandomEventName::Start() {
  // The pointers are static, so the banner that started last is the one written to.
  animator = GetComponent<eng::Animator>();
  createSound = GetComponent<CreateSound>();
  textName = gameObject().GetComponentInChildren<eng::Text>(true);
}

void SetRandomEventName::OnDestroy() {
  // A banner of a scene left behind must not be written to.
  if (animator == GetComponent<eng::Animator>()) animator = nullptr;
  if (createSound == GetComponent<CreateSound>()) createSound = nullptr;
  // The label may sit on a child, so ownership is tested by ancestry. A banner that has since
  // taken over keeps its pointers.
  if (textName && textName->transform().IsChildOf(&transform())) textName = nullptr;
}

void SetRandomEventName::Set(const std::string& enText, const std::string& ruText) {
  // Each part is optional: with no banner in the scene the call does nothing.
  if (animator) animator->SetTrigger("activate");
  if (textName) textName->SetText(TextLanguage::GetTranslate(enText, ruText));
  if (createSound) createSound->Create();
}

RB_TYPE(SetRandomEventName)

// --- TimeInGameEvents --------------------------------------------------------------------------

void TimeInGameEvents::Describe(eng::TypeInfo& t) { t.field("minutes", &TimeInGameEvents::minutes); }

void TimeInGameEvents::Start() { StartCoroutine(Count()); }

eng::Routine TimeInGameEvents::Count() {
  while (true) {
    co_await eng::WaitSeconds{60};
    // Counted after the wait, so from 0 the first report is "1 min", 60 seconds in.
    ++minutes;
    std::string text = std::to_string(minutes) + " min";
    Ad::SetEvent(text);
    eng::Log::Info(text);
  }
}

RB_TYPE(TimeInGameEvents)

}  // namespace game
