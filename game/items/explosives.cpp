/*
 * Turns triggers (a burning fuse, a countdown, a touch or a direct call) into events, and a blast
 * into damage, pushes and the removal of the explosive. TNT, TNTFireball, Bomb and Grenade raise
 * an event when they go off, and bindings in the data lead from it to TNTBoom. TNTBoom accepts one
 * Boom, waits for a physics step, damages what overlaps its circle, runs each BlastPush on the
 * same object and destroys the item last. Firework has no blast: it steers its own body every
 * frame until a delay strips it down, then removes the object after a fade.
 */
#include "game/items/explosives.hpp"


#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>

#include "engine/core/world.hpp"
#include "engine/physics/collider2d.hpp"
#include "engine/physics/joints2d.hpp"
#include "engine/physics/rigidbody2d.hpp"
#include "engine/render/renderer.hpp"
#include "engine/ui/graphic.hpp"
#include "game/characters/damage.hpp"
#include "game/characters/zombie.hpp"

namespace game {

RB_TYPE(TNT)
static_assert(std::is_base_of_v<IExplosive, TNT>);
RB_TYPE(TNTBoom)
RB_TYPE(BlastPush)
RB_TYPE(TNTFireball)
RB_TYPE(Bomb)
RB_TYPE(Grenade)
static_assert(std::is_base_of_v<IRunning, Grenade>);
static_assert(std::is_base_of_v<ISavedState, TNT>);
RB_TYPE(Firework)


// --- TNT ---------------------------------------------------------------------------

void TNT::Describe(eng::TypeInfo& t) {
  t.field("boomEvent", &TNT::boomEvent);
  t.field("boomEndEvent", &TNT::boomEndEvent);
  t.field("_isWorking", &TNT::_isWorking);
  t.method("Activate", static_cast<void (TNT::*)()>(&TNT::Activate));
  t.method("Activate(float)", static_cast<void (TNT::*)(float)>(&TNT::Activate));
  t.method("Boom", &TNT::Boom);
}

// A lit charge ignores further calls, so its fuse can be neither restarted nor shortened. The end
// time is stored only so that SaveState can work out what is left; Fuse does the actual waiting.
void TNT::Activate(float timer) {
  if (_isWorking) return;
  _isWorking = true;
  fuseEndsAt_ = world().time.time + timer;
  boomEvent.Invoke();
  StartCoroutine(FreeBody());
  StartCoroutine(Fuse(timer));
}

void TNT::Boom() {
  if (!_isWorking) boomEndEvent.Invoke();
}

// Null stands for a charge with no burning fuse, including one whose _isWorking was set by data
// and never went through Activate. A one-second fuse saved after 0.4 seconds gives a fuseLeft of
// 0.6.
eng::Json TNT::SaveState(const RefWriter&) const {
  if (!_isWorking || fuseEndsAt_ < 0) return nullptr;
  return {{"fuseLeft", std::max(0.0, fuseEndsAt_ - world().time.time)}};
}

// A null, malformed or non-finite state leaves the charge as it is. The flag has to be cleared
// before Activate, which would otherwise return at once; a negative time becomes 0.
void TNT::LoadState(const eng::Json& state, const RefReader&) {
  if (!state.is_object() || !state.contains("fuseLeft") || !state["fuseLeft"].is_number()) return;
  float left = state["fuseLeft"].get<float>();
  if (!std::isfinite(left)) return;
  _isWorking = false;  // lit again below, sparks and sound included
  Activate(std::max(0.0f, left));
}

eng::Routine TNT::FreeBody() {
  co_await eng::EndOfFrame{};
  // A frozen or static charge drops once lit.
  if (auto* rb = GetComponent<eng::Rigidbody2D>()) {
    rb->SetConstraints(eng::RigidbodyConstraints2D::None);
    rb->SetBodyType(eng::RigidbodyType2D::Dynamic);
    rb->WakeUp();
  }
}

eng::Routine TNT::Fuse(float seconds) {
  co_await eng::WaitSeconds{seconds};
  boomEndEvent.Invoke();
}

// --- TNTBoom -----------------------------------------------------------------------

void TNTBoom::Describe(eng::TypeInfo& t) {
  t.field("radius", &TNTBoom::radius);
  t.field("mask", &TNTBoom::mask);
  t.field("damage", &TNTBoom::damage);
  t.field("canBoom", &TNTBoom::canBoom);
  t.method("Boom", &TNTBoom::Boom);
}

// canBoom is a latch: however many events or hits call this, one Blast runs, so damage and push
// are not applied again.
void TNTBoom::Boom() {
  if (!canBoom) return;
  canBoom = false;
  StartCoroutine(Blast());
}

eng::Object* TNTBoom::OwnItem() const {
  eng::Object* parent = gameObject().parentObject();
  if (parent && IsExplosive(*parent)) return parent;
  return &gameObject();
}

std::string TNTBoom::CheckPlacement() const {
  eng::Object* parent = gameObject().parentObject();
  if (parent && IsExplosive(*parent)) return {};
  return "a blast belongs on a child of its explosive (an object with TNT, Grenade, Bomb or TNTFireball); here it "
         "would take the object it lies in with it";
}

// Damage comes first, then the push, and the item goes last because this component and its
// BlastPush siblings live on or under it.
eng::Routine TNTBoom::Blast() {
  co_await eng::NextFixedStep{};
  eng::Vec2 centre = transform().position().xy();
  for (eng::Collider2D* c : eng::Physics2D::OverlapCircleAll(centre, radius, mask)) {
    // Damage or a kill earlier in this loop may already have destroyed a later collider in the
    // list.
    if (!c || c->IsDestroyed()) continue;
    eng::Object& o = c->gameObject();
    auto* h = o.GetComponent<HP>();
    if (!h || o.GetComponentInParent<IBlastProof>()) continue;
    // A zombie is recognised by the parent of the part hit. The kill is counted before the tag
    // check below, so a part tagged against damage still counts. The whole zombie is destroyed
    // only when the world has an enabled tally.
    if (eng::Object* parent = o.parentObject())
      if (auto* z = parent->GetComponent<Zombie>(); z && !z->zombieKill) {
        CountZombieKill(*z);
        if (world().FirstEnabled<IZombieTally>()) world().Destroy(parent);
      }
    if (o.tag == kNoDamageTag) continue;
    // An object with two colliders in the circle is hit twice, so the default 100 is dealt as 200.
    h->Damage(damage);  // flat, once per collider in the circle
  }
  for (auto* push : gameObject().GetComponents<BlastPush>()) push->Push(centre);
  world().Destroy(OwnItem());
}

// --- BlastPush ---------------------------------------------------------------------

void BlastPush::Describe(eng::TypeInfo& t) {
  t.field("radius", &BlastPush::radius);
  t.field("force", &BlastPush::force);
  t.field("maxSpeed", &BlastPush::maxSpeed);
  t.field("spin", &BlastPush::spin);
  t.field("mask", &BlastPush::mask);
  t.method("Push", static_cast<void (BlastPush::*)()>(&BlastPush::Push));
}

void BlastPush::Push() { Push(transform().position().xy()); }

// The push fades linearly with distance and is divided by mass. With force 6 and radius 4, a body
// of mass 2 at distance 1 gets 6 * 0.75 / 2 = 2.25. Zero or negative mass or radius gives 0, which
// Push treats as no push.
float BlastPush::SpeedGain(float mass, float distance) const {
  if (!(radius > 0) || !(mass > 0) || !std::isfinite(distance)) return 0;
  float falloff = std::clamp(1 - distance / radius, 0.0f, 1.0f);
  return std::max(0.0f, force) * falloff / mass;
}

void BlastPush::Push(eng::Vec2 centre) {
  if (!std::isfinite(centre.x) || !std::isfinite(centre.y)) return;
  float cap = std::max(0.0f, maxSpeed);
  std::set<eng::Rigidbody2D*> done;
  for (eng::Collider2D* c : eng::Physics2D::OverlapCircleAll(centre, radius, mask)) {
    eng::Rigidbody2D* rb = c ? c->attachedRigidbody() : nullptr;
    // A body with several colliders in the circle is pushed once, not once per collider.
    if (!rb || !done.insert(rb).second) continue;
    if (rb->bodyType != eng::RigidbodyType2D::Dynamic || (rb->constraints() & 7) == 7) continue;
    if (rb->gameObject().GetComponentInParent<IBlastProof>()) continue;
    // Distance runs to the centre of mass, not to the collider that overlapped. A large body can
    // touch the circle yet have its centre beyond the radius; its gain is then 0 and it is left
    // alone.
    eng::Vec2 at = rb->worldCenterOfMass();
    eng::Vec2 away = at - centre;
    float d = away.Length();
    // A body right on the centre goes up, where there is always room.
    eng::Vec2 dir = d > 1e-4f ? away / d : eng::Vec2{0, 1};
    float gain = SpeedGain(rb->mass, d);
    if (!(gain > 0)) continue;
    eng::Vec2 v = rb->velocity() + dir * gain;
    float speed = v.Length();
    // The cap covers the speed the body already had: 25 plus a gain of 10 along the same line is
    // cut from 35 to 30.
    if (speed > cap) v = v * (cap / speed);
    if (!std::isfinite(v.x) || !std::isfinite(v.y)) continue;
    rb->SetVelocity(v);
    // A tumble away from the side the blast came from, bounded like the speed.
    float side = dir.x >= 0 ? -1.0f : 1.0f;
    // The share of spin follows gain over cap: a gain of 2.25 against a cap of 30 adds 360 * 0.075
    // = 27 degrees per second. The inner max keeps a zero cap from dividing by zero.
    float w = rb->angularVelocity() + side * spin * std::min(1.0f, gain / std::max(1.0f, cap));
    rb->SetAngularVelocity(std::clamp(w, -kMaxSpin, kMaxSpin));
    rb->WakeUp();
  }
}

// --- TNTFireball --------------------------------------------------------------------

void TNTFireball::Describe(eng::TypeInfo& t) {
  t.field("boomEndEvent", &TNTFireball::boomEndEvent);
  t.field("_isWorking", &TNTFireball::_isWorking);
  t.method("Boom", &TNTFireball::Boom);
}

void TNTFireball::Boom() {
  if (!_isWorking) boomEndEvent.Invoke();
}

// --- Bomb ---------------------------------------------------------------------------

void Bomb::Describe(eng::TypeInfo& t) { t.field("destroyEvent", &Bomb::destroyEvent); }

// Health may sit on the touched collider's own object or on the object the collision reports, so
// both are checked.
void Bomb::OnCollisionEnter2D(const eng::Collision2D& c) {
  bool alive = (c.collider && c.collider->gameObject().GetComponent<HP>()) || (c.gameObject && c.gameObject->GetComponent<HP>());
  if (alive) destroyEvent.Invoke();
}

// --- Grenade ------------------------------------------------------------------------

void Grenade::Describe(eng::TypeInfo& t) {
  t.field("timer", &Grenade::timer);
  t.field("timerCanvas", &Grenade::timerCanvas);
  t.field("destroyEvent", &Grenade::destroyEvent);
  t.field("activate", &Grenade::activate);
  t.field("explosionTime", &Grenade::explosionTime);
  t.field("isCountingDown", &Grenade::isCountingDown);
  t.method("ActivateGrenade", &Grenade::ActivateGrenade);
  t.method("Boom", &Grenade::Boom);
}

// Leaves the label showing if the countdown began before Start ran.
void Grenade::Start() {
  if (timerCanvas && !isCountingDown) timerCanvas->SetActive(false);
}

void Grenade::ActivateGrenade() {
  if (activate || isCountingDown) return;
  if (timerCanvas) timerCanvas->SetActive(true);
  isCountingDown = true;
  StartCoroutine(Countdown());
}

std::string Grenade::Label(float remaining) {
  // nearbyint rounds halves to even in the default rounding mode.
  double tenths = std::nearbyint(static_cast<double>(remaining) * 10.0);
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.1f", tenths / 10.0 + 0.0);
  return buf;
}

// Time is measured from a fixed start instead of summed per frame, so slow frames add no drift. An
// explosionTime of 0 goes off in the first pass, before any label is written.
eng::Routine Grenade::Countdown() {
  const double start = eng::Time::time();
  for (;;) {
    double elapsed = eng::Time::time() - start;
    if (elapsed >= explosionTime) {
      Boom();
      co_return;
    }
    if (timer) timer->SetText(Label(static_cast<float>(explosionTime - elapsed)));
    co_await eng::NextFrame{};
  }
}

void Grenade::Boom() {
  isCountingDown = false;
  if (timerCanvas) timerCanvas->SetActive(false);
  destroyEvent.Invoke();
}

// --- Firework -----------------------------------------------------------------------

void Firework::Describe(eng::TypeInfo& t) {
  t.field("launchForce", &Firework::launchForce);
  t.field("destroyDelay", &Firework::destroyDelay);
  t.field("effect", &Firework::effect);
  t.field("destroyEvent", &Firework::destroyEvent);
  t.field("activate", &Firework::activate);
  t.method("DestroyFirework", &Firework::DestroyFirework);
  t.method("DestroyAfterTime", &Firework::DestroyAfterTime);
}

void Firework::Start() { rb = GetComponent<eng::Rigidbody2D>(); }

void Firework::Activate() {
  if (activate) return;
  if (!rb) rb = GetComponent<eng::Rigidbody2D>();
  if (!rb) {
    // Built into a construction: leave it, colliders and all, on a body of its own.
    auto* first = GetComponent<eng::Collider2D>();
    if (first && first->UsesComposite())
      for (auto* c : gameObject().GetComponents<eng::Collider2D>()) world().Destroy(c);
    rb = gameObject().AddComponent<eng::Rigidbody2D>();
  }
  rb->SetConstraints(eng::RigidbodyConstraints2D::None);
  rb->SetBodyType(eng::RigidbodyType2D::Dynamic);
  if (effect) {
    effect->gameObject().SetActive(true);
    effect->Play();
  }
  activate = true;
  Fly();
  StartCoroutine(Later(destroyDelay, &Firework::DestroyFirework));
}

// Rotation 0 flies straight up and 90 degrees flies left, (-launchForce, 0). Update repeats this
// every frame, so the rocket follows its nose at constant speed and gravity or bumps do not build
// up in its velocity.
void Firework::Fly() {
  if (!rb) return;
  float theta = rb->rotation() * eng::kDeg2Rad;
  rb->SetVelocity({-launchForce * std::sin(theta), launchForce * std::cos(theta)});
}

void Firework::Update() {
  if (activate && rb) Fly();
}

eng::Routine Firework::Later(float seconds, void (Firework::*fn)()) {
  co_await eng::WaitSeconds{seconds};
  (this->*fn)();
}

// Joints go before the body they hold. Clearing rb stops Update from steering, while activate
// stays true so the rocket cannot be launched again. The object itself must outlive this call,
// since it runs the coroutine that removes it after the fade.
void Firework::DestroyFirework() {
  if (effect) effect->Stop();
  for (auto* j : gameObject().GetComponents<eng::Joint2D>()) world().Destroy(j);
  if (rb) world().Destroy(rb.get());
  rb = nullptr;
  for (auto* c : gameObject().GetComponents<eng::Collider2D>()) world().Destroy(c);
  if (auto* sr = GetComponent<eng::SpriteRenderer>()) world().Destroy(sr);
  destroyEvent.Invoke();
  StartCoroutine(Later(kFadeSeconds, &Firework::DestroyAfterTime));
}

void Firework::DestroyAfterTime() { world().Destroy(&gameObject()); }

}  // namespace game
