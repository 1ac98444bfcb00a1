// Seeded random blasts among piled characters and props in the sandbox
// scene: whatever the explosives throw about stays finite and inside the
// world's walls. A few hundred blasts in every test run;
// RAGBOX_BLAST_SOAK=10000 runs the long one.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <random>

#include "app/runner/headless.hpp"
#include "engine/content/template.hpp"
#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "engine/physics/rigidbody2d.hpp"
#include "engine/services/prefs.hpp"
#include "engine/services/user_data.hpp"
#include "game/characters/player_behaviour_controller.hpp"
#include "game/items/explosives.hpp"
#include "game/persistence/save_and_load.hpp"
#include "game/services/ad.hpp"
#include "game/sandbox/spawn_object.hpp"

namespace {

// The inner faces of the scene's ground, side walls and ceiling, and how far
// a body pressed into them may sink.
constexpr float kLeft = -60, kRight = 60, kFloor = 0, kCeiling = 62, kSink = 0.6f;

bool Finite(eng::Vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

TEST(BlastSoak, RandomBlastsAmongPiledCharactersAndProps) {
  int blasts = 300;
  if (const char* s = std::getenv("RAGBOX_BLAST_SOAK")) blasts = std::max(1, std::atoi(s));
  eng::Log::SetCapacity(500);
  // Every hit pays stars and the balance is saved at once: into a folder of the run's own.
  std::string dir = (std::filesystem::temp_directory_path() / ("ragbox-blasts-" + std::to_string(::getpid()))).string();
  eng::UserData::SetOverride(dir);
  eng::PlayerPrefs::ResetForTests();
  game::SaveAndLoad::ResetForTests(dir);
  struct Restore {
    std::string dir;
    ~Restore() {
      game::Ad::ResetForTests();
      game::SaveAndLoad::ResetForTests("");
      eng::PlayerPrefs::ResetForTests();
      eng::UserData::SetOverride("");
      std::filesystem::remove_all(dir);
    }
  } restore{dir};
  // An interstitial advert would pause the game a minute in and leave the
  // blasts waiting for a physics step that never comes.
  game::Ad::Disable();
  eng::World world;
  world.MakeCurrent();
  eng::AppOptions app;
  app.headless = true;
  eng::SetupWorld(world, app);
  world.time.fixedDeltaTime = 0.02f;
  world.random.Seed(11);
  ASSERT_TRUE(world.LoadSceneNow("Game"));
  world.Step(2);
  auto* spawner = world.FindFirst<game::SpawnObject>();
  ASSERT_NE(spawner, nullptr);
  std::mt19937_64 rng(11);
  auto uniform = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
  auto pick = [&](const std::vector<std::string>& v) { return v[std::uniform_int_distribution<size_t>(0, v.size() - 1)(rng)]; };
  const std::vector<std::string> characters{"Human", "Human2", "Zombie"};
  const std::vector<std::string> props{"Crate", "Ball", "Barrel", "Plank"};
  const std::vector<std::string> explosives{"TNT", "Grenade", "Bomb", "Fireball"};
  auto spawn = [&](const std::string& name, eng::Vec2 at) {
    auto t = eng::Template::Find(name);
    return t ? spawner->SpawnPrefab(t, at) : nullptr;
  };
  auto pile = [&] {
    for (int i = 0; i < 4; ++i) spawn(pick(characters), {uniform(-8, 8), uniform(0.1f, 5)});
    for (int i = 0; i < 4; ++i) spawn(pick(props), {uniform(-8, 8), uniform(0.5f, 6)});
  };
  for (int i = 0; i < 3; ++i) {
    pile();
    world.Step(15);
  }

  std::vector<std::string> failures;
  auto check = [&](int blast) {
    if (world.time.timeScale == 0) failures.push_back("after blast " + std::to_string(blast) + ": the game is paused");
    for (auto* rb : world.FindAll<eng::Rigidbody2D>(true)) {
      if (rb->bodyType != eng::RigidbodyType2D::Dynamic) continue;
      eng::Vec2 p = rb->position();
      std::string what = "after blast " + std::to_string(blast) + ": " + eng::PathOf(&rb->gameObject());
      if (!Finite(p) || !Finite(rb->velocity()) || !std::isfinite(rb->angularVelocity()))
        failures.push_back(what + " is not finite");
      else if (p.x < kLeft - kSink || p.x > kRight + kSink || p.y < kFloor - kSink || p.y > kCeiling + kSink)
        failures.push_back(what + " is outside the world at " + std::to_string(p.x) + ", " + std::to_string(p.y));
    }
  };

  size_t bodies = 0;
  auto started = std::chrono::steady_clock::now();
  for (int b = 0; b < blasts && failures.size() < 10; ++b) {
    eng::Object* item = spawn(pick(explosives), {uniform(-9, 9), uniform(0.3f, 4)});
    if (item) {
      if (auto* tnt = item->GetComponent<game::TNT>()) tnt->Boom();
      else if (auto* g = item->GetComponent<game::Grenade>()) g->Boom();
      else if (auto* bomb = item->GetComponent<game::Bomb>()) bomb->destroyEvent.Invoke();
      else if (auto* f = item->GetComponent<game::TNTFireball>()) f->Boom();
    }
    world.Step(std::uniform_int_distribution<int>(1, 4)(rng));
    // Keep the pile up: blasts take characters apart faster than one lands.
    if (b % 5 == 4 && world.FindAll<game::PlayerBehaviourController>().size() < 12) pile();
    if (b % 10 == 9) {
      check(b);
      bodies += world.FindAll<eng::Rigidbody2D>().size();
    }
    if (b % 2000 == 1999)
      std::printf("%d blasts: %.1f s, %zu objects\n", b + 1,
                  std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count(), world.Objects().size());
  }
  check(blasts);
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  std::printf("%d blasts in %.1f s (%.2f ms each) among %zu bodies on average, %zu objects at the end\n", blasts,
              seconds, 1000 * seconds / blasts, bodies / std::max(1, blasts / 10), world.Objects().size());
  for (auto& f : failures) ADD_FAILURE() << f;
}

}  // namespace
