/*
 * Creates particle effects and objects from references set in the scene. The CreateParticles entry
 * points meet in Create(x, y), which applies a game-wide limit per one-second window, sets up the
 * copy and schedules its removal. CreateObject places copies at a spawn point, can hold back while
 * the previous one is still there, and can remove its own object after a set number.
 */
#include "game/effects/spawners.hpp"

#include "engine/core/world.hpp"
#include "engine/render/particles.hpp"
#include "game/effects/timers.hpp"

namespace game {

// --- CreateParticles ----------------------------------------------------------

void CreateParticles::Describe(eng::TypeInfo& t) {
  t.field("particles", &CreateParticles::particles);
  t.field("pos", &CreateParticles::pos);
  t.field("parent", &CreateParticles::parent);
  t.field("color", &CreateParticles::color);
  t.field("emission", &CreateParticles::emission);
  t.field("delay", &CreateParticles::delay);
  t.field("changeColor", &CreateParticles::changeColor);
  t.field("changeEmission", &CreateParticles::changeEmission);
  // The cast picks the overload without arguments; the other two forms are registered through
  // separately named methods.
  t.method("Create", static_cast<void (CreateParticles::*)()>(&CreateParticles::Create));
  t.method("Create(Vector2)", &CreateParticles::CreateAtPoint);
  t.method("Create(float)", &CreateParticles::CreateWithEmission);
}

void CreateParticles::Start() {
  if (!pos) pos = &transform();
}

// Falls back to this object's own position, so it also works before Start has filled pos.
eng::Vec2 CreateParticles::Here() const { return (pos ? pos->position() : transform().position()).xy(); }

void CreateParticles::Create() {
  if (delay != 0) {
    StartCoroutine(CreateLater(delay));
    return;
  }
  eng::Vec2 p = Here();
  Create(p.x, p.y);
}

// The position is read after the wait, so the effect appears where the target is by then.
eng::Routine CreateParticles::CreateLater(float seconds) {
  co_await eng::WaitSeconds{seconds};
  eng::Vec2 p = Here();
  Create(p.x, p.y);
}

eng::ParticleSystem* CreateParticles::Create(float x, float y, float emissionRate) {
  eng::ParticleSystem* ps = Create(x, y);
  // Runs after Create has applied the component's own emission, so the rate passed in wins. A
  // refused effect is null, which the setter ignores.
  ChangeEmminsion(ps, emissionRate);
  return ps;
}

eng::ParticleSystem* CreateParticles::Create(float emissionRate) {
  eng::Vec2 p = Here();
  return Create(p.x, p.y, emissionRate);
}

// Returns null when the limit refuses or nothing usable was made. A call at 3.2 s with no window
// running sets timer to 4.2 and the count to 0; effects up to then share that count. If a scene
// load puts the clock back to 0.1, that is below 4.2 - 1.0, so the limit is reset.
eng::ParticleSystem* CreateParticles::Create(float x, float y) {
  auto& w = world();
  const double now = w.time.timeSinceLevelLoad;
  // The window is kept in time since the scene loaded; after a load that
  // clock starts again from 0, so an old window end would refuse every
  // effect for as long as the previous scene had run.
  if (now < timer - 1.0) ResetLimit();
  if (particlesCount > maxParticlesPerSecond && now < timer) return nullptr;
  if (now > timer) {
    timer = now + 1.0;
    particlesCount = 0;
  }
  if (!particles) return nullptr;

  eng::Object* o = eng::Instantiate(*particles, parent ? parent.get() : nullptr);
  if (!o) return nullptr;
  o->transform().SetPosition(eng::Vec3{x, y, 0});
  // Scheduled before the component is looked up, so a copy without a particle system is removed
  // too.
  w.Destroy(o, 5);
  auto* ps = o->GetComponent<eng::ParticleSystem>();
  if (!ps) return nullptr;

  auto* life = o->AddComponent<DestroyAfterTime>();
  // Leaves time for a particle born at the very end: a duration of 1 and a longest lifetime of 0.5
  // give 1.5.
  life->time = ps->duration + ps->startLifetime.max;
  // Colour and rate are set before Play so that they hold from the first particle.
  if (changeColor) ChangeColorn(ps, color);
  if (changeEmission) ChangeEmminsion(ps, emission);
  ps->Play();
  ++particlesCount;
  return ps;
}

void CreateParticles::ChangeColorn(eng::ParticleSystem* system, eng::Color c) {
  if (system) system->startColor = c;
}

void CreateParticles::ChangeEmminsion(eng::ParticleSystem* system, float rate) {
  if (system) system->rateOverTime = rate;
}

RB_TYPE(CreateParticles)

// --- CreateObject ------------------------------------------------------------------

void CreateObject::Describe(eng::TypeInfo& t) {
  t.field("obj", &CreateObject::obj);
  t.field("transform_", &CreateObject::transform_);
  t.field("limit", &CreateObject::limit);
  t.field("checkIfCreated", &CreateObject::checkIfCreated);
  t.field("createEvent", &CreateObject::createEvent);
  t.method("Create", &CreateObject::Create);
}

void CreateObject::Start() {
  if (!transform_) transform_ = &transform();
}

void CreateObject::Create() {
  if (!obj) return;
  eng::Transform& spawn = transform_ ? *transform_ : transform();
  eng::Vec2 at = spawn.position().xy();
  // Only the latest copy is tracked. Once it is gone or at least 0.5 away from the spawn point,
  // another may be made.
  if (checkIfCreated && _obj && eng::Vec2::Distance(_obj->transform().position().xy(), at) < 0.5f) return;
  count += 1;
  _obj = eng::Instantiate(*obj, nullptr, at);
  createEvent.Invoke();
  // Tested for equality after counting up, so a limit of 0 is not met by the first copy and sets
  // no end. With a limit of 3, the third call still creates its copy and raises the event before
  // this object is destroyed.
  if (count == limit) world().Destroy(&gameObject());
}

RB_TYPE(CreateObject)

}  // namespace game
