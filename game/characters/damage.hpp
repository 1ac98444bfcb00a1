#pragma once
// Health per body part, the one way damage comes in, and what a hit looks
// and sounds like: blinking, blood spray and decals, a darkening stain,
// trickling stumps, and the collapse of a character that lost its head.
#include <memory>
#include <string>

#include "engine/content/template.hpp"
#include "engine/core/event.hpp"
#include "engine/core/object.hpp"
#include "engine/core/routine.hpp"
#include "engine/physics/physics2d.hpp"
#include "engine/render/particles.hpp"
#include "engine/render/renderer.hpp"
#include "game/catalogue/capabilities.hpp"

namespace eng {
class Image;
}

namespace game {

class CreateSound;
class CreateParticles;
class PlayerBehaviourController;

// Health of one limb or any damageable object. Everything that hurts calls
// Damage; hard contacts call it themselves.
class HP : public eng::Behaviour, public IDamageable, public ISavedState {
  RB_COMPONENT(HP, eng::Behaviour)
 public:
  float hp = 100;
  float minMagnitude = 3;  // slowest impact (relative speed) that hurts
  bool hideMoney = false;  // damage here pays no stars
  eng::FloatEvent damageEvent;
  eng::VoidEvent diedEvent;
  float sHp = 0;  // the starting health, for the death payout

  // Contacts faster than this pay an extra star.
  static constexpr float kStarSpeed = 10;
  // Health per star paid on death (rounded up).
  static constexpr float kHealthPerDeathStar = 500;

  static void Describe(eng::TypeInfo& t);
  void Awake() override;
  void OnCollisionEnter2D(const eng::Collision2D& c) override;

  void Damage(float damage) override;
  // The contact is this limb's own character stepping or swinging against
  // something still, not a blow: such contacts never hurt.
  bool OwnStep(const eng::Collision2D& c) const;
  float HpAmount() const { return hp; }
  // Health has run out: the object goes at the end of the frame it died in.
  bool IsDead() const { return dead_; }
  // The starting health (the death payout) survives a save of a hurt limb.
  eng::Json SaveState(const RefWriter&) const override { return {{"sHp", sHp}}; }
  void LoadState(const eng::Json& state, const RefReader&) override;

 private:
  void Pay(int stars);
  eng::Routine DieAtEndOfFrame();
  bool dead_ = false;
};

// The protection pool of a worn armor piece, a child of the limb it guards.
class ArmorPrefab : public eng::Behaviour, public ICapExempt {
  RB_COMPONENT(ArmorPrefab, eng::Behaviour)
 public:
  float protectCount = 0;
  eng::Ref<CreateSound> crashSound;
  eng::Ref<CreateParticles> crashFX;

  static void Describe(eng::TypeInfo& t);
  // The piece breaks: its sound and particles.
  void Crash();
};

// The hurt overlay that blinks on a hard hit, and the hurt sound.
class DamageBlink : public eng::Behaviour {
  RB_COMPONENT(DamageBlink, eng::Behaviour)
 public:
  static constexpr float fadeInDuration = 0.1f;
  static constexpr float fadeOutDuration = 0.2f;
  static constexpr float kHoldSeconds = 0.3f;
  static constexpr float kBlinkDamage = 10;  // smaller hits only sound

  eng::Ref<eng::SpriteRenderer> spriteRenderer;
  eng::Ref<CreateSound> createSound;
  eng::Color originalColor;
  eng::Color transparentColor;

  static void Describe(eng::TypeInfo& t);
  void Start() override;
  void TakeDamage(float damage);

 private:
  void SetOverlay(eng::Color c);
  eng::Routine Blink();
};

// Blood spray and a blood decal where a limb is hit hard.
class OnCollision : public eng::Behaviour {
  RB_COMPONENT(OnCollision, eng::Behaviour)
 public:
  eng::Ref<CreateParticles> particles;
  std::shared_ptr<eng::Template> bloodPrefab;
  float magnitude = 3;
  eng::VoidEvent collisonEvent;

  static constexpr float kSprayEmission = 70;
  // Decals kept per limb: a limb rolling about would otherwise gather one per bump.
  static constexpr size_t kMaxDecals = 6;

  static void Describe(eng::TypeInfo& t);
  void OnCollisionEnter2D(const eng::Collision2D& c) override;

 private:
  std::vector<eng::Ref<eng::Object>> decals_;
};

// A blood stain on a limb that darkens a little with every hit.
class BloodLevel : public eng::Behaviour {
  RB_COMPONENT(BloodLevel, eng::Behaviour)
 public:
  float maxAlpha = 1;
  eng::Ref<eng::SpriteRenderer> _spriteRenderer;

  static constexpr float kPerHit = 0.001f;

  static void Describe(eng::TypeInfo& t);
  void Start() override;
  void OnDestroy() override;
  void Add(float add);

 private:
  eng::Ref<HP> hp_;
  int listener_ = 0;
};

// On a character's root: the stumps of lost limbs trickle blood, and losing
// the head collapses the character for good.
class bloodEffectsManager : public eng::Behaviour {
  RB_COMPONENT(bloodEffectsManager, eng::Behaviour)
 public:
  eng::Ref<PlayerBehaviourController> playerBehaviourController;
  eng::Ref<eng::Object> head, frontLeg, backLeg, frontHand, backHand;
  eng::Ref<eng::ParticleSystem> trickleBloodHead, trickleBloodFrontLeg, trickleBloodBackLeg, trickleBloodFrontHand,
      trickleBloodBackHand;
  bool headEffectTriggered = false, frontLegEffectTriggered = false, backLegEffectTriggered = false,
       frontHandEffectTriggered = false, backHandEffectTriggered = false;

  static void Describe(eng::TypeInfo& t);
  void Start() override;
  void Update() override;

 private:
  // A part counts as lost once it is gone or condemned; one that was never
  // set is not a loss.
  bool Lost(const eng::Ref<eng::Object>& part, bool wasSet) const;
  bool had_[5] = {};
};

// Whether a contact (or a collider) may hurt a character: the collider's
// parent is a character that may fight.
struct Collision2DExtensions {
  static bool CanDamageCharacter(const eng::Collision2D& contact);
  static bool CanDamageCharacter(const eng::Collider2D* collider);
};

// The health display of a level's hero or enemy.
class Healthbar : public eng::Behaviour {
  RB_COMPONENT(Healthbar, eng::Behaviour)
 public:
  eng::Ref<eng::Image> healthbar;
  float maxHealth = 100;
  float HP = 100;
  eng::FloatEvent takeDamageEvents;
  eng::VoidEvent destroyEvents;

  static void Describe(eng::TypeInfo& t);
  void Start() override;
  void TakeDamage(float damage);
  void RegenHP();
  void UpdateMaxHP(float hp);
  void UpdateUI();
  void DestroyObject();
  // The bar's fill for the current health: 0 when there is no full health to measure against.
  float Fill() const;
};

}  // namespace game
