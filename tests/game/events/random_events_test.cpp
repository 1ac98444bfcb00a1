/*
 * Runs the random events on bare objects, and once through the real game scene, checking what each
 * does to gravity, bodies and spawned prefabs. A button picks an event and activates it; the event
 * sets the static working flag while it lasts, and a banner shows its name. Gravity, the flag and
 * the language are shared by the whole process, so the fixture sets them up and puts them back.
 * Tests add events to the host object before making the button.
 */
#include <gtest/gtest.h>

#include "engine/content/template.hpp"
#include "engine/physics/physics2d.hpp"
#include "engine/physics/rigidbody2d.hpp"
#include "engine/services/device.hpp"
#include "game/characters/damage.hpp"
#include "game/events/random_events.hpp"
#include "game/items/explosives.hpp"
#include "tests/game/economy/economy_world.hpp"

namespace game::testing {
namespace {

class Events : public EconomyWorld {
 protected:
  void SetUp() override {
    EconomyWorld::SetUp();
    GravityEvent::ResetForTests();
    // A known starting value, which the restore checks compare with.
    eng::Physics2D::SetGravity({0, -9.81f});
    auto* b = world.CreateObject("Banner");
    b->AddComponent<SetRandomEventName>();
    label = b->AddComponent<eng::Text>();
    host = world.CreateObject("Events");
  }
  void TearDown() override {
    // Dropping the override keeps the Russian test from changing the language of later ones.
    eng::Device::SetSystemLanguage(std::nullopt);
    GravityEvent::ResetForTests();
    EconomyWorld::TearDown();
  }
  eng::Rigidbody2D* Body(const char* name, eng::RigidbodyType2D type) {
    auto* o = world.CreateObject(name);
    auto* rb = o->AddComponent<eng::Rigidbody2D>();
    rb->SetBodyType(type);
    return rb;
  }
  RandomEventButton* Button() {
    auto* b = world.CreateObject("Button")->AddComponent<RandomEventButton>();
    // Two steps of 20 ms let the button start before a test uses it.
    Run(0.04);
    return b;
  }
  eng::Text* label = nullptr;
  eng::Object* host = nullptr;
};

TEST_F(Events, AGravityRewardTurnsGravityOffForFiveSecondsAndNamesItInRussian) {
  eng::Device::SetSystemLanguage(eng::SystemLanguage::Russian);
  host->AddComponent<GravityEvent>();
  auto* button = Button();
  button->Give();
  EXPECT_TRUE(SaveAndLoad::TryGet("firstLuckyBlock", false));
  EXPECT_EQ(label->text, "Без Гравитации!");
  EXPECT_TRUE(RandomEvent::working);
  // 4.9 s is just inside the five-second spell, and the 0.2 s below takes it to 5.1 s, just
  // outside.
  Run(4.9);
  EXPECT_EQ(eng::Physics2D::gravity().y, 0);
  Run(0.2);
  EXPECT_FLOAT_EQ(eng::Physics2D::gravity().y, -9.81f);
  EXPECT_FALSE(RandomEvent::working);
}

TEST_F(Events, ASecondSpellDuringTheFirstStillRestoresTheOriginalGravity) {
  auto* g = host->AddComponent<GravityEvent>();
  g->Activate();
  Run(2);
  // Gravity is already zero here. If the second call stored that as the value to restore, gravity
  // would never come back.
  g->Activate();
  // The second spell began at 2 s and ends at 7 s; this runs to 8 s.
  Run(6);
  EXPECT_FLOAT_EQ(eng::Physics2D::gravity().y, -9.81f);
}

TEST_F(Events, LeavingDuringTheSpellRestoresGravity) {
  auto* g = host->AddComponent<GravityEvent>();
  g->Activate();
  Run(1);
  // The spell has four seconds left, so its normal end can no longer do the restoring.
  eng::Destroy(host);
  Run(0.04);
  EXPECT_FLOAT_EQ(eng::Physics2D::gravity().y, -9.81f);
  EXPECT_FALSE(RandomEvent::working);
}

TEST_F(Events, TwoEventsAlternateStrictly) {
  auto* a = host->AddComponent<AllBiggerEvent>();
  host->AddComponent<GravityEvent>();
  auto* button = Button();
  world.random.Seed(7);
  RandomEvent* last = nullptr;
  for (int i = 0; i < 8; ++i) {
    button->Give();
    // An event is not picked twice in a row, which with two events means strict alternation. On
    // the first pass the comparison is with null, so it shows that something was picked.
    EXPECT_NE(button->lastEvent, last);
    last = button->lastEvent;
  }
  (void)a;
}

TEST_F(Events, AllBiggerTwiceGrowsLooseBodiesOnly) {
  auto* crate = Body("Crate", eng::RigidbodyType2D::Dynamic);
  auto* ground = Body("Ground", eng::RigidbodyType2D::Static);
  auto* platform = Body("Platform", eng::RigidbodyType2D::Kinematic);
  auto* e = host->AddComponent<AllBiggerEvent>();
  e->Activate();
  e->Activate();
  // Each call multiplies by 1.2, and 1.2 * 1.2 = 1.44. The growth happens inside the call, so no
  // step is needed.
  EXPECT_NEAR(crate->transform().localScale().x, 1.44f, 1e-5);
  EXPECT_EQ(ground->transform().localScale().x, 1);
  EXPECT_EQ(platform->transform().localScale().x, 1);
}

TEST_F(Events, TheTNTDropReleasesLitChargesInsideTheWalls) {
  auto* drop = host->AddComponent<TNTdrop>();
  drop->prefabs = {eng::Template::Find("TNT")};
  ASSERT_TRUE(drop->prefabs[0]);
  drop->count = 5;
  drop->minX = -1;
  drop->maxX = 1;
  drop->Activate();
  EXPECT_TRUE(RandomEvent::working);
  Run(0.5);
  auto lit = world.FindAll<TNT>();
  // Two charges after 0.5 s fit one every 0.2 s, the first after a wait. The fifth then falls at
  // 1.0 s, and the flag is clear by 1.1 s.
  ASSERT_EQ(lit.size(), 2u);
  for (auto* t : lit) {
    EXPECT_TRUE(t->_isWorking);
    EXPECT_LE(std::abs(t->transform().position().x), 1.0f);
  }
  Run(0.6);
  EXPECT_FALSE(RandomEvent::working);
}

TEST_F(Events, GiantZombiesAreFiveTimesBiggerWithAThousandPerLimb) {
  auto* drop = host->AddComponent<GiantZombieSpawn>();
  drop->prefabs = {eng::Template::Find("Zombie")};
  ASSERT_TRUE(drop->prefabs[0]);
  drop->count = 1;
  drop->Activate();
  // Just long enough for the first drop at 0.2 s.
  Run(0.22);
  auto limbs = world.FindAll<HP>();
  ASSERT_FALSE(limbs.empty());
  // The zombie is the only thing here with HP parts, so the search returns its limbs.
  for (auto* hp : limbs) EXPECT_EQ(hp->hp, 1000);
  EXPECT_FLOAT_EQ(limbs[0]->transform().root()->localScale().x, 5);
}

TEST_F(Events, TheGameSceneButtonPaysThroughTheAdvertAndShowsTheBanner) {
  ASSERT_TRUE(world.LoadSceneNow("Game"));
  Run(0.1);
  auto* button = world.FindFirst<RandomEventButton>();
  ASSERT_TRUE(button);
  EXPECT_EQ(button->randomEvents.size(), 4u);
  RunUntil([] { return Ad::RewardedReady(); }, 20);
  button->Click();
  // RunUntil returns the time it took, so a result under 40 means the event came before the limit.
  // The reward waits for the advert to finish, hence the long limit.
  ASSERT_TRUE(RunUntil([&] { return button->lastEvent != nullptr; }, 40) < 40);
  // The banner is reached through the static pointer, since the fixture's label belongs to the
  // world as it was before the load.
  ASSERT_TRUE(SetRandomEventName::textName);
  EXPECT_FALSE(SetRandomEventName::textName->text.empty());
}

}  // namespace
}  // namespace game::testing
