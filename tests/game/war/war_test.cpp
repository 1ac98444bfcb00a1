/*
 * Stages fights in the Game scene and judges them by what the button, the fighters' controllers,
 * their health and their guns report. A test spawns characters, lets the world run so that they
 * stand and are counted, then clicks the button, which starts a war or ends the one going on.
 * After that it runs the world until a condition holds or a time limit passes. A war also ends
 * when fewer than two fighters are left or when a save is loaded.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "engine/content/template.hpp"
#include "engine/core/math.hpp"
#include "engine/services/prefs.hpp"
#include "game/characters/balance.hpp"
#include "game/characters/damage.hpp"
#include "game/catalogue/events.hpp"
#include "game/characters/player_behaviour_controller.hpp"
#include "game/characters/put_entity_in_hands.hpp"
#include "game/war/war.hpp"
#include "game/weapons/guns.hpp"
#include "tests/game/economy/economy_world.hpp"

namespace game::testing {
namespace {

class War : public EconomyWorld {
 protected:
  void SetUp() override {
    EconomyWorld::SetUp();
    ASSERT_TRUE(world.LoadSceneNow("Game"));
    Run(0.1);
    button = world.FindFirst<WarButton>();
    // A fatal failure in SetUp keeps the test body from running, so the tests use button without
    // checking it.
    ASSERT_TRUE(button);
  }
  // Characters and items alike go under playerSpawnParent, so clearing that parent's children
  // empties the scene. The template name must exist, as the result of Find is dereferenced
  // unchecked.
  eng::Object* Spawn(float x, const char* what = "Human", float y = 1) {
    auto t = eng::Template::Find(what);
    eng::Object* o = eng::Instantiate(*t, button->playerSpawnParent, eng::Vec2{x, y});
    return o;
  }
  // A character standing at `x` with `item` in its hands.
  eng::Object* Armed(const char* item, float x) {
    // The character gets a second to stand first. The item is then made above it and put in its
    // hands before another frame runs, so it has no time to fall.
    eng::Object* h = Spawn(x);
    Run(1);
    eng::Object* it = Spawn(x, item, 4);
    h->GetComponent<PutEntityInHands>()->Put(&it->transform());
    held[h] = it;
    return h;
  }
  static PlayerWarController* Fighter(eng::Object* o) { return o->GetComponent<PlayerWarController>(); }
  // Keeps a character in the fight however often it is hit. Read a starting Health only after this
  // call, since it overwrites every limb's value.
  static void MakeSturdy(eng::Object* o) {
    for (auto* hp : o->GetComponentsInChildren<HP>()) hp->hp = 1e6f;
  }
  // Health sits on the limbs, so the sum shows a hit wherever it lands.
  float Health(eng::Object* o) {
    float sum = 0;
    for (auto* hp : o->GetComponentsInChildren<HP>()) sum += hp->hp;
    return sum;
  }
  WarButton* button = nullptr;
  // Filled by Armed alone and not cleared when objects are destroyed: look up only a character
  // that was armed and still stands.
  std::map<eng::Object*, eng::Object*> held;
};

TEST_F(War, OneCharacterLeavesTheButtonTranslucentAndATapDoesNothing) {
  Spawn(0);
  Run(0.5);
  EXPECT_FALSE(button->isWarReady);
  EXPECT_NEAR(button->logoImage->color.a, WarButton::kTranslucent, 1e-3);
  button->OnButtonClick();
  EXPECT_FALSE(button->inWarMode);
  // A tap that starts no war must leave no trace in the preferences either.
  EXPECT_FALSE(eng::PlayerPrefs::HasKey("FirstHelpText"));
}

TEST_F(War, TwoFightersCloseInPunchAndTheSurvivorIdlesWhenOneCollapses) {
  auto* a = Spawn(-3);
  auto* b = Spawn(3);
  Run(1);
  ASSERT_TRUE(button->isWarReady);
  EXPECT_TRUE(button->helpText->gameObject().activeSelf());
  float before = Health(a) + Health(b);
  // Measured before the click. The two stand about 6 apart, so closing in by 2 means a distance of
  // about 4.
  const float gap0 = std::abs(a->GetComponent<PlayerWarController>()->center->position().x -
                              b->GetComponent<PlayerWarController>()->center->position().x);
  button->OnButtonClick();
  ASSERT_TRUE(button->inWarMode);
  EXPECT_FALSE(button->helpText->gameObject().activeSelf());
  auto* wa = a->GetComponent<PlayerWarController>();
  // The result is the time spent, so a value under the limit means the condition came true. The
  // check for more than 0 keeps a distance that still reads 0 from passing as a close one.
  double walked = RunUntil([&] { return wa->distanceToEnemy > 0 && wa->distanceToEnemy < gap0 - 2; }, 5);
  EXPECT_LT(walked, 5);

  // A third spawned mid-war joins once it has stood for a moment.
  auto* c = Spawn(0);
  // The later sum includes the newcomer, so its health joins the starting figure too; otherwise
  // the damage would be hidden.
  before += Health(c);
  Run(1);
  EXPECT_EQ(button->allPlayers.size(), 3u);
  EXPECT_TRUE(c->GetComponent<PlayerWarController>()->currentEnemy);

  // Standing still for the same time costs a few points at most; punches cost far more.
  Run(2);
  EXPECT_LT(Health(a) + Health(b) + Health(c), before - 100) << "no punch landed";

  // Two of three are put out of action without being destroyed. One fighter is left, and that ends
  // the war.
  c->GetComponent<PlayerBehaviourController>()->active = false;
  b->GetComponent<PlayerBehaviourController>()->active = false;
  Run(0.2);
  EXPECT_FALSE(button->inWarMode);
  EXPECT_FALSE(wa->currentEnemy);
  EXPECT_FALSE(wa->playerWalking);

  // The hint is gone for good.
  Spawn(6);
  Run(0.5);
  EXPECT_FALSE(button->helpText->gameObject().activeSelf());
}

TEST_F(War, AGunHolderTurnsItsArmsAt700DegreesASecondAndFiresOnlyWithinFive) {
  for (bool enemyOnLeft : {false, true}) {
    SCOPED_TRACE(enemyOnLeft ? "enemy on the left" : "enemy on the right");
    // Outside a frame a destroy lands at once and changes the list: walk a copy.
    std::vector<eng::Transform*> placed = button->playerSpawnParent->children();
    for (auto* o : placed) world.Destroy(&o->gameObject());
    Run(0.1);
    eng::Object* gunner = Armed("Pistol", 0);
    // Nine units away, well outside the firing range of 5, so the arms finish turning before the
    // gun may start.
    eng::Object* rival = Spawn(enemyOnLeft ? -9.0f : 9.0f);
    MakeSturdy(gunner);
    Run(1);
    auto* w = Fighter(gunner);
    auto* gun = held[gunner]->GetComponent<Gun>();
    const float from = w->frontHand->rotation();
    button->OnButtonClick();
    const double turn = RunUntil([&] { return !w->isRotating; }, 2);
    const float target = enemyOnLeft ? -95.0f : 95.0f;
    // The shorter way round at 700 degrees a second: from 0 to 95 takes about 0.136 s. The 0.07
    // allowed below covers a few frames.
    const double expected = std::fabs(eng::mathf::DeltaAngle(from, target)) / 700.0;
    EXPECT_NEAR(turn, expected, 0.07);
    EXPECT_FLOAT_EQ(w->targetRotation, target);
    EXPECT_FLOAT_EQ(w->frontHand->GetComponent<Balance>()->restingAngle, target);
    EXPECT_EQ(w->weapon.get(), gun);
    // Turned to the left the gun would hang upside down, so it is mirrored in y on that side only.
    EXPECT_EQ(held[gunner]->transform().localScale().y < 0, enemyOnLeft);
    // The rival walks in; the gun is silent until it is within 5.
    bool firedOutOfRange = false, firedInRange = false;
    RunUntil([&] {
      // Sampled as the world runs and never set back, so even a brief shot from too far is
      // remembered.
      if (gun->working && w->distanceToEnemy > 5) firedOutOfRange = true;
      if (w->distanceToEnemy <= 5 && gun->working) firedInRange = true;
      return firedInRange;
    }, 6);
    EXPECT_FALSE(firedOutOfRange);
    EXPECT_TRUE(firedInRange);
    rival->GetComponent<PlayerBehaviourController>()->active = false;
    Run(0.1);
    EXPECT_FALSE(button->inWarMode);
    EXPECT_FALSE(gun->working) << "the war is over";
    EXPECT_FALSE(w->weapon);
  }
}

TEST_F(War, TwoGunHoldersTwelveApartWalkUntilWithinFiveAndTheWarGoesOn) {
  eng::Object* a = Armed("Pistol", -6);
  eng::Object* b = Armed("Pistol", 6);
  Run(1);
  const float before = Health(a) + Health(b);
  button->OnButtonClick();
  auto* wa = Fighter(a);
  // Stops as soon as the distance is 5 or less, so the lower bound of 3 below tells a halt at the
  // range from a rush past it.
  const double closed = RunUntil([&] { return wa->distanceToEnemy > 0 && wa->distanceToEnemy <= 5; }, 8);
  EXPECT_LT(closed, 8) << "the gun holders stood still out of range";
  EXPECT_GT(wa->distanceToEnemy, 3) << "walked on past the range";
  // Either outcome proves progress: the war was decided, or the two together lost more than 100
  // health.
  RunUntil([&] { return !button->inWarMode || Health(a) + Health(b) < before - 100; }, 6);
  EXPECT_TRUE(!button->inWarMode || Health(a) + Health(b) < before - 100) << "the war stalled";
}

TEST_F(War, ASwordHolderSwingsItLikeAFist) {
  eng::Object* fighter = Armed("Sword", -1.5f);
  eng::Object* rival = Spawn(1.5f);
  MakeSturdy(rival);
  Run(1);
  const float before = Health(rival);
  button->OnButtonClick();
  auto* w = Fighter(fighter);
  EXPECT_LT(RunUntil([&] { return w->rotatingFrontHand; }, 6), 6) << "never swung";
  RunUntil([&] { return !w->rotatingFrontHand; }, 3);
  const float rest = w->frontHand->GetComponent<Balance>()->restingAngle;
  // The arm rests at 160 or -160, depending on the side it swung to; both are right.
  EXPECT_FLOAT_EQ(std::fabs(rest), 160);
  // Where the first swing lands depends on how the two stumbled together;
  // within a few swings the blade cuts.
  RunUntil([&] { return Health(rival) < before - 50; }, 6);
  EXPECT_LT(Health(rival), before - 50) << "the blade never cut";
}

TEST_F(War, AMeleeGunHolderWalksInWithoutPunchingAndItsGunRunsWithinFive) {
  eng::Object* fighter = Armed("ChainSaw", -4.5f);
  eng::Object* rival = Spawn(4.5f);
  MakeSturdy(fighter);
  MakeSturdy(rival);
  Run(1);
  button->OnButtonClick();
  auto* w = Fighter(fighter);
  auto* saw = held[fighter]->GetComponent<Gun>();
  bool punched = false;
  const float gap0 = std::fabs(w->center->position().x - Fighter(rival)->center->position().x);
  RunUntil([&] {
    // Gathered with |= so that one moment of punching on the way in is not lost by the time of the
    // check.
    punched |= w->rotatingFrontHand || w->rotatingBackHand;
    return w->nearlyEnemy;
  }, 6);
  EXPECT_TRUE(w->meleeGun);
  EXPECT_FALSE(w->rangedWeapon);
  // The two start about 9 apart, so the distance has to fall below about 7.
  EXPECT_LT(w->distanceToEnemy, gap0 - 2) << "it did not walk in";
  EXPECT_TRUE(saw->working);
  Run(2);
  EXPECT_FALSE(punched);
}

TEST_F(War, AGunWhoseRivalIsGoneStopsUntilTheNextIsInRange) {
  eng::Object* gunner = Armed("Pistol", 0);
  eng::Object* near = Spawn(3.5f);
  // A second rival far out of range keeps the war going when the near one is destroyed, so the gun
  // must stop for lack of a target and not because the war ended.
  Spawn(-30);
  MakeSturdy(gunner);
  MakeSturdy(near);
  Run(1);
  button->OnButtonClick();
  auto* w = Fighter(gunner);
  auto* gun = held[gunner]->GetComponent<Gun>();
  ASSERT_LT(RunUntil([&] { return gun->working; }, 3), 3);
  world.Destroy(near);
  Run(0.1);
  EXPECT_FALSE(gun->working) << "fires at nothing";
  EXPECT_TRUE(w->playerWalking) << "sets off toward the next rival";
  // A click during a war ends it, and the fighter lets go of its weapon.
  button->OnButtonClick();
  EXPECT_FALSE(gun->working);
  EXPECT_FALSE(w->weapon);
}

TEST_F(War, ALoadedSaveEndsAWarGoingOn) {
  Spawn(-3);
  Spawn(3);
  Run(1);
  button->OnButtonClick();
  ASSERT_TRUE(button->inWarMode);
  world.bus().Publish(SandboxLoaded{"a save"});
  // No frame runs after Publish, so the war has to end within the handling of the event itself.
  EXPECT_FALSE(button->inWarMode);
}

}  // namespace
}  // namespace game::testing
