/*
 * Simulates particle effects: each late frame every enabled system ages and moves its particles,
 * tests their paths against colliders, then emits new ones. ParticleSimulation drives this through
 * Simulate, which calls Collide before the emission loop, so new particles are first moved and
 * tested a frame later. Play, Stop and the end of a cycle only set flags and timers that Simulate
 * reads. Positions and velocities are kept in the chosen simulation space and converted for
 * collision tests. Random draws share the world's generator, so their order and number decide what
 * a seeded run produces.
 */
#include "engine/render/particles.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/segment_query.hpp"

namespace eng {

namespace {
constexpr Vec2 kGravity{0, -9.81f};

// Counter-clockwise for positive degrees: (0, 1) turned by 90 becomes (-1, 0).
Vec2 Rotate(Vec2 v, float degrees) {
  float r = degrees * kDeg2Rad, c = std::cos(r), s = std::sin(r);
  return {v.x * c - v.y * s, v.x * s + v.y * c};
}
}  // namespace

// Registers the settings and four control methods by name. Run-time state such as live particles,
// cycle time and the emission carry is not registered.
void ParticleSystem::Describe(TypeInfo& t) {
  t.field("duration", &ParticleSystem::duration);
  t.field("looping", &ParticleSystem::looping);
  t.field("playOnAwake", &ParticleSystem::playOnAwake);
  t.field("startDelay", &ParticleSystem::startDelay);
  t.field("startLifetime", &ParticleSystem::startLifetime);
  t.field("startSpeed", &ParticleSystem::startSpeed);
  t.field("startSize", &ParticleSystem::startSize);
  t.field("startRotation", &ParticleSystem::startRotation);
  t.field("angularVelocity", &ParticleSystem::angularVelocity);
  t.field("startColor", &ParticleSystem::startColor);
  t.field("startColor2", &ParticleSystem::startColor2);
  t.field("gravityModifier", &ParticleSystem::gravityModifier);
  t.field("drag", &ParticleSystem::drag);
  t.field("simulationSpace", &ParticleSystem::simulationSpace);
  t.field("maxParticles", &ParticleSystem::maxParticles);
  t.field("stopAction", &ParticleSystem::stopAction);
  t.field("rateOverTime", &ParticleSystem::rateOverTime);
  t.field("bursts", &ParticleSystem::bursts);
  t.field("radius", &ParticleSystem::radius);
  t.field("angle", &ParticleSystem::angle);
  t.field("colorOverLifetime", &ParticleSystem::colorOverLifetime);
  t.field("sizeOverLifetime", &ParticleSystem::sizeOverLifetime);
  t.field("sprite", &ParticleSystem::sprite);
  t.field("collision", &ParticleSystem::collision);
  t.field("collisionMode", &ParticleSystem::collisionMode);
  t.field("collidesWith", &ParticleSystem::collidesWith);
  t.field("bounce", &ParticleSystem::bounce);
  t.field("dampen", &ParticleSystem::dampen);
  t.field("maxCollisionChecks", &ParticleSystem::maxCollisionChecks);
  t.method("Play", &ParticleSystem::Play);
  t.method("Stop", &ParticleSystem::Stop);
  t.method("Clear", &ParticleSystem::Clear);
  t.method("Emit", &ParticleSystem::Emit);
}

void ParticleSystem::Awake() {
  ParticleSimulation::Ensure(world());
  if (playOnAwake) Play();
}

void ParticleSystem::OnCloned(const Component&, const CloneMap&) {}

// On a paused system that was playing, this only resumes: timers, delay and burst counts stay as
// they were. While already emitting it does nothing. After Stop, with particles still flying, it
// starts a new cycle and keeps those particles.
void ParticleSystem::Play() {
  if (paused_) {
    paused_ = false;
    if (playing_) return;
  }
  if (playing_ && emitting_) return;
  playing_ = true;
  emitting_ = true;
  stopHandled_ = false;
  time_ = 0;
  emitCarry_ = 0;
  burstCyclesDone_.assign(bursts.size(), 0);
  delayLeft_ = startDelay.Draw(world().random);
}

// Leaves playing_ set, so Simulate keeps moving the remaining particles and runs the stop action
// once the last is gone. Clearing the pause matters because a paused system would never get there.
void ParticleSystem::Stop() {
  emitting_ = false;
  paused_ = false;
}

void ParticleSystem::Emit(int n) {
  if (n <= 0) return;
  auto& r = world().random;
  for (int i = 0; i < n; ++i) EmitOne(r);
}

Vec2 ParticleSystem::ToWorld(Vec2 p) const {
  return simulationSpace == ParticleSystemSimulationSpace::World ? p : transform().TransformPoint(p);
}

// At the maxParticles cap this returns before any random draw, and the particle is dropped, not
// postponed.
void ParticleSystem::EmitOne(Random& r) {
  if (static_cast<int>(particles_.size()) >= maxParticles) return;
  Particle p;
  Vec2 offset = radius > 0 ? r.InsideUnitCircle() * radius : Vec2{};
  float spread = std::min(std::fabs(angle), 180.0f);
  Vec2 dir = Rotate({0, 1}, spread > 0 ? r.Range(-spread, spread) : 0.0f);
  float speed = startSpeed.Draw(r);
  if (simulationSpace == ParticleSystemSimulationSpace::World) {
    p.position = transform().TransformPoint(offset);
    p.velocity = transform().TransformDirection(dir) * speed;
  } else {
    p.position = offset;
    p.velocity = dir * speed;
  }
  // The floor keeps age / lifetime in Simulate from dividing by zero.
  p.lifetime = std::max(0.001f, startLifetime.Draw(r));
  p.startSize = p.size = startSize.Draw(r);
  p.rotation = startRotation.Draw(r);
  p.angularVelocity = angularVelocity.Draw(r);
  if (startColor2.a > 0) p.startColor = Color::Lerp(startColor, startColor2, r.Value());
  else p.startColor = startColor;
  p.color = p.startColor;
  // The first collision test starts from the birth point, so nothing crossed in the first move is
  // missed.
  p.checkedFrom = p.position;
  particles_.push_back(p);
}

// Expects keys in ascending time and holds the end values outside their range. Keys (0, 1) and (1,
// 0) at t = 0.25 give 0.75. Two keys at the same time make a jump: the first one's value applies
// at that moment, the second one's just after.
float ParticleSystem::Evaluate(const std::vector<ParticleFloatKey>& k, float t) const {
  if (k.empty()) return 1;
  if (t <= k.front().time) return k.front().value;
  for (size_t i = 1; i < k.size(); ++i)
    if (t <= k[i].time) {
      float span = k[i].time - k[i - 1].time;
      float f = span > 0 ? (t - k[i - 1].time) / span : 1;
      return k[i - 1].value + (k[i].value - k[i - 1].value) * f;
    }
  return k.back().value;
}

Color ParticleSystem::Evaluate(const std::vector<ParticleColorKey>& k, float t) const {
  if (k.empty()) return Color::White();
  if (t <= k.front().time) return k.front().color;
  for (size_t i = 1; i < k.size(); ++i)
    if (t <= k[i].time) {
      float span = k[i].time - k[i - 1].time;
      return Color::Lerp(k[i - 1].color, k[i].color, span > 0 ? (t - k[i - 1].time) / span : 1);
    }
  return k.back().color;
}

void ParticleSystem::Simulate(float dt) {
  if (paused_ || dt <= 0) return;
  auto& r = world().random;

  // Age and move what is alive first, so particles born this frame start at their origin.
  Vec2 g = kGravity * gravityModifier;
  // Local velocities turn with the object, so gravity is brought into its frame to keep pulling
  // down in the world.
  if (simulationSpace == ParticleSystemSimulationSpace::Local) g = transform().InverseTransformDirection(g);
  // Drag 2 over 0.016 s keeps 0.968 of the speed. The clamp at 0 stops a long frame from reversing
  // the motion.
  float keep = drag > 0 ? std::max(0.0f, 1.0f - drag * dt) : 1.0f;
  size_t live = 0;
  for (auto& p : particles_) {
    p.age += dt;
    if (p.age >= p.lifetime) continue;
    if (!p.stopped) {
      p.velocity = (p.velocity + g * dt) * keep;
      p.position += p.velocity * dt;
      p.rotation += p.angularVelocity * dt;
    }
    float t = p.age / p.lifetime;
    p.size = p.startSize * Evaluate(sizeOverLifetime, t);
    Color c = Evaluate(colorOverLifetime, t);
    p.color = {p.startColor.r * c.r, p.startColor.g * c.g, p.startColor.b * c.b, p.startColor.a * c.a};
    // Survivors are packed to the front in their old order. The write position never passes the
    // read position, so no unread particle is overwritten.
    particles_[live++] = p;
  }
  particles_.resize(live);
  // Cleared even with collision off, so old hits do not linger.
  collisionEvents_.clear();
  if (collision) Collide();

  if (playing_ && emitting_) {
    float step = dt;
    if (delayLeft_ > 0) {
      delayLeft_ -= step;
      // Time left after the delay runs out still emits: 0.01 s of delay in a 0.016 s frame leaves
      // 0.006 s.
      step = delayLeft_ < 0 ? -delayLeft_ : 0;
      if (delayLeft_ < 0) delayLeft_ = 0;
    }
    // Splits the frame at cycle ends. With duration 1, time 0.99 and a 0.016 s step, 0.01 s
    // finishes this cycle and 0.006 s goes to the next. A duration of 0 gives one pass of zero
    // length, which can still fire bursts at time 0, and then emission ends.
    while (step > 0 && emitting_) {
      float cycleLeft = std::max(0.0f, duration - time_);
      float part = std::min(step, cycleLeft);
      float end = time_ + part;
      // At 10 per second and 0.016 s frames the carry grows by 0.16. The seventh frame reaches
      // 1.12, emits one and keeps 0.12.
      emitCarry_ += rateOverTime * part;
      int n = static_cast<int>(emitCarry_);
      emitCarry_ -= n;
      for (int i = 0; i < n; ++i) EmitOne(r);
      for (size_t b = 0; b < bursts.size(); ++b) {
        auto& burst = bursts[b];
        int& done = burstCyclesDone_[b];
        // Fires each repeat due by `end`. With time 0, interval 0.01, 3 cycles and end 0.016,
        // repeats at 0 and 0.01 fire now and the one at 0.02 waits.
        while ((burst.cycles == 0 || done < burst.cycles) && burst.time + done * std::max(burst.interval, 0.001f) <= end) {
          for (int i = 0; i < burst.count; ++i) EmitOne(r);
          ++done;
          if (burst.cycles == 0 && burst.interval <= 0) break;
        }
      }
      time_ = end;
      step -= part;
      if (time_ >= duration) {
        if (looping && duration > 0) {
          time_ = 0;
          burstCyclesDone_.assign(bursts.size(), 0);
        } else {
          emitting_ = false;
        }
      }
    }
  }

  // Finished only when emission has ended and no particle is left, so the stop action never cuts
  // off particles in flight.
  if (playing_ && !emitting_ && particles_.empty()) {
    playing_ = false;
    if (!stopHandled_) {
      stopHandled_ = true;
      if (stopAction == ParticleSystemStopAction::Destroy) world().Destroy(&gameObject());
      else if (stopAction == ParticleSystemStopAction::Disable) gameObject().SetActive(false);
    }
  }
}

Vec2 ParticleSystem::FromWorld(Vec2 p) const {
  return simulationSpace == ParticleSystemSimulationSpace::World ? p : transform().InverseTransformPoint(p);
}

// Tests paths in turn from collisionCursor_. Resting and unmoved particles cost no budget. An
// untested particle keeps its checkedFrom, so its next test covers the whole distance since then.
void ParticleSystem::Collide() {
  SegmentQuery* query = world().GetSystem<SegmentQuery>();
  const size_t n = particles_.size();
  if (!query || n == 0) return;
  const bool local = simulationSpace == ParticleSystemSimulationSpace::Local;
  // Off the surface by a hair, so the next path does not start inside it.
  constexpr float kSkin = 0.01f;
  int budget = std::max(1, maxCollisionChecks);
  if (collisionCursor_ >= n) collisionCursor_ = 0;
  size_t k = 0;
  bool anyDead = false;
  for (; k < n && budget > 0; ++k) {
    Particle& p = particles_[(collisionCursor_ + k) % n];
    if (p.stopped) continue;
    Vec2 from = ToWorld(p.checkedFrom), to = ToWorld(p.position);
    p.checkedFrom = p.position;
    if (from == to) continue;
    --budget;
    SegmentHit hit;
    if (!query->CastSegment(from, to, collidesWith, hit)) continue;
    Vec2 v = local ? transform().TransformDirection(p.velocity) : p.velocity;
    collisionEvents_.push_back({hit.point, hit.normal, v, hit.object, hit.collider});
    Vec2 at = hit.point + hit.normal * kSkin;
    switch (collisionMode) {
      case ParticleCollisionMode::Die:
        // Only marked here; erasing inside the loop would shift the indices that the cursor and n
        // rely on.
        p.age = p.lifetime;
        anyDead = true;
        continue;
      case ParticleCollisionMode::Stop:
        v = {};
        p.stopped = true;
        break;
      case ParticleCollisionMode::Bounce: {
        float into = Vec2::Dot(v, hit.normal);
        // Removes the speed into the surface and adds the bounced share. With 4 into it and bounce
        // 0.5, the normal part goes from -4 to +2. A particle already moving away is not turned
        // back.
        if (into < 0) v = v - hit.normal * (into * (1 + std::max(0.0f, bounce)));
        v = v * std::clamp(1 - dampen, 0.0f, 1.0f);
        break;
      }
    }
    p.position = p.checkedFrom = FromWorld(at);
    p.velocity = local ? transform().InverseTransformDirection(v) : v;
  }
  // With 300 moving particles and 128 checks, successive frames start at 0, 128, 256 and 84. If
  // removals leave the cursor past the end, the next call resets it to 0.
  collisionCursor_ = (collisionCursor_ + k) % n;
  if (anyDead) std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
  if (collisionEvents_.empty()) return;
  for (auto* listener : gameObject().GetComponents<IParticleCollisionListener>())
    listener->OnParticleCollision(*this, collisionEvents_);
}

ParticleSimulation& ParticleSimulation::Ensure(World& w) {
  if (auto* s = w.GetSystem<ParticleSimulation>()) return *s;
  return *w.EmplaceSystem<ParticleSimulation>();
}

void ParticleSimulation::LateFrame(World& w) {
  float dt = w.time.deltaTime;
  // Enabled is checked right before each step, so a system disabled by an earlier one's collision
  // listener is passed over.
  for (auto* ps : w.FindEnabled<ParticleSystem>())
    if (ps->enabled()) ps->Simulate(dt);
}

RB_TYPE(ParticleSystem)
}  // namespace eng
