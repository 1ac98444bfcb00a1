/*
 * Turns a switched-on Gun into moving bullet objects, and uses the same Gun switch to run the
 * laser and the saw. Gun::Update counts a timer down and calls ReadyToShoot, which goes through
 * CreateBullet to SpawnBullet; the bullet then lives by its own collision callbacks and expiry
 * coroutine. Laser and ChainSaw copy Gun::working into their `active` flag in Update, and
 * ChainSawKnife reads the saw's flag when its blade touches something. Damage goes to the HP on
 * the very object that was hit, so the limb takes it rather than the whole character.
 */
#include "game/weapons/guns.hpp"


#include <cmath>
#include <type_traits>

#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "engine/physics/collider2d.hpp"
#include "engine/physics/joints2d.hpp"
#include "engine/physics/rigidbody2d.hpp"
#include "engine/render/animator.hpp"
#include "engine/render/particles.hpp"
#include "engine/render/renderer.hpp"
#include "game/characters/character_controller.hpp"
#include "game/characters/damage.hpp"
#include "game/characters/player_behaviour_controller.hpp"
#include "game/characters/zombie.hpp"
#include "game/effects/sound.hpp"
#include "game/items/explosives.hpp"

namespace game {

RB_TYPE(Gun)
static_assert(std::is_base_of_v<IRunning, Gun>);
RB_TYPE(ShortGun)
RB_TYPE(Bullet)
RB_TYPE(BulletRicochet)
RB_TYPE(Laser)
RB_TYPE(ChainSaw)
RB_TYPE(ChainSawKnife)

namespace {
// Rotates counter-clockwise for positive degrees: (1, 0) turned by 90 gives (0, 1). The length is
// kept, so a unit direction stays one and can be multiplied by a speed afterwards.
eng::Vec2 Turn(eng::Vec2 v, float degrees) {
  float r = degrees * eng::kDeg2Rad, c = std::cos(r), s = std::sin(r);
  return {v.x * c - v.y * s, v.x * s + v.y * c};
}
// Despite the name, the callers pass the limb that was hit, not an item. It looks one level up
// only, so a collider nested deeper under the character does not count.
bool HeldByCharacter(const eng::Object& o) {
  eng::Object* p = o.parentObject();
  return p && p->GetComponent<PlayerBehaviourController>();
}
}  // namespace

// Looks through the joints on the item itself, so a joint that sits on the hand and points at the
// item is not found. The first live connection whose body is a direct child of a
// CharacterController wins.
eng::Object* HolderOf(const eng::Object& item) {
  for (auto* j : item.GetComponents<eng::Joint2D>()) {
    eng::Rigidbody2D* other = j->connectedBody.get();
    if (!other || other->IsDestroyed()) continue;
    eng::Object* limbParent = other->gameObject().parentObject();
    if (limbParent && limbParent->GetComponent<CharacterController>()) return limbParent;
  }
  return nullptr;
}

std::vector<eng::Collider2D*> CollidersOf(eng::Object& o) { return o.GetComponentsInChildren<eng::Collider2D>(true); }

// --- Gun -----------------------------------------------------------------------------

void Gun::Describe(eng::TypeInfo& t) {
  t.field("cooldown", &Gun::cooldown);
  t.field("bulletSpeed", &Gun::bulletSpeed);
  t.field("meleeGun", &Gun::meleeGun);
  t.field("barrel", &Gun::barrel);
  t.field("bulletPrefab", &Gun::bulletPrefab);
  t.field("shootEvent", &Gun::shootEvent);
  t.field("working", &Gun::working);
  t.field("_cooldown", &Gun::_cooldown);
  t.method("Activate", static_cast<void (Gun::*)()>(&Gun::Activate));
  t.method("Shot", &Gun::Shot);
}

void Gun::Start() { _animator = GetComponent<eng::Animator>(); }

void Gun::Update() {
  // The timer runs on below zero while the gun is off, so a gun that has rested longer than its
  // cooldown fires in the first Update after being switched on.
  _cooldown -= eng::Time::deltaTime();
  if (_cooldown <= 0 && working && bulletPrefab) ReadyToShoot();
}

eng::Object* SpawnBullet(const eng::Template& prefab, eng::Object& shooter, const eng::Transform* barrel,
                         const std::vector<eng::Collider2D*>& own) {
  // Beside the shooter, so the bullets go with everything else the sandbox clears.
  eng::Object* b = eng::Instantiate(prefab, shooter.transform().parent());
  if (!b) return nullptr;
  // The barrel's depth is dropped, so the bullet is always placed at z = 0.
  eng::Vec2 at = (barrel ? barrel->position() : shooter.transform().position()).xy();
  b->transform().SetPosition(eng::Vec3(at.x, at.y, 0));
  if (auto* g = b->GetComponent<Grenade>()) g->ActivateGrenade();
  // Collision is ignored pair by pair: a bullet with 1 collider and a shooter's list of 12 give 12
  // calls. Without it the bullet would strike the gun it starts in.
  for (auto* bc : CollidersOf(*b))
    for (auto* c : own) eng::Physics2D::IgnoreCollision(bc, c);
  return b;
}

// Null means no bullet was made, and then the cooldown, animation and event are left untouched. A
// successful call does all three, so Shot also pushes back the next automatic shot.
eng::Object* Gun::CreateBullet(float angle) {
  if (!bulletPrefab) return nullptr;
  // Bullets fly through the gun and the hands that hold it.
  std::vector<eng::Collider2D*> own = CollidersOf(gameObject());
  // The item's own colliders do not include the holder's, as the two are linked by a joint and not
  // by parenting; the whole character is added, not just the gripping hand.
  if (eng::Object* holder = HolderOf(gameObject())) {
    auto more = CollidersOf(*holder);
    own.insert(own.end(), more.begin(), more.end());
  }
  eng::Object* b = SpawnBullet(*bulletPrefab, gameObject(), barrel.get(), own);
  if (!b) return nullptr;
  // The spread is applied to the direction first, and both the sprite's heading and the velocity
  // come from the result, so the bullet points the way it flies.
  eng::Vec2 dir = Turn(transform().right().Normalized(), angle);
  float heading = std::atan2(dir.y, dir.x) * eng::kRad2Deg;
  b->transform().SetRotation(heading);
  if (auto* rb = b->GetComponent<eng::Rigidbody2D>()) rb->SetVelocity(dir * bulletSpeed);
  if (_animator) _animator->SetTrigger("shoot");
  _cooldown = cooldown;
  shootEvent.Invoke();
  return b;
}

void ShortGun::Describe(eng::TypeInfo& t) { t.field("delta", &ShortGun::delta); }

void ShortGun::ReadyToShoot() {
  // With the default delta of 10 the pellets leave at -20, -10, 0, 10 and 20 degrees. Each goes
  // through CreateBullet, so shootEvent fires five times a volley, while the cooldown is merely
  // set to the same value again.
  for (int i = -2; i <= 2; ++i) CreateBullet(static_cast<float>(i) * delta);
}

// --- Bullet --------------------------------------------------------------------------

void Bullet::Describe(eng::TypeInfo& t) {
  t.field("damage", &Bullet::damage);
  t.field("destroyEvent", &Bullet::destroyEvent);
  t.field("lifetime", &Bullet::lifetime);
}

// A lifetime of zero or less starts no countdown, and the bullet then stays until it hits
// something.
void Bullet::Start() {
  if (lifetime > 0) StartCoroutine(Expire());
}

eng::Routine Bullet::Expire() {
  co_await eng::WaitSeconds{lifetime};
  world().Destroy(&gameObject());
}

void Bullet::Hit(eng::Object& target) {
  if (spent_) return;  // two limbs touched in one step: one hit
  spent_ = true;
  // A target without HP takes no damage, but the bullet is used up all the same.
  if (auto* hp = target.GetComponent<HP>()) hp->Damage(damage);
  destroyEvent.Invoke();
  world().Destroy(&gameObject());
}

// A contact that cannot damage a character leaves the bullet unspent, so it can bounce and still
// hurt someone later. The trigger callback below has no such test: any live trigger contact spends
// it.
void Bullet::OnCollisionEnter2D(const eng::Collision2D& c) {
  if (c.collider && Collision2DExtensions::CanDamageCharacter(c)) Hit(c.collider->gameObject());
}

void Bullet::OnTriggerEnter2D(eng::Collider2D* other) {
  if (other && !other->IsDestroyed()) Hit(other->gameObject());
}

// --- BulletRicochet ------------------------------------------------------------------

void BulletRicochet::Describe(eng::TypeInfo& t) {
  t.field("collisionEvents", &BulletRicochet::collisionEvents);
  t.field("createSound", &BulletRicochet::createSound);
  t.field("bulletSpeed", &BulletRicochet::bulletSpeed);
  t.field("takeTrigger", &BulletRicochet::takeTrigger);
  t.field("lifetime", &BulletRicochet::lifetime);
}

void BulletRicochet::Awake() { rb = GetComponent<eng::Rigidbody2D>(); }

void BulletRicochet::OnTriggerEnter2D(eng::Collider2D* other) {
  if (takeTrigger || !other) return;
  eng::Object* parent = other->gameObject().parentObject();
  auto* boss = parent ? parent->GetComponent<IBulletTarget>() : nullptr;
  if (!boss) return;
  takeTrigger = true;  // one hit per bullet
  boss->MoveToRandomSpawnPoint();
}

void BulletRicochet::Start() {
  if (lifetime > 0) StartCoroutine(Expire());
}

eng::Routine BulletRicochet::Expire() {
  co_await eng::WaitSeconds{lifetime};
  world().Destroy(&gameObject());
}

// The velocity is read before the step resolves the contact, so the bounce
// reflects the way the bullet came in.
void BulletRicochet::FixedUpdate() {
  if (rb) lastVelocity = rb->velocity();
}

// Only the direction of `last` matters; the result has length `speed` when `n` is a unit vector.
// For last (3, -4), n (0, 1) and speed 10: d is (0.6, -0.8), dn is -0.8, and the result is (6, 8).
// A near-zero `last` gives a zero vector instead of a division by zero.
eng::Vec2 BulletRicochet::Reflect(eng::Vec2 last, eng::Vec2 n, float speed) {
  eng::Vec2 d = last.Length() > 1e-5f ? last.Normalized() : eng::Vec2{};
  float dn = d.x * n.x + d.y * n.y;
  return (d - n * (2 * dn)) * speed;
}

// The special targets are tried first, TNT, then doors, then zombies, and each returns early, so
// collisionEvents and the bounce happen only for other surfaces.
void BulletRicochet::OnCollisionEnter2D(const eng::Collision2D& c) {
  eng::Object* other = c.gameObject;
  if (other) {
    if (auto* tnt = other->GetComponent<TNT>()) {
      tnt->Boom();
      world().Destroy(&gameObject());
      return;
    }
    if (auto* door = other->GetComponent<IDoor>()) {
      world().Destroy(&gameObject());
      door->ToggleDoor();
      return;
    }
    // A zombie hit by a ricochet dies on the spot; the bullet flies on. The
    // limb that was hit names the zombie (its body may be the zombie's root).
    eng::Object* limb = c.collider ? &c.collider->gameObject() : other;
    if (eng::Object* parent = limb->parentObject())
      if (auto* z = parent->GetComponent<Zombie>()) {
        world().Destroy(parent);
        if (CountZombieKill(*z) && createSound) createSound->Create();
        if (rb) rb->SetVelocity(lastVelocity);  // through, not off: the zombie is gone
        return;
      }
  }
  collisionEvents.Invoke();
  if (!rb) return;
  // A bullet that has all but stopped is sent on along its last course. This stands when the
  // collision reports no contacts; otherwise the reflection below replaces it.
  if (rb->velocity().Length() < 0.1f) {
    eng::Vec2 d = lastVelocity.Length() > 1e-5f ? lastVelocity.Normalized() : eng::Vec2{};
    rb->SetVelocity(d * bulletSpeed);
  }
  if (c.contacts.empty()) return;
  eng::Vec2 r = Reflect(lastVelocity, c.contacts.front().normal, bulletSpeed);
  rb->SetVelocity(r);
  // A zero velocity has no heading, so the old rotation is kept rather than snapping to 0 degrees.
  if (r.Length() > 0) transform().SetRotation(std::atan2(r.y, r.x) * eng::kRad2Deg);
}

// --- Laser ---------------------------------------------------------------------------

void Laser::Describe(eng::TypeInfo& t) {
  t.field("laserPoint", &Laser::laserPoint);
  t.field("active", &Laser::active);
  t.field("laserClip", &Laser::laserClip);
  t.field("maxLaserLength", &Laser::maxLaserLength);
  t.field("damagePerSecond", &Laser::damagePerSecond);
  t.field("damageEvents", &Laser::damageEvents);
}

eng::AudioSource* LoopingSource(eng::Object& o, std::shared_ptr<eng::AudioClip> clip) {
  auto* a = o.AddComponent<eng::AudioSource>();
  a->clip = std::move(clip);
  a->loop = true;
  a->playOnAwake = false;
  a->spatialBlend = 0;
  a->outputAudioMixerGroup = "Effects";
  a->Stop();
  return a;
}
void RunLoop(eng::AudioSource* a, bool on) {
  if (!a) return;
  if (on && !a->isPlaying()) a->Play();
  if (!on && a->isPlaying()) a->Stop();
}

void Laser::Start() {
  gun_ = GetComponent<Gun>();
  line_ = GetComponent<eng::LineRenderer>();
  if (line_) line_->SetPositionCount(2);
  audio_ = LoopingSource(gameObject(), laserClip);
}

void Laser::Update() {
  active = gun_ && gun_->working;
  if (!active) {
    // Both ends on the same point make a line of no length, which hides the beam without disabling
    // the renderer.
    if (line_) line_->SetPositions({eng::Vec3{}, eng::Vec3{}});
    RunLoop(audio_.get(), false);
    return;
  }
  eng::Vec2 from = (laserPoint ? laserPoint->position() : transform().position()).xy();
  eng::Vec2 dir = transform().right().Normalized();
  // The beam starts inside its own gun and the hands holding it: those are
  // looked past, every other collider stops it where it starts.
  eng::Object* holder = HolderOf(gameObject());
  eng::Object* self = &gameObject();
  // Climbs from the collider to the root, so parts nested at any depth under the gun or its holder
  // are skipped.
  auto accept = [self, holder](const eng::Collider2D* c) {
    for (const eng::Transform* t = &c->transform(); t; t = t->parent()) {
      const eng::Object* o = &t->gameObject();
      if (o == self || o == holder) return false;
    }
    return true;
  };
  eng::RaycastHit2D hit = eng::Physics2D::Raycast(from, dir, maxLaserLength, eng::Physics2D::DefaultRaycastLayers, accept);
  // Full length is the default and only a hit that can damage a character shortens it. With length
  // 10 and a fighter 4 away, the beam is drawn 4 long.
  eng::Vec2 end = from + dir * maxLaserLength;
  if (hit && Collision2DExtensions::CanDamageCharacter(hit.collider)) {
    end = hit.point;
    eng::Object& target = hit.collider->gameObject();
    auto* hp = target.GetComponent<HP>();
    double now = eng::Time::time();
    // The timer belongs to the laser, not to the target: sweeping from one limb to another within
    // the same second does not hurt the second one. The whole damagePerSecond is dealt in one go,
    // with no scaling by frame time.
    if (hp && HeldByCharacter(target) && now - lastCollisionTime >= 1.0) {
      eng::Log::Info(std::string("попал в: ") + target.name);
      hp->Damage(damagePerSecond);
      damageEvents.Invoke(hit.point);
      lastCollisionTime = now;
    }
  }
  if (line_) line_->SetPositions({eng::Vec3(from.x, from.y, 0), eng::Vec3(end.x, end.y, 0)});
  RunLoop(audio_.get(), true);
}

// --- ChainSaw ------------------------------------------------------------------------

void ChainSaw::Describe(eng::TypeInfo& t) {
  t.field("active", &ChainSaw::active);
  t.field("laserClip", &ChainSaw::laserClip);
  t.field("damage", &ChainSaw::damage);
}

void ChainSaw::Start() {
  gun_ = GetComponent<Gun>();
  audio_ = LoopingSource(gameObject(), laserClip);
  // Takes the first particle system on a descendant; one on the saw object itself is passed over,
  // because Update switches the smoke's object on and that must be a separate object.
  for (auto* p : gameObject().GetComponentsInChildren<eng::ParticleSystem>(true))
    if (&p->gameObject() != &gameObject()) {
      smoke_ = p;
      break;
    }
}

void ChainSaw::Update() {
  active = gun_ && gun_->working;
  RunLoop(audio_.get(), active);
  if (!smoke_) return;
  // Testing isEmitting keeps Play and Stop to the moments of change, so the smoke is not restarted
  // each frame.
  if (active && !smoke_->isEmitting()) {
    smoke_->gameObject().SetActive(true);
    smoke_->Play();
  } else if (!active && smoke_->isEmitting()) {
    smoke_->Stop();
  }
}

void ChainSawKnife::Describe(eng::TypeInfo& t) {
  t.field("chainSaw", &ChainSawKnife::chainSaw);
  t.field("damageEvents", &ChainSawKnife::damageEvents);
}

// Runs for both the first touch and the continuing contact, so the time check below, not the
// callback rate, sets the pace of damage.
void ChainSawKnife::Tick(const eng::Collision2D& c) {
  if (!chainSaw || !chainSaw->active || !c.collider) return;
  if (!Collision2DExtensions::CanDamageCharacter(c)) return;
  eng::Object& target = c.collider->gameObject();
  auto* hp = target.GetComponent<HP>();
  if (!hp || !HeldByCharacter(target)) return;
  double now = eng::Time::time();
  // The small slack lets a tick through when summed physics steps land a hair under 0.2 s. The
  // time is shared by all targets, so a blade touching two limbs at once hurts one of them per
  // tick.
  if (now - lastCollisionTime < kTickSeconds - 1e-6) return;
  damageEvents.Invoke(c.contacts.empty() ? c.collider->transform().position().xy() : c.contacts.front().point);
  hp->Damage(chainSaw->damage);
  lastCollisionTime = now;
}

}  // namespace game
