#pragma once
// A headless world with real physics at 0.02 s, a ground slab and helpers to
// put characters and walkers into it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "engine/physics/collider2d.hpp"
#include "engine/physics/joints2d.hpp"
#include "engine/physics/physics2d.hpp"
#include "engine/physics/physics_system.hpp"
#include "engine/physics/rigidbody2d.hpp"
#include "game/characters/balance.hpp"
#include "game/characters/character_controller.hpp"
#include "game/characters/player_behaviour_controller.hpp"
#include "game/characters/player_movement.hpp"

namespace game::testing {

class CharacterWorld : public ::testing::Test {
 protected:
  void SetUp() override {
    eng::Log::Clear();
    world.MakeCurrent();
    world.time.fixedDeltaTime = 0.02f;
    eng::PhysicsSystem::Install(world);
  }

  // A static box; its top face at `top`.
  eng::Object* Slab(const std::string& name, eng::Vec2 centre, eng::Vec2 size, const char* layer = "Default") {
    eng::Object* o = world.CreateObject(name);
    o->SetLayer(eng::World::LayerByName(layer));
    o->transform().SetPosition(centre);
    auto* rb = o->AddComponent<eng::Rigidbody2D>();
    rb->bodyType = eng::RigidbodyType2D::Static;
    o->AddComponent<eng::BoxCollider2D>()->size = size;
    return o;
  }
  eng::Object* Ground() { return Slab("Ground", {0, -0.5f}, {400, 1}); }

  // Spawns a character template with its feet at `feet`.
  eng::Object* Spawn(const std::string& templ, eng::Vec2 feet);

  eng::Rigidbody2D* Limb(eng::Object* character, const std::string& name) {
    eng::Transform* t = character->transform().Find(name);
    return t ? t->gameObject().GetComponent<eng::Rigidbody2D>() : nullptr;
  }

  void StepSeconds(float s) { world.Step(static_cast<int>(s / 0.02f + 0.5f)); }

  eng::World world;
};

}  // namespace game::testing
