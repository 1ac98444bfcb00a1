/*
 * Turns collisions and direct calls into lost health, and drives the blood, blinking, sound and
 * star payouts that follow. A hard contact passes the preview and own-step checks into HP::Damage,
 * where a child armor piece may absorb it; otherwise hp falls and damageEvent tells listeners such
 * as the blood stain. A limb out of health is marked dead at once but destroyed at the end of the
 * frame. The blood manager finds lost limbs by polling them in Update and calls the behaviour
 * controller when the head is gone. Lookups of the star giver and the sound gate go through two
 * file-wide caches.
 */
#include "game/characters/damage.hpp"

#include <cmath>
#include <cstdio>

#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "engine/physics/collider2d.hpp"
#include "engine/physics/rigidbody2d.hpp"
#include "engine/ui/graphic.hpp"
#include "game/characters/character_controller.hpp"
#include "game/characters/player_behaviour_controller.hpp"
#include "game/effects/sound.hpp"
#include "game/effects/spawners.hpp"

namespace game {

RB_TYPE(HP)
static_assert(std::is_base_of_v<IDamageable, HP>);
static_assert(std::is_base_of_v<ISavedState, HP>);
RB_TYPE(ArmorPrefab)
static_assert(std::is_base_of_v<ICapExempt, ArmorPrefab>);
RB_TYPE(DamageBlink)
RB_TYPE(OnCollision)
RB_TYPE(BloodLevel)
RB_TYPE(bloodEffectsManager)
RB_TYPE(Healthbar)

namespace {
// The character controller of the object's parent, when it has one.
CharacterController* ParentCharacter(const eng::Object& o) {
  eng::Object* parent = o.parentObject();
  return parent ? parent->GetComponent<CharacterController>() : nullptr;
}
bool LockedPreview(const eng::Object& o) {
  auto* cc = ParentCharacter(o);
  return cc && !cc->CanFight();
}
// The scene's one star giver or sound gate, looked for at most once a frame
// while there is none: every hit of a pile asks, and a scan of the whole
// scene per hit costs more than the physics step.
template <class T>
class SceneService {
 public:
  // A miss is remembered by frame number, so later calls in that frame return null without
  // searching, and a service enabled in the meantime is found from the next frame on. The world id
  // is compared as well because these caches are globals and outlive a single world.
  T* Get(eng::World& w) {
    if (eng::Component* c = found_.get(); c && !c->IsDestroyed() && worldId_ == w.id() && c->isActiveAndEnabled())
      if (auto* t = eng::FastCast<T>(c)) return t;
    if (worldId_ == w.id() && frame_ == w.time.frameCount) return nullptr;
    worldId_ = w.id();
    frame_ = w.time.frameCount;
    // The registry, not a scan: a world without one asks again every frame.
    T* t = w.FirstEnabled<T>();
    // T can be an interface such as IStarGiver, so a cast is needed to reach the component, whose
    // lifetime and enabled state the next call checks.
    found_ = t ? dynamic_cast<eng::Component*>(t) : nullptr;
    return t;
  }

 private:
  eng::Ref<eng::Component> found_;
  uint64_t worldId_ = 0;
  uint64_t frame_ = 0;
};
SceneService<IStarGiver> g_stars;
SceneService<SoundCooldown> g_soundGate;

// Six significant digits without trailing zeros: 12.5 gives "12.5" and 3 gives "3".
std::string Number(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", v);
  return buf;
}
}  // namespace

// --- HP -------------------------------------------------------------------------

void HP::Describe(eng::TypeInfo& t) {
  t.field("hp", &HP::hp);
  t.field("minMagnitude", &HP::minMagnitude);
  t.field("hideMoney", &HP::hideMoney);
  t.field("damageEvent", &HP::damageEvent);
  t.field("diedEvent", &HP::diedEvent);
  t.method("Damage", &HP::Damage);
}

// Keeps the health from before any hit, because hp itself has run out by the time the death payout
// is worked out.
void HP::Awake() { sHp = hp; }

// A state without a numeric sHp leaves the present value standing.
void HP::LoadState(const eng::Json& state, const RefReader&) {
  if (state.is_object() && state.contains("sHp") && state["sHp"].is_number()) sHp = state["sHp"].get<float>();
}

// The relative speed is itself the damage, with no regard to mass: a contact at 12 on an unarmored
// limb takes 12 health.
void HP::OnCollisionEnter2D(const eng::Collision2D& c) {
  if (dead_) return;
  if (auto* cc = ParentCharacter(gameObject()); cc && !cc->CanFight()) {
    // A locked preview stands still, upright, whatever touches it.
    if (eng::Rigidbody2D* body = cc->body.get()) {
      // The body pinned here is the controller's main one, whichever limb reported the touch.
      // Further touches only set the same values again.
      body->SetConstraints(eng::RigidbodyConstraints2D::FreezeAll);
      body->SetVelocity({0, 0});
      body->SetAngularVelocity(0);
      body->SetBodyType(eng::RigidbodyType2D::Static);
      body->transform().SetRotation(0);
    }
    return;
  }
  float m = c.relativeVelocity.Length();
  if (m < minMagnitude || OwnStep(c)) return;
  Damage(m);
  // This star depends on contact speed alone, so it is paid even when armor took the blow. A
  // contact at 12 on a bare limb that survives pays one star inside Damage and one here.
  if (m > kStarSpeed && !hideMoney) Pay(1);
}

// False means the contact counts as a blow. That is also the answer for an object without a
// character as its parent, and for a character that is not active or not on the ground.
bool HP::OwnStep(const eng::Collision2D& c) const {
  eng::Object* parent = gameObject().parentObject();
  if (!parent || !c.collider) return false;
  auto* standing = parent->GetComponent<PlayerBehaviourController>();
  auto* character = parent->GetComponent<CharacterController>();
  if (!standing || !character || !standing->active || !standing->ground) return false;
  // The balancing drive swings a walking character's legs and arms well
  // faster than the character moves, and a swinging foot brushes the floor
  // or a wall with every step. A character that as a whole moves slower
  // than this limb's hurting speed, touching something that holds still,
  // is only stepping; a fall or anything moving at it hits as usual.
  // What holds still: the ground and walls, frozen constructions, anything
  // asleep. A loose body's speed after the step says nothing of its blow.
  const eng::Rigidbody2D* other = c.rigidbody;
  // A collider without a rigidbody counts as still. A kinematic body must have neither linear nor
  // angular velocity, since one turning in place can still strike a limb.
  bool still = !other || other->bodyType == eng::RigidbodyType2D::Static ||
               other->constraints() == eng::RigidbodyConstraints2D::FreezeAll || other->IsSleeping() ||
               (other->bodyType == eng::RigidbodyType2D::Kinematic && other->velocity() == eng::Vec2{} &&
                other->angularVelocity() == 0);
  // With minMagnitude 3, a foot meeting the floor at 4 while the body moves at 1 is a step and
  // costs nothing; the same contact with the body moving at 5 hurts.
  return still && character->StepStartVelocity().Length() < minMagnitude;
}

void HP::Damage(float damage) {
  // A dead part is only waiting for the end of the frame: hitting it again
  // neither kills it again nor pays again.
  if (dead_) return;
  // Absorbed damage never reaches hp, damageEvent or the payouts below. With protectCount 5, a hit
  // of 3 leaves 2, and a hit of 20 breaks the piece while the limb loses nothing. A pool at
  // exactly 0 no longer passes this test, so the next hit goes to the limb.
  if (auto* armor = gameObject().GetComponentInChildren<ArmorPrefab>(); armor && armor->protectCount > 0) {
    armor->protectCount -= damage;
    if (armor->protectCount >= 0) return;
    // The overflow goes with the broken piece.
    armor->protectCount = 0;
    // Crash places its particles at the piece's position, so it has to run before the piece is
    // destroyed.
    armor->Crash();
    world().Destroy(&armor->gameObject());
    return;
  }
  hp -= damage;
  eng::Log::Info("Player took " + Number(damage) + " damage!");
  if (auto* blink = GetComponent<DamageBlink>()) blink->TakeDamage(damage);
  // Listeners see hp already lowered and may call Damage again. If such a nested call kills the
  // limb, the check below keeps this outer call from raising diedEvent and paying a second time.
  damageEvent.Invoke(damage);
  if (dead_) return;  // a listener finished it off already
  if (hp <= 0) {
    // Set before diedEvent, so a listener that damages this limb again is turned away at the top
    // of Damage.
    dead_ = true;
    diedEvent.Invoke();
    StartCoroutine(DieAtEndOfFrame());
    // Rounded up, so small limbs still pay: a starting health of 100 gives 1 star, 1200 gives 3.
    // The payout replaces the single star of an ordinary hit.
    if (!hideMoney) Pay(static_cast<int>(std::ceil(sHp / kHealthPerDeathStar)));
  } else if (!hideMoney) {
    Pay(1);
  }
}

// With no enabled star giver in the world the payout is dropped.
void HP::Pay(int stars) {
  if (stars <= 0) return;
  if (auto* giver = g_stars.Get(world())) giver->Give(stars, transform().position().xy(), 1);
}

// The limb stays in place for the rest of the frame, so contacts and listeners still running can
// use it; dead_ keeps them from hurting it.
eng::Routine HP::DieAtEndOfFrame() {
  co_await eng::EndOfFrame{};
  world().Destroy(&gameObject());
}

// --- ArmorPrefab -----------------------------------------------------------------

void ArmorPrefab::Describe(eng::TypeInfo& t) {
  t.field("protectCount", &ArmorPrefab::protectCount);
  t.field("crashSound", &ArmorPrefab::crashSound);
  t.field("crashFX", &ArmorPrefab::crashFX);
  t.method("Crash", &ArmorPrefab::Crash);
}

// Either effect may be unset. This only plays them: HP::Damage removes the piece.
void ArmorPrefab::Crash() {
  if (crashSound) crashSound->Create();
  if (crashFX) crashFX->Create(transform().position().xy());
}

// --- DamageBlink -------------------------------------------------------------------

void DamageBlink::Describe(eng::TypeInfo& t) {
  t.field("spriteRenderer", &DamageBlink::spriteRenderer);
  t.field("createSound", &DamageBlink::createSound);
  t.method("TakeDamage", &DamageBlink::TakeDamage);
}

// The tint comes from the overlay sprite, but its alpha is replaced by 1 and 0, so the fades do
// not depend on the sprite's initial transparency.
void DamageBlink::Start() {
  eng::Color c = spriteRenderer ? spriteRenderer->color : eng::Color::White();
  originalColor = {c.r, c.g, c.b, 1};
  transparentColor = {c.r, c.g, c.b, 0};
}

// Blink and sound are decided separately: a hit of 4 can sound but does not blink. The sound needs
// an enabled SoundCooldown in the world; without one, hits are silent.
void DamageBlink::TakeDamage(float damage) {
  if (damage >= kBlinkDamage) StartCoroutine(Blink());
  auto* cooldown = g_soundGate.Get(world());
  if (cooldown && cooldown->canPlaySound) {
    cooldown->StartSoundCooldown();
    if (createSound) createSound->Create();
    eng::Log::Info("createSound");
  }
}

void DamageBlink::SetOverlay(eng::Color c) {
  if (spriteRenderer) spriteRenderer->color = c;
}

// A blink lasts about 0.6 seconds: 0.1 in, 0.3 held, 0.2 out. At 0.05 seconds alpha is 0.5 on the
// way in and 0.75 on the way out. The loops stop before reaching their end value, so the overlay
// is set outright after each.
eng::Routine DamageBlink::Blink() {
  SetOverlay(transparentColor);
  for (float t = 0; t < fadeInDuration; t += eng::Time::deltaTime()) {
    eng::Color c = originalColor;
    c.a = eng::mathf::Clamp01(t / fadeInDuration);
    SetOverlay(c);
    co_await eng::NextFrame{};
  }
  SetOverlay(originalColor);
  co_await eng::WaitSeconds{kHoldSeconds};
  for (float t = 0; t < fadeOutDuration; t += eng::Time::deltaTime()) {
    eng::Color c = originalColor;
    c.a = 1 - eng::mathf::Clamp01(t / fadeOutDuration);
    SetOverlay(c);
    co_await eng::NextFrame{};
  }
  SetOverlay(transparentColor);
}

// --- OnCollision ---------------------------------------------------------------------

void OnCollision::Describe(eng::TypeInfo& t) {
  t.field("particles", &OnCollision::particles);
  t.field("bloodPrefab", &OnCollision::bloodPrefab);
  t.field("magnitude", &OnCollision::magnitude);
  t.field("collisonEvent", &OnCollision::collisonEvent);
}

// The speed limit is this component's own magnitude, not the minMagnitude of HP, so blood and
// damage can be tuned apart.
void OnCollision::OnCollisionEnter2D(const eng::Collision2D& c) {
  if (LockedPreview(gameObject())) return;
  if (c.relativeVelocity.Length() < magnitude) return;
  eng::Vec2 at = c.contacts.empty() ? transform().position().xy() : c.contacts[0].point;
  if (particles) particles->Create(at.x, at.y, kSprayEmission);
  if (bloodPrefab) {
    // Decals destroyed elsewhere are dropped first, so they do not count towards the limit and the
    // front entry is the oldest one still alive.
    std::erase_if(decals_, [](const eng::Ref<eng::Object>& d) { return !d || d->IsDestroyed(); });
    if (decals_.size() >= kMaxDecals) {
      world().Destroy(decals_.front().get());
      decals_.erase(decals_.begin());
    }
    // Made a child of the limb so that it moves along with it.
    if (eng::Object* decal = eng::Instantiate(*bloodPrefab, &transform())) {
      decal->transform().SetPosition(eng::Vec3(at, 0));
      decal->transform().SetRotation(0);
      auto* mine = GetComponent<eng::SpriteRenderer>();
      if (auto* sr = decal->GetComponent<eng::SpriteRenderer>(); sr && mine) {
        // Same layer and one order higher, so the decal is drawn over its limb.
        sr->sortingLayerName = mine->sortingLayerName;
        sr->sortingOrder = mine->sortingOrder + 1;
      }
      decals_.emplace_back(decal);
    }
  }
  // Raised for every contact that passes the checks above, even when neither particles nor a decal
  // are set.
  collisonEvent.Invoke();
}

// --- BloodLevel ------------------------------------------------------------------------

void BloodLevel::Describe(eng::TypeInfo& t) {
  t.field("maxAlpha", &BloodLevel::maxAlpha);
  t.method("Add", &BloodLevel::Add);
}

// The stain sits on a child of the limb, so the health is looked for on the parent. Without it,
// the stain changes only when Add is called directly.
void BloodLevel::Start() {
  _spriteRenderer = GetComponent<eng::SpriteRenderer>();
  eng::Object* parent = gameObject().parentObject();
  hp_ = parent ? parent->GetComponent<HP>() : nullptr;
  if (hp_) listener_ = hp_->damageEvent.AddListener([this](float) { Add(kPerHit); });
}

// The listener captures this object, so it must be removed before the stain goes, or the limb's
// next hit would call into a destroyed one.
void BloodLevel::OnDestroy() {
  if (hp_) hp_->damageEvent.RemoveListener(listener_);
}

// The hit's strength plays no part: from alpha 0, a hundred hits at kPerHit give 0.1. The inner
// max keeps the upper bound from falling below the lower one when maxAlpha is negative, which
// std::clamp does not allow.
void BloodLevel::Add(float add) {
  if (!_spriteRenderer) return;
  eng::Color c = _spriteRenderer->color;
  c.a = std::clamp(c.a + add, 0.0f, std::max(0.0f, maxAlpha));
  _spriteRenderer->color = c;
}

// --- bloodEffectsManager --------------------------------------------------------------------

void bloodEffectsManager::Describe(eng::TypeInfo& t) {
  t.field("playerBehaviourController", &bloodEffectsManager::playerBehaviourController);
  t.field("head", &bloodEffectsManager::head);
  t.field("frontLeg", &bloodEffectsManager::frontLeg);
  t.field("backLeg", &bloodEffectsManager::backLeg);
  t.field("frontHand", &bloodEffectsManager::frontHand);
  t.field("backHand", &bloodEffectsManager::backHand);
  t.field("trickleBloodHead", &bloodEffectsManager::trickleBloodHead);
  t.field("trickleBloodFrontLeg", &bloodEffectsManager::trickleBloodFrontLeg);
  t.field("trickleBloodBackLeg", &bloodEffectsManager::trickleBloodBackLeg);
  t.field("trickleBloodFrontHand", &bloodEffectsManager::trickleBloodFrontHand);
  t.field("trickleBloodBackHand", &bloodEffectsManager::trickleBloodBackHand);
  t.field("headEffectTriggered", &bloodEffectsManager::headEffectTriggered);
  t.field("frontLegEffectTriggered", &bloodEffectsManager::frontLegEffectTriggered);
  t.field("backLegEffectTriggered", &bloodEffectsManager::backLegEffectTriggered);
  t.field("frontHandEffectTriggered", &bloodEffectsManager::frontHandEffectTriggered);
  t.field("backHandEffectTriggered", &bloodEffectsManager::backHandEffectTriggered);
}

// Must list the parts in the same order as Update, because had_ is matched by index.
void bloodEffectsManager::Start() {
  const eng::Ref<eng::Object>* parts[] = {&head, &frontLeg, &backLeg, &frontHand, &backHand};
  for (int i = 0; i < 5; ++i) had_[i] = static_cast<bool>(*parts[i]);
}

bool bloodEffectsManager::Lost(const eng::Ref<eng::Object>& part, bool wasSet) const {
  return wasSet && (!part || part->IsDestroyed());
}

void bloodEffectsManager::Update() {
  struct Part {
    const eng::Ref<eng::Object>& object;
    eng::Ref<eng::ParticleSystem>& trickle;
    bool& triggered;
  };
  // The entries hold references, so setting triggered here changes the component's own flag.
  Part parts[] = {{head, trickleBloodHead, headEffectTriggered},
                  {frontLeg, trickleBloodFrontLeg, frontLegEffectTriggered},
                  {backLeg, trickleBloodBackLeg, backLegEffectTriggered},
                  {frontHand, trickleBloodFrontHand, frontHandEffectTriggered},
                  {backHand, trickleBloodBackHand, backHandEffectTriggered}};
  for (int i = 0; i < 5; ++i) {
    Part& p = parts[i];
    if (p.triggered || !Lost(p.object, had_[i])) continue;
    if (p.trickle) p.trickle->Play();
    // Set even when there is no trickle to play, so a lost part is handled once.
    p.triggered = true;
  }
  // Kept outside the loop and its flags, so a headless character that becomes active again is
  // caught again.
  if (Lost(head, had_[0]) && playerBehaviourController && playerBehaviourController->active)
    playerBehaviourController->ChangeBehaviour();
}

// --- Collision2DExtensions --------------------------------------------------------------------

bool Collision2DExtensions::CanDamageCharacter(const eng::Collision2D& contact) {
  return CanDamageCharacter(contact.collider);
}

// Looks at the direct parent only: a collider on the root itself, or one nested deeper, does not
// count.
bool Collision2DExtensions::CanDamageCharacter(const eng::Collider2D* collider) {
  if (!collider) return false;
  auto* cc = ParentCharacter(collider->gameObject());
  return cc && cc->CanFight();
}

// --- Healthbar ------------------------------------------------------------------------------

void Healthbar::Describe(eng::TypeInfo& t) {
  t.field("healthbar", &Healthbar::healthbar);
  t.field("maxHealth", &Healthbar::maxHealth);
  t.field("HP", &Healthbar::HP);
  t.field("takeDamageEvents", &Healthbar::takeDamageEvents);
  t.field("destroyEvents", &Healthbar::destroyEvents);
  t.method("TakeDamage", &Healthbar::TakeDamage);
  t.method("RegenHP", &Healthbar::RegenHP);
  t.method("UpdateMaxHP", &Healthbar::UpdateMaxHP);
  t.method("UpdateUI", &Healthbar::UpdateUI);
  t.method("DestroyObject", &Healthbar::DestroyObject);
}

void Healthbar::Start() {
  HP = maxHealth;
  UpdateUI();
}

// The negated comparison also rejects a maxHealth that is not a number, which a plain "<= 0" would
// let through. 30 of 120 fills 0.25.
float Healthbar::Fill() const {
  if (!(maxHealth > 0) || !std::isfinite(HP)) return 0;
  return eng::mathf::Clamp01(HP / maxHealth);
}

void Healthbar::UpdateUI() {
  if (healthbar) healthbar->SetFillAmount(Fill());
}

// Listeners run before the subtraction, so they still read the old health, unlike those of
// HP::damageEvent.
void Healthbar::TakeDamage(float damage) {
  takeDamageEvents.Invoke(damage);
  HP -= damage;
  if (HP > 0) UpdateUI();
  else DestroyObject();
}

void Healthbar::RegenHP() {
  HP = maxHealth;
  UpdateUI();
}

// A new maximum also refills: 250 leaves the bar full at 250 of 250.
void Healthbar::UpdateMaxHP(float hp) {
  maxHealth = HP = hp;
  UpdateUI();
}

// Empties the bar and raises destroyEvents; removing anything is left to the listeners.
void Healthbar::DestroyObject() {
  if (healthbar) healthbar->SetFillAmount(0);
  destroyEvents.Invoke();
}

}  // namespace game
