#pragma once
// Spawners: particle effects under a game-wide rate limit, and copies of an
// object template that do not stack on each other.
#include <memory>

#include "engine/content/template.hpp"
#include "engine/core/event.hpp"
#include "engine/core/object.hpp"
#include "engine/core/routine.hpp"

namespace eng {
class ParticleSystem;
}

namespace game {

// Places a particle effect. At most 16 effects start in any one-second
// window across the whole game (the window counts time since the scene
// loaded); refused requests return null.
class CreateParticles : public eng::Behaviour {
  RB_COMPONENT(CreateParticles, eng::Behaviour)
 public:
  static constexpr int maxParticlesPerSecond = 15;
  static inline int particlesCount = 0;
  static inline double timer = 0;

  std::shared_ptr<eng::Template> particles;
  eng::Ref<eng::Transform> pos;
  eng::Ref<eng::Transform> parent;
  eng::Color color{1, 1, 1, 1};
  float emission = 200;
  float delay = 0;
  bool changeColor = false;
  bool changeEmission = false;

  static void Describe(eng::TypeInfo& t);
  void Start() override;

  // At `pos`, after `delay` seconds when set.
  void Create();
  eng::ParticleSystem* Create(float x, float y);
  eng::ParticleSystem* Create(float x, float y, float emissionRate);
  eng::ParticleSystem* Create(float emissionRate);
  eng::ParticleSystem* Create(eng::Vec2 point) { return Create(point.x, point.y); }

  static void ChangeColorn(eng::ParticleSystem* system, eng::Color c);
  static void ChangeEmminsion(eng::ParticleSystem* system, float rate);

  // Starts a fresh window (test fixtures).
  static void ResetLimit() {
    particlesCount = 0;
    timer = 0;
  }

 private:
  eng::Vec2 Here() const;
  eng::Routine CreateLater(float seconds);
  void CreateAtPoint(eng::Vec2 p) { Create(p.x, p.y); }
  void CreateWithEmission(float rate) { Create(rate); }
};

class CreateObject : public eng::Behaviour {
  RB_COMPONENT(CreateObject, eng::Behaviour)
 public:
  std::shared_ptr<eng::Template> obj;
  eng::Ref<eng::Transform> transform_;
  float limit = -1;
  bool checkIfCreated = true;
  eng::VoidEvent createEvent;
  eng::Ref<eng::Object> _obj;
  float count = 0;

  static void Describe(eng::TypeInfo& t);
  void Start() override;
  // A copy at the spawn point, unless the last one is still sitting there;
  // the spawner removes itself after `limit` copies.
  void Create();
};

}  // namespace game
