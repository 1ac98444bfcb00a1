/*
 * Starts a volcano's eruption, lets its particles kill limbs, completes a climb when the climber
 * touches an item, and supplies small pieces that scale a body's speed, push what they hit or
 * switch collisions off. The components do not call one another; each answers engine callbacks or
 * a method called by name. Climbers, zombies, riders and the hero are found through interfaces, so
 * this code does not depend on their classes.
 */
#include "game/gadgets/volcano.hpp"

#include <type_traits>

#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "engine/physics/collider2d.hpp"
#include "engine/physics/rigidbody2d.hpp"
#include "engine/render/renderer.hpp"
#include "game/characters/damage.hpp"
#include "game/characters/player_behaviour_controller.hpp"
#include "game/effects/motion.hpp"
#include "game/effects/sound.hpp"
#include "game/effects/spawners.hpp"

namespace game {

RB_TYPE(Vulcan)
static_assert(std::is_base_of_v<ICapExempt, Vulcan>);
RB_TYPE(ParticleCollisionVulcano)
static_assert(std::is_base_of_v<eng::IParticleCollisionListener, ParticleCollisionVulcano>);
RB_TYPE(VulcanItem)
RB_TYPE(VelocityMultiplication)
RB_TYPE(AddForceCollision)
RB_TYPE(BroomstickCollision)
RB_TYPE(IgnoreCollisionObject)
RB_TYPE(SparkBody)

// --- Volcano -------------------------------------------------------------------------

void Vulcan::Describe(eng::TypeInfo& t) {
  t.field("createParticles", &Vulcan::createParticles);
  t.method("Activate", &Vulcan::Activate);
}

void Vulcan::Activate() {
  eng::Log::Info(kActivateLine);
  if (createParticles) createParticles->Create();
}

void ParticleCollisionVulcano::Describe(eng::TypeInfo& t) {
  t.field("soundEvent", &ParticleCollisionVulcano::soundEvent);
  t.field("SoundCapResetSpeed", &ParticleCollisionVulcano::SoundCapResetSpeed);
  t.field("MaxSounds", &ParticleCollisionVulcano::MaxSounds);
}

void ParticleCollisionVulcano::Update() {
  TimePassed += eng::Time::deltaTime();
  // Starts a new counting window, in which at most MaxSounds impacts are heard.
  if (TimePassed > SoundCapResetSpeed) {
    TimePassed = 0;
    soundsPlayed = 0;
  }
}

void ParticleCollisionVulcano::OnParticleCollision(eng::ParticleSystem&,
                                                   const std::vector<eng::ParticleCollisionEvent>& events) {
  for (const auto& e : events) {
    // The cap limits only the sound: with MaxSounds at 3, ten impacts in one window make three
    // sounds, but all ten go on to the damage below.
    if (soundsPlayed < MaxSounds) {
      ++soundsPlayed;
      soundEvent.Invoke();
    }
    if (!e.other || e.other->IsDestroyed()) continue;
    auto* hp = e.other->GetComponent<HP>();
    eng::Object* parent = e.other->parentObject();
    // The character is sought through all the parents, so a deeper nested part counts too. One
    // batch can hold several hits on the same limb, and the IsDead test skips those after the
    // fatal one.
    if (!hp || hp->IsDead() || !parent || !parent->GetComponentInParent<PlayerBehaviourController>()) continue;
    // Twice the health left, so a single particle is enough: a limb with 30 takes 60.
    hp->Damage(2 * hp->HpAmount());
  }
}

void VulcanItem::OnTriggerEnter2D(eng::Collider2D* other) {
  // Several colliders of one climber may enter together. The check on the item itself keeps
  // LevelComplete from running again after the first.
  if (!other || other->IsDestroyed() || gameObject().IsDestroyed()) return;
  auto* climber = other->gameObject().GetComponentInParent<IClimber>();
  if (!climber) return;
  climber->LevelComplete();
  world().Destroy(&gameObject());
}

// --- Small physics pieces ------------------------------------------------------------

void VelocityMultiplication::Describe(eng::TypeInfo& t) {
  t.field("velocityK", &VelocityMultiplication::velocityK);
  t.field("angularVelocityK", &VelocityMultiplication::angularVelocityK);
}

void VelocityMultiplication::Awake() { rb_ = GetComponent<eng::Rigidbody2D>(); }

void VelocityMultiplication::FixedUpdate() {
  if (!rb_) return;
  // Applied once per physics step, so the effect compounds: a factor of 0.9 leaves about 35% of
  // the speed after ten steps.
  rb_->SetVelocity(rb_->velocity() * velocityK);
  rb_->SetAngularVelocity(rb_->angularVelocity() * angularVelocityK);
}

void AddForceCollision::Describe(eng::TypeInfo& t) { t.field("pushForce", &AddForceCollision::pushForce); }

void AddForceCollision::Start() { rb_ = GetComponent<eng::Rigidbody2D>(); }

void AddForceCollision::OnCollisionEnter2D(const eng::Collision2D& c) {
  // It is this object's own speed that counts, so one lying still pushes nobody who walks into it.
  if (!c.gameObject || !rb_ || rb_->velocity().Length() <= kMinSpeed) return;
  eng::Object* parent = c.gameObject->parentObject();
  if (!parent || !parent->GetComponent<IKnockBackTarget>()) return;
  eng::Rigidbody2D* other = c.rigidbody ? c.rigidbody : c.gameObject->GetComponent<eng::Rigidbody2D>();
  if (!other) return;
  IWeaponSide* hero = world().FirstEnabled<IWeaponSide>();
  // The push follows the side of the hero's weapon, not the point of contact: a pushForce of 5
  // gives -5 along x when it is turned left, and +5 otherwise or with no hero.
  float side = hero && hero->WeaponRotateLeft() ? -1.0f : 1.0f;
  other->AddForce({side * pushForce, 0}, eng::ForceMode2D::Impulse);
}

void BroomstickCollision::Describe(eng::TypeInfo& t) {
  t.field("pushForce", &BroomstickCollision::pushForce);
  t.field("damage", &BroomstickCollision::damage);
  t.field("hitCooldown", &BroomstickCollision::hitCooldown);
  t.field("createSound", &BroomstickCollision::createSound);
}

void BroomstickCollision::OnTriggerEnter2D(eng::Collider2D* other) {
  double now = eng::Time::time();
  // One cooldown covers all zombies, so a sweep through a group hurts one at a time.
  if (!other || other->IsDestroyed() || now - lastHitTime < hitCooldown) return;
  eng::Object* parent = other->gameObject().parentObject();
  if (!parent || !parent->GetComponent<IZombie>()) return;
  // The shove needs a rider with a body; the damage further down does not.
  if (eng::Rigidbody2D* body = other->attachedRigidbody()) {
    IBroomRider* rider = world().FirstEnabled<IBroomRider>();
    eng::Rigidbody2D* from = rider ? rider->RiderBody() : nullptr;
    if (from && !from->IsDestroyed()) {
      eng::Vec2 away = other->transform().position().xy() - from->position();
      // At almost the same position there is no direction to push in, so the shove is left out.
      if (away.Length() > 1e-5f) body->AddForce(away.Normalized() * pushForce, eng::ForceMode2D::Impulse);
    }
  }
  if (auto* bar = parent->GetComponent<Healthbar>()) {
    bar->TakeDamage(damage);
    if (createSound) createSound->Create();
    // Only a hit on a Healthbar starts the cooldown; a shove alone does not.
    lastHitTime = now;
  }
}

void IgnoreCollisionObject::Describe(eng::TypeInfo& t) {
  t.field("colliderForIgnore", &IgnoreCollisionObject::colliderForIgnore);
  // The published name differs from the method: this binds the form that takes an object and looks
  // up its collider.
  t.method("IgnoreObject", &IgnoreCollisionObject::IgnoreObjectOf);
}

void IgnoreCollisionObject::IgnoreObjectOf(eng::Object* o) {
  if (o) IgnoreObject(o->GetComponent<eng::Collider2D>());
}

void IgnoreCollisionObject::Start() {
  if (colliderForIgnore) IgnoreObject(colliderForIgnore.get());
}

// Keeps the latest collider in colliderForIgnore, while the IgnoreCollision list also holds the
// earlier ones.
void IgnoreCollisionObject::IgnoreObject(eng::Collider2D* collider) {
  if (!collider || collider->IsDestroyed()) return;
  colliderForIgnore = collider;
  auto* list = GetComponent<IgnoreCollision>();
  // An existing list is reused, so its entries stay in force beside the new one.
  if (!list) list = gameObject().AddComponent<IgnoreCollision>();
  list->ignore.push_back(&collider->gameObject());
  list->Ignore();
}

void SparkBody::Describe(eng::TypeInfo& t) { t.field("_spriteRenderer", &SparkBody::_spriteRenderer); }

void SparkBody::Awake() {
  // A renderer set by the template takes precedence over the object's own.
  if (!_spriteRenderer) _spriteRenderer = GetComponent<eng::SpriteRenderer>();
}

}  // namespace game
