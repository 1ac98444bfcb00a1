// The slingshot pack: its five generated scenes won and lost by their input
// scripts, how many characters a level hands out, the count of zombie
// deaths, and a tap that barely launches.
#include "engine/physics/rigidbody2d.hpp"
#include "game/characters/damage.hpp"
#include "game/levels/slingshot.hpp"
#include "tests/game/levels/levels_fixture.hpp"

namespace game::testing {
namespace {

// Runs ten scripts, a win and a loss for each of the five levels, each in its own world. The flags
// and the two buttons must agree on the outcome.
TEST_F(LevelsWorld, EachSlingshotLevelIsWonAndLostByItsScripts) {
  for (int n = 1; n <= 5; ++n) {
    for (bool win : {true, false}) {
      std::string script = "angry_birds_" + std::to_string(n) + (win ? "_win.json" : "_lose.json");
      SCOPED_TRACE(script);
      // Cleared for each run so that the message checked after a loss cannot come from an earlier
      // script.
      eng::Log::Clear();
      eng::AppOptions o;
      o.headless = true;
      o.scene = "AngryBirds_Level_" + std::to_string(n);
      o.frames = 1300;
      o.dataDir = (dir / "data").string();
      o.inputScript = std::string(RAGBOX_SOURCE_DIR) + "/tests/game/levels/scripts/" + script;
      eng::World run;
      ASSERT_EQ(eng::RunHeadless(run, o), 0);
      auto* sling = run.FindFirst<Slingshot>();
      ASSERT_NE(sling, nullptr);
      EXPECT_EQ(sling->won(), win);
      EXPECT_EQ(sling->levelComplete, win);
      EXPECT_EQ(run.FindByPath("Canvas/NextButton")->activeSelf(), win);
      EXPECT_EQ(run.FindByPath("Canvas/RestartButton")->activeSelf(), !win);
      // Checked only for losses, because a win does not depend on whether the last character was
      // used.
      if (!win) EXPECT_TRUE(eng::Log::Contains("All birds used"));
    }
  }
}

TEST_F(LevelsWorld, TheLevelDecidesHowManyCharactersTheSlingGets) {
  struct Case {
    int vidiCount;
    // How many characters end up in the sling. The scene holds five, so a request for 7 is cut to
    // 5.
    size_t used;
  } cases[] = {{7, 5}, {3, 3}, {0, 0}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.vidiCount);
    ASSERT_TRUE(world.LoadSceneNow("AngryBirds_Level_3"));
    // Set between the load and the first step, so the sling sees the changed number when it sets
    // itself up.
    world.FindFirst<AngryBirdsLevel>()->vidiCount = k.vidiCount;
    world.Step(2);
    auto* sling = world.FindFirst<Slingshot>();
    EXPECT_EQ(sling->birds.size(), k.used);
    for (int i = 1; i <= 5; ++i)
      EXPECT_EQ(world.FindByPath("Birds/Bird" + std::to_string(i))->activeSelf(), static_cast<size_t>(i) <= k.used);
    // None at all: the restart button at once.
    EXPECT_EQ(world.FindByPath("Canvas/RestartButton")->activeSelf(), k.used == 0);
  }
}

TEST_F(LevelsWorld, TheThirdZombieDeathWinsEvenAfterTheLastCharacterFlew) {
  ASSERT_TRUE(world.LoadSceneNow("AngryBirds_Level_3"));
  world.Step(2);
  auto* sling = world.FindFirst<Slingshot>();
  ASSERT_EQ(sling->zombieCount, 3);
  // Called directly in place of firing every character. It offers the restart, which the later win
  // has to take back.
  sling->AllBirdsUsed();
  EXPECT_TRUE(world.FindByPath("Canvas/RestartButton")->activeSelf());
  std::vector<ZombieAngryBirdEvent*> zombies = world.FindAll<ZombieAngryBirdEvent>();
  ASSERT_EQ(zombies.size(), 3u);
  // A death heard again while it is being handled counts once.
  ZombieAngryBirdEvent* first = zombies[0];
  // Makes the death event call DestroyObject on the same zombie again, from within its own
  // handling. Counted twice, the count would drop from 3 to 1 instead of 2.
  first->destroyEvents.AddListener([first] { first->DestroyObject(); });
  first->DestroyObject();
  EXPECT_EQ(sling->zombieCount, 2);
  zombies[1]->DestroyObject();
  // Two deaths leave one zombie, which is not yet a win.
  EXPECT_FALSE(sling->won());
  zombies[2]->DestroyObject();
  EXPECT_TRUE(sling->won());
  EXPECT_TRUE(world.FindByPath("Canvas/NextButton")->activeSelf());
  EXPECT_FALSE(world.FindByPath("Canvas/RestartButton")->activeSelf());
  // The win is stored under the level's own number, 3.
  EXPECT_EQ(eng::PlayerPrefs::GetInt("CompleteAngryBirdsLevels"), 3);
}

TEST_F(LevelsWorld, ATargetTakesTheLevelsHealth) {
  ASSERT_TRUE(world.LoadSceneNow("AngryBirds_Level_5"));
  world.Step(2);
  // The health set on the level must reach the health bar of each target in the scene.
  for (auto* z : world.FindAll<ZombieAngryBirdEvent>()) {
    ASSERT_TRUE(z->healthbar);
    EXPECT_EQ(z->healthbar->maxHealth, world.FindFirst<AngryBirdsLevel>()->zombieHealth);
  }
}

TEST_F(LevelsWorld, ATapReleasedWithoutMovingBarelyLaunches) {
  ASSERT_TRUE(world.LoadSceneNow("AngryBirds_Level_1"));
  world.Step(70);  // the first character reaches the sling
  auto* sling = world.FindFirst<Slingshot>();
  ASSERT_TRUE(sling->canShoot);
  eng::Vec2 c = sling->center->position().xy();
  eng::PointerEvent e;
  // Presses 0.2 units left of the sling's center, close enough to be accepted as a grab.
  e.worldInView = c + eng::Vec2{-0.2f, 0};
  ASSERT_EQ(sling->OnPointerPress(e), eng::PointerClaim::Claim);
  world.Step();
  // Released with the same event as the press, so the pull is no longer than that 0.2 offset.
  sling->OnPointerRelease(e);
  world.Step();
  // Shows that the release did count as a shot; the speed check below then proves it was a weak
  // one.
  EXPECT_FALSE(sling->canShoot);
  EXPECT_LT(sling->currentBird->velocity().Length(), 2.0f);
  // A press away from the sling is no grab.
  e.worldInView = c + eng::Vec2{2, 0};
  EXPECT_EQ(sling->OnPointerPress(e), eng::PointerClaim::Pass);
}

}  // namespace
}  // namespace game::testing

namespace game::testing {
namespace {

TEST_F(LevelsWorld, AQueuedCharacterLostWhileWaitingIsPassedOver) {
  ASSERT_TRUE(world.LoadSceneNow("AngryBirds_Level_2"));
  world.Step(70);
  auto* sling = world.FindFirst<Slingshot>();
  ASSERT_EQ(sling->birds.size(), 4u);
  ASSERT_TRUE(sling->canShoot);
  // Removes the second character while the first is still in the sling, so the gap is met only
  // when the next one is called up.
  world.Destroy(&sling->birds[1]->gameObject());
  eng::Vec2 c = sling->center->position().xy();
  eng::PointerEvent e;
  // A proper pull, down and to the left, so the first character is really launched.
  e.worldInView = c + eng::Vec2{-1, -0.5f};
  ASSERT_EQ(sling->OnPointerPress(e), eng::PointerClaim::Claim);
  world.Step();
  sling->OnPointerRelease(e);
  world.Step();
  // The delay, then the third character comes to the sling.
  world.Step(static_cast<int>((sling->delay + sling->moveToCenterTime) / 0.02f) + 20);
  // The index goes from 0 straight to 2. The lost character keeps its slot in the list, so entry 2
  // is still the third character.
  EXPECT_EQ(sling->currentIndex, 2);
  EXPECT_EQ(sling->currentBird.get(), sling->birds[2]->rb.get());
  EXPECT_TRUE(sling->canShoot);
}

}  // namespace
}  // namespace game::testing
