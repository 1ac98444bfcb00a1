#pragma once
// Particle systems. Particles are simulated after LateUpdate (the
// ParticleSimulation system, added to the world by the first particle system)
// with the scaled frame time, and every random draw comes from World::random,
// so a seeded run always makes the same particles.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/world.hpp"
#include "engine/render/renderer.hpp"

namespace eng {

// A value drawn uniformly between min and max for each new particle.
// In data: a number (both ends), [min, max] or {"min": a, "max": b}.
struct ParticleRange {
  float min = 1, max = 1;
  ParticleRange() = default;
  ParticleRange(float v) : min(v), max(v) {}
  ParticleRange(float lo, float hi) : min(lo), max(hi) {}
  float Draw(Random& r) const { return min == max ? min : r.Range(min, max); }
};

struct ParticleBurst {
  float time = 0;      // seconds into the cycle
  int count = 10;
  int cycles = 1;      // 0 repeats for ever
  float interval = 0.01f;
  static void Describe(TypeInfo& t) {
    t.field("time", &ParticleBurst::time);
    t.field("count", &ParticleBurst::count);
    t.field("cycles", &ParticleBurst::cycles);
    t.field("interval", &ParticleBurst::interval);
  }
};

// Keys of a curve over a particle's normalised age; empty means constant 1 / white.
struct ParticleColorKey {
  float time = 0;
  Color color = Color::White();
  static void Describe(TypeInfo& t) {
    t.field("time", &ParticleColorKey::time);
    t.field("color", &ParticleColorKey::color);
  }
};
struct ParticleFloatKey {
  float time = 0;
  float value = 1;
  static void Describe(TypeInfo& t) {
    t.field("time", &ParticleFloatKey::time);
    t.field("value", &ParticleFloatKey::value);
  }
};

enum class ParticleSystemSimulationSpace { Local, World };
enum class ParticleSystemStopAction { None, Disable, Destroy };
// What a particle does when it meets a collider.
enum class ParticleCollisionMode { Stop, Bounce, Die };

struct Particle {
  Vec2 position;      // in the system's simulation space
  Vec2 velocity;
  float rotation = 0;  // degrees
  float angularVelocity = 0;
  float startSize = 1;
  float size = 1;
  Color startColor = Color::White();
  Color color = Color::White();
  float lifetime = 1;     // total
  float age = 0;
  Vec2 checkedFrom;       // where its path was last tested against colliders
  bool stopped = false;   // came to rest on a collider (Stop mode): it no longer moves
};

class ParticleSystem;

// One particle meeting a collider, in world space.
struct ParticleCollisionEvent {
  Vec2 intersection;
  Vec2 normal;
  Vec2 velocity;                 // the particle's, as it arrived
  Object* other = nullptr;       // alive until the end of the frame
  Component* collider = nullptr;
};

// A component beside a colliding particle system that implements this
// hears, once per frame with any hits, every hit of that frame.
struct IParticleCollisionListener {
  virtual ~IParticleCollisionListener() = default;
  virtual void OnParticleCollision(ParticleSystem& system, const std::vector<ParticleCollisionEvent>& events) = 0;
};

class ParticleSystem : public Renderer {
  RB_COMPONENT(ParticleSystem, Renderer)
 public:
  static void Describe(TypeInfo& t);

  // Main settings.
  float duration = 5;
  bool looping = true;
  bool playOnAwake = true;
  ParticleRange startDelay{0};
  ParticleRange startLifetime{5};
  ParticleRange startSpeed{5};
  ParticleRange startSize{1};
  ParticleRange startRotation{0};
  ParticleRange angularVelocity{0};  // degrees per second
  Color startColor = Color::White();
  // When set (alpha above 0), each particle's colour is drawn between startColor and this.
  Color startColor2 = Color::Clear();
  float gravityModifier = 0;          // times the world's gravity (0, -9.81)
  float drag = 0;                     // per second, fraction of speed lost
  ParticleSystemSimulationSpace simulationSpace = ParticleSystemSimulationSpace::Local;
  int maxParticles = 1000;
  ParticleSystemStopAction stopAction = ParticleSystemStopAction::None;

  // Emission.
  float rateOverTime = 10;            // particles per second while emitting
  std::vector<ParticleBurst> bursts;

  // Shape: particles start within `radius` of the object and fly within
  // `angle` degrees either side of the object's up (180 = every direction).
  float radius = 0;
  float angle = 25;

  // Over lifetime (multiplied with the start values).
  std::vector<ParticleColorKey> colorOverLifetime;
  std::vector<ParticleFloatKey> sizeOverLifetime;

  // Collision with the world's colliders (triggers excepted), tested along
  // each particle's path. At most `maxCollisionChecks` paths are tested a
  // frame, taking turns: a particle whose turn has not come is tested next
  // time over the whole way it went meanwhile, so a big burst costs the same
  // each frame however short or long the frames are.
  bool collision = false;
  ParticleCollisionMode collisionMode = ParticleCollisionMode::Bounce;
  LayerMask collidesWith = LayerMask::All();
  float bounce = 0.5f;   // share of the speed into the surface given back
  float dampen = 0;      // share of the whole speed lost at each bounce
  int maxCollisionChecks = 128;

  // Drawing: a sprite per particle, or a round dot when empty.
  std::shared_ptr<Sprite> sprite;

  // Control -----------------------------------------------------------------
  void Play();
  // Stops emitting; particles alive keep flying until they die.
  void Stop();
  void StopAndClear() { Stop(); Clear(); }
  void Pause() { paused_ = true; }
  void Clear() { particles_.clear(); }
  // Emits n particles now, playing or not.
  void Emit(int n);
  bool isPlaying() const { return playing_ && !paused_; }
  bool isEmitting() const { return playing_ && emitting_; }
  bool isPaused() const { return paused_; }
  // Playing, emitting or with live particles.
  bool IsAlive() const { return isEmitting() || !particles_.empty(); }
  int particleCount() const { return static_cast<int>(particles_.size()); }
  float time() const { return time_; }
  const std::vector<Particle>& particles() const { return particles_; }
  // The hits of the last simulated frame.
  const std::vector<ParticleCollisionEvent>& collisionEvents() const { return collisionEvents_; }
  // Where particle positions live: world for World space, else the object's local frame.
  Vec2 ToWorld(Vec2 p) const;

  // Advances by dt seconds (the simulation system calls this each frame).
  void Simulate(float dt);

  void Awake() override;
  void OnCloned(const Component& original, const CloneMap& map) override;

 private:
  void EmitOne(Random& r);
  void Collide();
  Vec2 FromWorld(Vec2 p) const;
  float Evaluate(const std::vector<ParticleFloatKey>& k, float t) const;
  Color Evaluate(const std::vector<ParticleColorKey>& k, float t) const;

  std::vector<Particle> particles_;
  std::vector<int> burstCyclesDone_;
  bool playing_ = false;
  bool emitting_ = false;
  bool paused_ = false;
  float time_ = 0;        // seconds into the current cycle
  float delayLeft_ = 0;
  float emitCarry_ = 0;   // fraction of a particle owed by rateOverTime
  bool stopHandled_ = false;
  size_t collisionCursor_ = 0;  // whose path is tested first next frame
  std::vector<ParticleCollisionEvent> collisionEvents_;
};

// Steps every particle system of the world in LateFrame with the scaled frame time.
class ParticleSimulation : public System {
 public:
  void LateFrame(World& w) override;
  static ParticleSimulation& Ensure(World& w);
};

template <>
struct EnumNames<ParticleSystemSimulationSpace> {
  static const std::vector<std::pair<const char*, ParticleSystemSimulationSpace>>& Table() {
    static const std::vector<std::pair<const char*, ParticleSystemSimulationSpace>> t{
        {"Local", ParticleSystemSimulationSpace::Local}, {"World", ParticleSystemSimulationSpace::World}};
    return t;
  }
};
template <>
struct EnumNames<ParticleSystemStopAction> {
  static const std::vector<std::pair<const char*, ParticleSystemStopAction>>& Table() {
    static const std::vector<std::pair<const char*, ParticleSystemStopAction>> t{
        {"None", ParticleSystemStopAction::None},
        {"Disable", ParticleSystemStopAction::Disable},
        {"Destroy", ParticleSystemStopAction::Destroy}};
    return t;
  }
};

template <>
struct EnumNames<ParticleCollisionMode> {
  static const std::vector<std::pair<const char*, ParticleCollisionMode>>& Table() {
    static const std::vector<std::pair<const char*, ParticleCollisionMode>> t{
        {"Stop", ParticleCollisionMode::Stop}, {"Bounce", ParticleCollisionMode::Bounce}, {"Die", ParticleCollisionMode::Die}};
    return t;
  }
};

template <>
struct FieldTraits<ParticleRange> {
  static const char* Name() { return "range"; }
  static void Load(ParticleRange& v, const Json& j, LoadContext& ctx) {
    auto num = [](const Json& e) { return e.is_number() && std::isfinite(e.get<double>()); };
    if (num(j)) { v = ParticleRange(j.get<float>()); return; }
    if (j.is_array() && j.size() == 2 && num(j[0]) && num(j[1])) { v = ParticleRange(j[0].get<float>(), j[1].get<float>()); return; }
    if (j.is_object() && j.contains("min") && j.contains("max") && num(j["min"]) && num(j["max"])) {
      v = ParticleRange(j["min"].get<float>(), j["max"].get<float>());
      return;
    }
    ctx.Error("expected a number, [min, max] or {\"min\": a, \"max\": b}");
  }
  static Json Dump(const ParticleRange& v) {
    if (v.min == v.max) return v.min;
    return Json::array({v.min, v.max});
  }
  static void Copy(ParticleRange& d, const ParticleRange& s, const CloneMap&) { d = s; }
};

}  // namespace eng
