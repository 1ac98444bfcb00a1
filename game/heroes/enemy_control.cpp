/*
 * Moves an enemy toward a hero it knows through IChaseHero, and ends its life. Start settles which
 * hero to chase; Update then compares the two bodies and leaves moveDirection and distance for
 * FixedUpdate, which turns them into force, animation and hops. Update also starts the Punch
 * coroutine when the hero is near. Health runs the other way: FeedHealthbar passes limb damage to
 * the bar, and the emptied bar leads to DestroyObject, which reports to the hero before the object
 * goes.
 */
#include "game/heroes/enemy_control.hpp"

#include <cmath>

#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "engine/physics/physics2d.hpp"
#include "game/characters/character_controller.hpp"
#include "game/characters/damage.hpp"
#include "game/characters/put_entity_in_hands.hpp"
#include "game/effects/motion.hpp"
#include "game/heroes/level_link.hpp"
#include "game/weapons/guns.hpp"

namespace game {

// The block is searched for up the hierarchy, so a collider on a child of the block's object
// counts too.
bool BlockAhead(eng::Vec2 centre, float radius) {
  for (auto* c : eng::Physics2D::OverlapCircleAll(centre, radius))
    if (c && c->gameObject().GetComponentInParent<IBlock>()) return true;
  return false;
}

void Lift(eng::Rigidbody2D& body, float height) {
  // Placed, not pushed: the controllers set the body's velocity every step.
  body.transform().SetPosition(body.position() + eng::Vec2{0, height});
}

// Null feet give false, so a character without ground feet does not hop.
bool OnGround(const eng::Transform* feet, eng::LayerMask ground) {
  return feet && eng::Physics2D::OverlapCircle(feet->position().xy(), 0.1f, ground) != nullptr;
}

// Subscribes the limbs that exist at the time of the call, so limbs added later do not feed the
// bar. Call it once per bar: a second call would add second listeners and each hit would count
// twice. `died` is a plain function pointer that can capture nothing, which is why the owner is
// handed back to it.
void FeedHealthbar(eng::Object& character, Healthbar& bar, eng::Behaviour& owner, void (*died)(eng::Behaviour&)) {
  eng::Ref<Healthbar> weakBar(&bar);
  for (auto* hp : character.GetComponentsInChildren<HP>())
    hp->damageEvent.AddListener([weakBar](float d) {
      if (weakBar) weakBar->TakeDamage(d);
    });
  eng::Ref<eng::Behaviour> weakOwner(&owner);
  bar.destroyEvents.AddListener([weakOwner, died] {
    if (weakOwner) died(*weakOwner);
  });
}

void EnemyControl::Describe(eng::TypeInfo& t) {
  t.field("groundLayer", &EnemyControl::groundLayer);
  t.field("bloodEffect", &EnemyControl::bloodEffect);
  t.field("zombieLeft", &EnemyControl::zombieLeft);
  t.field("level", &EnemyControl::level);
  t.field("moveSpeed", &EnemyControl::moveSpeed);
  t.field("jumpForce", &EnemyControl::jumpForce);
  t.field("characterController", &EnemyControl::characterController);
  t.field("healthbar", &EnemyControl::healthbar);
  t.field("groundPositions", &EnemyControl::groundPositions);
  t.field("frontHand", &EnemyControl::frontHand);
  t.field("colliders", &EnemyControl::colliders);
  t.field("powerUp", &EnemyControl::powerUp);
  t.field("rb", &EnemyControl::rb);
  t.field("circleOffset", &EnemyControl::circleOffset);
  t.field("detectionRadius", &EnemyControl::detectionRadius);
  t.field("active", &EnemyControl::active);
  t.field("playerTransform", &EnemyControl::playerTransform);
  t.field("cooldownX", &EnemyControl::cooldownX);
  t.field("maxDistance", &EnemyControl::maxDistance);
  t.field("stopOfNear", &EnemyControl::stopOfNear);
  t.field("leftAndRight", &EnemyControl::leftAndRight);
  t.field("punchDamage", &EnemyControl::punchDamage);
  t.field("healthMultiplier", &EnemyControl::healthMultiplier);
  t.method("DestroyObject", &EnemyControl::DestroyObject);
  t.method("IgnoreCollision", &EnemyControl::IgnoreCollision);
}

// Looked up afresh on each call, since the hero may go between two frames. An object that is still
// reachable but already marked destroyed counts as gone.
IChaseHero* EnemyControl::Hero() const {
  eng::Object* o = playerTransform.get();
  if (!o || o->IsDestroyed()) return nullptr;
  return o->GetComponent<IChaseHero>();
}

// Levels 0 and 1 take the first enabled hero whose HeroKind equals the level; other levels keep
// the playerTransform they were given.
void EnemyControl::Start() {
  if (level == 0 || level == 1)
    for (auto* h : world().FindEnabled<IChaseHero>())
      if (h->HeroKind() == level) {
        // IChaseHero is a bare interface, so the cast crosses over to the component side to reach
        // the game object.
        playerTransform = &dynamic_cast<eng::Component*>(h)->gameObject();
        break;
      }
  // A zombieHealth of 100 with a multiplier of 1.5 gives a bar of 150. Without level settings the
  // bar keeps its own maximum.
  if (auto lv = level_link::CurrentLevel(); lv.found && healthbar) healthbar->UpdateMaxHP(lv.zombieHealth * healthMultiplier);
  if (IChaseHero* h = Hero()) rig = h->HeroBody();
  // Inside this class the bare name IgnoreCollision means the method, so the type needs its
  // namespace.
  ignore_ = gameObject().GetComponent<game::IgnoreCollision>();
  if (healthbar && rb)
    FeedHealthbar(rb->gameObject(), *healthbar, *this,
                  [](eng::Behaviour& b) { static_cast<EnemyControl&>(b).DestroyObject(); });
}

void EnemyControl::Update() {
  IChaseHero* hero = Hero();
  eng::Rigidbody2D* heroBody = hero ? hero->HeroBody() : nullptr;
  if (!rb) return;
  // True while the hero stands at the larger x: hero at 5 and enemy at 2 give true. Without
  // leftAndRight the value set beforehand stays.
  if (leftAndRight && heroBody) zombieLeft = heroBody->position().x > rb->position().x;
  // No hero (never found, or gone): nowhere to go.
  if (heroBody) moveDirection = {heroBody->position().x - rb->position().x >= 0 ? 1.0f : -1.0f, 0};
  else moveDirection = {};
  if (active && playerTransform) {
    // Refreshed just while active, the same condition under which FixedUpdate reads it.
    distance = heroBody ? (heroBody->position() - rb->position()).Length() : 0;
    if (frontHand && !rotatingFrontHand && distance < maxDistance) StartCoroutine(Punch());
  }
}

void EnemyControl::FixedUpdate() {
  if (!rb) return;
  // The hop is a small lift each physics step while a block is ahead, so its
  // height does not depend on how many frames a second are drawn.
  if (playerTransform) {
    eng::Transform& t = rb->transform();
    eng::Vec2 left = t.right() * -1.0f;
    // The offset is multiplied by the scale's x, so a mirrored enemy probes its other side: offset
    // 0.5 lies half a unit to the left at scale 1 and half a unit to the right at scale -1.
    eng::Vec2 probe = rb->position() + left * (transform().localScale().x * circleOffset.x) + t.up() * circleOffset.y;
    if (BlockAhead(probe, detectionRadius) && OnGround(groundPositions.get(), groundLayer)) {
      eng::Log::Info("Jump");
      // With jumpForce 5 and a step of 0.02 seconds this raises the body 0.1 units per step.
      Lift(*rb, jumpForce * world().time.fixedDeltaTime);
    }
  }
  if (active && Hero()) {
    rb->AddForce(moveDirection * moveSpeed);
    bool moving = moveDirection.SqrLength() > 0;
    if (characterController) {
      // stopOfNear affects the walking animation call alone; the force above is applied either
      // way.
      if (moving && !(stopOfNear && distance <= maxDistance)) characterController->Walk();
      else characterController->Idle();
    }
  } else if (characterController) {
    characterController->Idle();
  }
}

// One punch: a short wait, a 0.4 second swing, a push, the hit and a cooldown. rotatingFrontHand
// is set before the first wait and holds until the cooldown ends, so Update cannot start a second
// punch meanwhile. The hero, the hand and the body may vanish during a wait and are checked again
// after it.
eng::Routine EnemyControl::Punch() {
  rotatingFrontHand = true;
  IChaseHero* hero = Hero();
  if (!hero || !frontHand || !rig) {
    // Released here as well, or this early exit would block later punches.
    rotatingFrontHand = false;
    co_return;
  }
  ++punches_;
  // A held item would hit the puncher's own limbs on the way: let it pass them.
  if (auto* hands = playerTransform->GetComponentInChildren<PutEntityInHands>(); hands && hands->_entityNow)
    for (auto* ic : CollidersOf(hands->_entityNow->gameObject()))
      for (auto& mine : colliders)
        if (mine) eng::Physics2D::IgnoreCollision(ic, mine.get());
  co_await eng::WaitSeconds{world().random.Range(0.1f, 0.3f)};
  const float target = zombieLeft ? -160.0f : 160.0f;
  const float duration = 0.4f;
  for (float t = 0; t < duration && frontHand;) {
    // Time is added before the turn, so the first frame already moves the arm: 0.1 of 0.4 seconds
    // is a quarter of the way, 40 of 160 degrees.
    t += world().time.deltaTime;
    frontHand->MoveRotation(eng::mathf::LerpAngle(0, target, t / duration));
    co_await eng::NextFrame{};
  }
  if (frontHand) {
    eng::Vec2 right = frontHand->transform().right();
    frontHand->AddForce(right * (zombieLeft ? -150.0f : 150.0f));
  }
  // The swing lands on a hero still within reach.
  if (IChaseHero* h = Hero(); h && punchDamage > 0 && h->HeroBody() && rb &&
                              (h->HeroBody()->position() - rb->position()).Length() < maxDistance)
    h->TakeHit(punchDamage);
  co_await eng::WaitSeconds{world().random.Range(0.9f, 1.7f) * cooldownX};
  rotatingFrontHand = false;
}

// powerUpSpawned is the once-guard for the whole death, whether or not a power-up drops.
void EnemyControl::DestroyObject() {
  if (powerUpSpawned) return;
  powerUpSpawned = true;
  eng::Log::Info("Zombie died");
  if (IChaseHero* hero = Hero()) {
    eng::Vec2 at = rb ? rb->position() : transform().position().xy();
    if (bloodEffect) eng::Instantiate(*bloodEffect, nullptr, at);
    // Must come before EnemyDied, which takes this enemy off the hero's list: afterwards the last
    // enemy would find a count of 0 instead of 1.
    if (powerUp && hero->EnemyCount() == 1 && hero->HasEnemy(this)) eng::Instantiate(*powerUp, nullptr, at - eng::Vec2{0, 0.5f});
    hero->EnemyDied(this);
  }
  eng::Destroy(&gameObject());
}

// An impulse acts at once, as suits a single knock, unlike the steady push in FixedUpdate.
void EnemyControl::AddForce(eng::Vec2 direction, float force) {
  if (rb) rb->AddForce(direction * force, eng::ForceMode2D::Impulse);
}

void EnemyControl::IgnoreCollision(eng::Object* item) {
  if (!item || !ignore_) return;
  ignore_->ignore.push_back(eng::Ref<eng::Object>(item));
  ignore_->Ignore();
}

RB_TYPE(EnemyControl)

}  // namespace game
