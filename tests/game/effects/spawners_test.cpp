/*
 * Builds templates in memory and checks the two spawners that copy them into the world. The
 * particle spawner has a static limit on starts per second, which is reset around each test, and
 * gives its copies a lifetime. The object spawner refuses to stack copies on one spot, counts what
 * it made and removes itself at its limit. Removal and timed ends show up only after the world is
 * stepped, so tests hold references that turn false once the object is gone.
 */
#include <gtest/gtest.h>

#include "engine/content/template.hpp"
#include "engine/core/world.hpp"
#include "engine/render/particles.hpp"
#include "game/effects/spawners.hpp"
#include "game/effects/timers.hpp"

namespace {

std::shared_ptr<eng::Template> MakeTemplate(const std::string& name, eng::Json components) {
  auto t = std::make_shared<eng::Template>();
  t->name = name;
  // The file is only a label here; nothing is written to disk.
  t->file = name + ".json";
  t->root = eng::Json{{"name", name}, {"components", std::move(components)}};
  // Registration is static and outlives the test's world, so the tests use different template
  // names.
  eng::Template::Register(t);
  return t;
}

class SpawnerTest : public ::testing::Test {
 protected:
  void SetUp() override { game::CreateParticles::ResetLimit(); }
  void TearDown() override { game::CreateParticles::ResetLimit(); }

  game::CreateParticles* Particles(std::shared_ptr<eng::Template> t) {
    auto* c = world.CreateObject("fx")->AddComponent<game::CreateParticles>();
    c->particles = std::move(t);
    return c;
  }
  eng::World world;
};

TEST_F(SpawnerTest, BurstOfTwentyStartsSixteenThenAgainAfterASecond) {
  auto* c = Particles(MakeTemplate("TestSpark", eng::Json::array({{{"type", "ParticleSystem"}, {"duration", 0.5}}})));
  world.Step();
  int started = 0;
  // A refused call returns null, so non-null results count the starts: 16 of 20, with the last
  // four refused.
  for (int i = 0; i < 20; ++i)
    if (c->Create(1.0f, 2.0f)) ++started;
  EXPECT_EQ(started, 16);
  // Slightly more than the one-second window, so the next call falls in a new one.
  world.StepSeconds(1.05f);
  eng::ParticleSystem* again = c->Create(0.0f, 0.0f);
  ASSERT_NE(again, nullptr);
  EXPECT_TRUE(again->isPlaying());
}

TEST_F(SpawnerTest, EffectIsPlacedColouredAndTimed) {
  auto* c = Particles(MakeTemplate("TestSmoke", eng::Json::array({{{"type", "ParticleSystem"}, {"duration", 1.0}, {"startLifetime", 2.0}, {"looping", false}}})));
  c->changeColor = true;
  c->color = {1, 0, 0, 1};
  auto* parent = world.CreateObject("parent");
  c->parent = &parent->transform();
  eng::ParticleSystem* ps = c->Create(3.0f, 4.0f, 50.0f);
  ASSERT_NE(ps, nullptr);
  // The parent stands at the origin, so the world position is the same as the one asked for.
  EXPECT_EQ(ps->transform().position(), (eng::Vec3{3, 4, 0}));
  EXPECT_EQ(ps->transform().parent(), &parent->transform());
  EXPECT_EQ(ps->startColor, (eng::Color{1, 0, 0, 1}));
  EXPECT_EQ(ps->rateOverTime, 50.0f);
  auto* life = ps->GetComponent<game::DestroyAfterTime>();
  ASSERT_NE(life, nullptr);
  // Duration 1 plus start lifetime 2: the last particle, emitted at the end, can still live out
  // its time.
  EXPECT_EQ(life->time, 3.0f);
}

TEST_F(SpawnerTest, TemplateWithoutParticleSystemCountsNothingAndDiesAfterFiveSeconds) {
  auto* c = Particles(MakeTemplate("TestNoSystem", eng::Json::array()));
  EXPECT_EQ(c->Create(0.0f, 0.0f), nullptr);
  // The object is made although null is returned, but it must not use up a place in the limit.
  EXPECT_EQ(game::CreateParticles::particlesCount, 0);
  eng::Ref<eng::Object> made = world.FindByName("TestNoSystem");
  ASSERT_TRUE(made);
  world.StepSeconds(4.9f);
  EXPECT_TRUE(made);
  world.StepSeconds(0.2f);
  EXPECT_FALSE(made);
}

TEST_F(SpawnerTest, LimitWindowStartsAgainAfterASceneLoad) {
  auto* c = Particles(MakeTemplate("TestSpark2", eng::Json::array({{{"type", "ParticleSystem"}}})));
  eng::World::SceneBuilder() = [](eng::World&, const std::string&) { return true; };
  eng::World::SceneChecker() = nullptr;  // any name loads: the builder above makes nothing
  // The spawner has to survive the load, as it is used again afterwards.
  world.DontDestroyOnLoad(&c->gameObject());
  world.StepSeconds(10);
  // Twenty calls use up the sixteen places. Only one 20 ms step follows, so the later success must
  // come from the load and not from the second running out.
  for (int i = 0; i < 20; ++i) c->Create(0.0f, 0.0f);
  world.LoadScene("Next");
  world.Step();
  EXPECT_NE(c->Create(0.0f, 0.0f), nullptr);
  eng::World::SceneBuilder() = nullptr;
}

TEST_F(SpawnerTest, CreateObjectDoesNotStackAndRemovesItselfAtTheLimit) {
  auto box = MakeTemplate("TestBox", eng::Json::array());
  auto* spawner = world.CreateObject("spawner")->AddComponent<game::CreateObject>();
  spawner->obj = box;
  spawner->limit = 3;
  spawner->transform().SetPosition(eng::Vec2{5, 1});
  eng::Ref<eng::Object> self = &spawner->gameObject();
  int events = 0;
  spawner->createEvent.AddListener([&] { ++events; });
  world.Step();

  spawner->Create();
  ASSERT_TRUE(spawner->_obj);
  EXPECT_EQ(spawner->_obj->transform().position().xy(), (eng::Vec2{5, 1}));
  EXPECT_EQ(spawner->_obj->transform().parent(), nullptr);
  spawner->Create();  // the first copy has not moved: nothing
  EXPECT_EQ(spawner->count, 1);
  EXPECT_EQ(events, 1);

  for (int i = 0; i < 2; ++i) {
    // The raw spawner pointer is used next, so the test stops here if the spawner went away too
    // early.
    ASSERT_TRUE(self);
    // Moving the last copy off the spot is what allows the next one.
    spawner->_obj->transform().SetPosition(eng::Vec2{9, 9});
    spawner->Create();
  }
  EXPECT_EQ(events, 3);
  world.Step();
  EXPECT_FALSE(self) << "the spawner removes itself after the third copy";
  // The spawner was untagged as well, so three means that it is gone and its copies stayed.
  EXPECT_EQ(world.FindWithTag("Untagged").size(), 3u);
}

TEST_F(SpawnerTest, CreateObjectWithoutCheckStacks) {
  auto* spawner = world.CreateObject("spawner")->AddComponent<game::CreateObject>();
  spawner->obj = MakeTemplate("TestBox2", eng::Json::array());
  spawner->checkIfCreated = false;
  // Nothing moves between the two calls, so with the check on the second would be refused.
  spawner->Create();
  spawner->Create();
  EXPECT_EQ(spawner->count, 2);
}

}  // namespace
