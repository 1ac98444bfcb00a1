// The volcano climb, the Vuzididuz hero and the witch, built from bare
// objects over a headless world with the progression manager alive.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/content/template.hpp"
#include "engine/input/input.hpp"
#include "engine/physics/collider2d.hpp"
#include "engine/physics/rigidbody2d.hpp"
#include "engine/services/device.hpp"
#include "engine/services/prefs.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/stick.hpp"
#include "game/characters/damage.hpp"
#include "game/characters/player_behaviour_controller.hpp"
#include "game/construction/block.hpp"
#include "game/heroes/enemy_control.hpp"
#include "game/items/explosives.hpp"
#include "game/items/weapon.hpp"
#include "game/packs/volcano_climb.hpp"
#include "game/packs/vuzididuz.hpp"
#include "game/packs/witch.hpp"
#include "tests/game/levels/levels_fixture.hpp"

namespace game::testing {
namespace {

// Checks three game modes by wiring a controller's references by hand, feeding it method calls or
// input, and reading its public fields back. The shared fixture counts simulated time in world
// steps and makes the flags, bodies and enemies that the mode fixtures build on. Those fixtures
// fill in the references first and step the world afterwards, so start-up work finds them in
// place. Some state outlives a single object within a test: the progression manager, the log, the
// preferences and the device language. Several tests therefore set or reset it before they
// measure.
class Packs : public LevelsWorld {
 protected:
  // Counts one Step() as 0.02 s. The quotient is rounded because a division such as 0.32 / 0.02
  // can land just under 16, and a bare cast would then drop a step.
  void Run(double seconds) {
    for (int i = 0; i < static_cast<int>(std::lround(seconds / 0.02)); ++i) world.Step();
  }
  // Starts inactive, so a later activeSelf() of true can only come from the code under test.
  eng::Object* Flag(const char* name) {
    eng::Object* o = world.CreateObject(name);
    o->SetActive(false);
    return o;
  }
  eng::Rigidbody2D* Body(const char* name, eng::Vec2 at, eng::RigidbodyType2D type = eng::RigidbodyType2D::Dynamic,
                         eng::Transform* parent = nullptr) {
    eng::Object* o = world.CreateObject(name, parent);
    o->transform().SetPosition(at);
    auto* rb = o->AddComponent<eng::Rigidbody2D>();
    rb->SetBodyType(type);
    o->AddComponent<eng::BoxCollider2D>();
    return rb;
  }
  // Kinematic, so gravity does not pull it down. All enemies share y = 30 with the hero's body,
  // which leaves x alone to decide who is nearest.
  EnemyControl* Enemy(const char* name, float x) {
    eng::Rigidbody2D* body = Body(name, {x, 30}, eng::RigidbodyType2D::Kinematic);
    auto* e = body->gameObject().AddComponent<EnemyControl>();
    e->rb = body;
    return e;
  }
};

// --- Volcano climb ---------------------------------------------------------------

TEST_F(Packs, HeightLabelRoundsHalvesToEvenClampsAndSpeaksTheLanguage) {
  eng::Object* o = world.CreateObject("Meter");
  auto* d = o->AddComponent<HeightDisplay>();
  d->startY = 0;
  d->endY = 200;
  // The span is 200, so y = 101 is 50.5 percent and y = 103 is 51.5. Half to even gives 50 and 52,
  // while rounding halves up would give 51 for the first. The rows at -5 and 900 lie outside the
  // span and hit the two clamps.
  struct Row {
    float y;
    bool russian;
    const char* label;
  } rows[] = {{101, false, "50/100m"},  {103, false, "52/100m"},  {-5, false, "0/100m"},
              {900, false, "100/100m"}, {101, true, "50/100м"}};
  for (const Row& r : rows) {
    eng::Device::SetSystemLanguage(r.russian ? eng::SystemLanguage::Russian : eng::SystemLanguage::English);
    EXPECT_EQ(d->Label(r.y), r.label) << r.y;
  }
  // The language is set through a static call, so the Russian of the last row would otherwise stay
  // on for whatever runs next.
  eng::Device::SetSystemLanguage(std::nullopt);
}

TEST_F(Packs, AClimbWithoutHeightIsAContentError) {
  auto* d = world.CreateObject("Meter")->AddComponent<HeightDisplay>();
  // Equal ends make the span 4 - 4 = 0, which is what a percentage of the climb would be divided
  // by.
  d->startY = d->endY = 4;
  EXPECT_NE(d->CheckPlacement().find("endY"), std::string::npos);
  EXPECT_EQ(d->Percent(4), 0);  // no division by zero when it runs anyway
  d->endY = 10;
  // An empty string means the placement has nothing to complain about.
  EXPECT_EQ(d->CheckPlacement(), "");
}

class Climb : public Packs {
 protected:
  void SetUp() override {
    Packs::SetUp();
    eng::Object* level = world.CreateObject("Climb");
    control = level->AddComponent<PlayerControl>();
    control->restartButton = Flag("Restart");
    control->checkpointPrefab = eng::Template::Find("Checkpoint");
    lava = world.CreateObject("Lava")->AddComponent<LavaController>();
    lava->transform().SetPosition(eng::Vec2{0, -10});
    control->lava = lava;
    block = Body("Block", {3, 4.5f}, eng::RigidbodyType2D::Static)->gameObject().AddComponent<Block>();
    // Given only so that a test can see it taken away again.
    block->gameObject().AddComponent<HP>();
    // By the end of this step the block has lost its HP and carries a Checkpoint child, so the
    // prefab and the block must both be in place before it.
    world.Step();
  }
  Checkpoint* At(float y) {
    auto* c = eng::Instantiate(*control->checkpointPrefab, nullptr, eng::Vec2{0, y})->GetComponent<Checkpoint>();
    c->playerControl = control;
    return c;
  }
  PlayerControl* control = nullptr;
  LavaController* lava = nullptr;
  Block* block = nullptr;
};

TEST_F(Climb, EveryBlockCarriesACheckpointAndCannotBeBroken) {
  EXPECT_FALSE(block->gameObject().GetComponent<HP>());
  auto* c = block->gameObject().GetComponentInChildren<Checkpoint>();
  ASSERT_TRUE(c);
  // One unit above the block's own centre: 4.5 + 1.
  EXPECT_FLOAT_EQ(c->Height(), 5.5f);
}

TEST_F(Climb, OnlyAHigherCheckpointMovesTheLavaAndItSettlesBelowIt) {
  Checkpoint* high = At(6);
  Checkpoint* low = At(2);
  control->Reached(*high);
  EXPECT_EQ(control->currentCheckpoint.get(), high);
  // The target lies 1.5 below the checkpoint: 6 - 1.5. The lower checkpoint, had it counted, would
  // have pulled this down.
  EXPECT_FLOAT_EQ(lava->targetHeight, 4.5f);
  control->Reached(*low);
  EXPECT_EQ(control->currentCheckpoint.get(), high);
  EXPECT_FALSE(low->usedCheckpoint);
  EXPECT_FLOAT_EQ(lava->targetHeight, 4.5f);
  // Fast enough that two seconds are plenty for the lava to come up from -10 and stop.
  lava->riseSpeed = 20;
  Run(2);
  EXPECT_FALSE(lava->isRising);
  EXPECT_GE(lava->Height(), 2.5f);
  // The lava stops on the first step that reaches 2.5. One step at speed 20 covers 20 * 0.02 =
  // 0.4, so it may rest anywhere up to 2.9; the last term is for float error.
  EXPECT_LT(lava->Height(), 2.5f + 20 * 0.02f + 1e-4f);
}

TEST_F(Climb, DyingWithTheLavaAtTheCheckpointLosesTheClimb) {
  struct Row {
    float lavaBelow;
    bool lost;
  } rows[] = {{3.5f, false}, {0.05f, true}};  // a loss is final: it goes last
  for (const Row& r : rows) {
    control->vidiPrefab = eng::Template::Find("LevelVidi");
    Checkpoint* c = At(8);
    // Set directly and not through Reached(), which would also give the lava a new target. Here
    // the lava's position alone decides the outcome.
    control->currentCheckpoint = c;
    // The rows put the lava at 4.5, well clear of the checkpoint at 8, and at 7.95, practically
    // touching it.
    lava->transform().SetPosition(eng::Vec2{0, 8 - r.lavaBelow});
    // Kept only to compare addresses: continuing has to bring a different body, not move the old
    // one.
    eng::Rigidbody2D* before = control->rb.get();
    control->Continue();
    EXPECT_EQ(control->lost(), r.lost) << r.lavaBelow;
    EXPECT_EQ(control->restartButton->activeSelf(), r.lost);
    EXPECT_EQ(control->rb && control->rb.get() != before, !r.lost) << "a new character at the checkpoint";
  }
}

TEST_F(Climb, TheLavaKeyIsADevelopersAndOffInAShippedLevel) {
  for (bool debug : {false, true}) {
    control->debugLavaKey = debug;
    // Cleared on each pass, so a true afterwards can only come from this key press.
    control->continueProcces = false;
    auto* input = eng::InputSystem::Of(world);
    input->KeyDown(eng::KeyCode::E);
    world.Step();
    // The release gets a step of its own, so the next pass begins with the key up and its KeyDown
    // is a fresh press.
    input->KeyUp(eng::KeyCode::E);
    world.Step();
    EXPECT_EQ(control->continueProcces, debug) << debug;
  }
}

TEST_F(Climb, AJumpNeedsGroundAndWaitsOutItsLock) {
  auto* body = Body("Vidi", {0, 20});
  body->gravityScale = 0;
  control->rb = body;
  auto* brain = body->gameObject().AddComponent<PlayerBehaviourController>();
  control->playerBehaviourController = brain;
  control->jumpForce = 6;
  // Each jump that really happens logs the line "Jump", so counting those lines tells a refused
  // call from an accepted one.
  auto jumps = [] {
    int n = 0;
    for (auto& l : eng::Log::Lines()) n += l.text == "Jump";
    return n;
  };
  // The ground flag is set by hand, and no step runs until the lock is waited out. Both calls on
  // the ground therefore fall at the same moment, inside one lock.
  brain->ground = false;
  control->Jump();
  EXPECT_EQ(jumps(), 0) << "not in the air";
  brain->ground = true;
  control->Jump();
  control->Jump();
  EXPECT_EQ(jumps(), 1) << "not during the lock";
  EXPECT_FLOAT_EQ(body->velocity().y, 6);
  EXPECT_TRUE(control->isJumping);
  // 16 steps, enough for the lock to run out.
  Run(0.32);
  EXPECT_FALSE(control->isJumping);
}

// --- Vuzididuz ---------------------------------------------------------------------

class Vuzididuz : public Packs {
 protected:
  // Needs at least one weapon, since the gun is taken from the front of the list. The body is a
  // separate object from the hero, and the health bar sits on the body.
  VuzididuzControl* Hero(int weaponCount = 3) {
    eng::Rigidbody2D* body = Body("Vuz", {0, 30}, eng::RigidbodyType2D::Kinematic);
    auto* hero = world.CreateObject("Hero")->AddComponent<VuzididuzControl>();
    hero->rb = body;
    hero->healthbar = body->gameObject().AddComponent<Healthbar>();
    hero->upWeaponButton = Flag("UpWeapon");
    hero->upHealthButton = Flag("UpHealth");
    hero->adNotAvailablePanel = nullptr;
    for (int i = 0; i < weaponCount; ++i) {
      eng::Object* w = world.CreateObject(("Weapon" + std::to_string(i)).c_str());
      w->AddComponent<Weapon>();
      hero->weapons.push_back(eng::Ref<eng::Object>(w));
    }
    hero->gun = hero->weapons.front()->GetComponent<Weapon>();
    // Both upgrades cost 100, so the scores in the tests read directly as a number of purchases.
    hero->costUpWeapon = hero->costUpHealth = 100;
    for (const char* n : {"ToolsRight", "ToolsLeft", "SwordRight", "SwordLeft"}) points.push_back(world.CreateObject(n));
    hero->handPositionToolsRight = &points[0]->transform();
    hero->handPositionToolsLeft = &points[1]->transform();
    hero->handPositionSwordRight = &points[2]->transform();
    hero->handPositionSwordLeft = &points[3]->transform();
    world.Step();
    return hero;
  }
  std::vector<eng::Object*> points;
};

TEST_F(Vuzididuz, PointsBuyTheNextWeaponAndNothingPastTheLast) {
  // The first row pays exactly the price and ends at 0. The second is one point short. The third
  // has plenty of points but already holds the last of two weapons, so nothing is charged.
  struct Row {
    float score;
    int weapons, from;
    float scoreAfter;
    int levelAfter;
  } rows[] = {{100, 3, 0, 0, 1}, {99, 3, 0, 99, 0}, {500, 2, 1, 500, 1}};
  for (const Row& r : rows) {
    VuzididuzControl* hero = Hero(r.weapons);
    // The manager lives on across the rows and remembers a weapon level, so each row states its
    // own starting level. The score is likewise set after the hero has started, because starting
    // takes over the stored one.
    hero->SetWeaponLevel(r.from);
    hero->score = r.score;
    hero->UpWeaponButtonClick();
    EXPECT_FLOAT_EQ(hero->score, r.scoreAfter) << r.score;
    EXPECT_EQ(hero->weaponLevelCameramen, r.levelAfter) << r.score;
    EXPECT_EQ(hero->HeldWeapon(), hero->weapons[r.levelAfter]->GetComponent<Weapon>());
    world.Destroy(&hero->gameObject());
  }
  EXPECT_EQ(manager()->weaponLevelCameramen, 1);
}

TEST_F(Vuzididuz, HealthBuysCompoundOnTheCurrentHealthAndStopAtFive) {
  VuzididuzControl* hero = Hero();
  hero->healthbar->UpdateMaxHP(100);
  // Leaves 50 of 100, so current and maximum health differ and the test can tell which one a
  // purchase builds on.
  hero->healthbar->TakeDamage(50);
  hero->score = 200;
  hero->UpHealthButtonClick();
  hero->UpHealthButtonClick();
  // 50 becomes 70 and then 98. Building on the maximum of 100 would have given 196.
  EXPECT_NEAR(hero->healthbar->maxHealth, 50 * 1.4f * 1.4f, 1e-3f);
  EXPECT_EQ(hero->healthLevelCameramen, 2);
  hero->healthLevelCameramen = 5;
  // Enough for three purchases, so only the level can be the reason for refusing.
  hero->score = 300;
  hero->UpHealthButtonClick();
  EXPECT_FLOAT_EQ(hero->score, 300) << "nothing charged past level 5";
  EXPECT_EQ(hero->healthLevelCameramen, 5);
}

TEST_F(Vuzididuz, AStoredHealthLevelIsAppliedOnce) {
  world.CreateObject("Settings")->AddComponent<LevelSettings>()->vidiHealth = 150;
  // Stored before Hero() is called, because the step inside it is where the hero picks up the
  // level and the score.
  manager()->SetHealthLevelCameramen(3);
  manager()->SetScore(42.7f);
  VuzididuzControl* hero = Hero();
  // One factor gives 210. Applying it once for each of the three levels would give 411.6.
  EXPECT_NEAR(hero->healthbar->maxHealth, 150 * 1.4f, 1e-3f);
  EXPECT_EQ(hero->healthLevelCameramen, 3);
  EXPECT_FLOAT_EQ(hero->score, 42.7f);
}

TEST_F(Vuzididuz, SpacesFreeHealthIsADevelopersAndOffInAShippedLevel) {
  VuzididuzControl* hero = Hero();
  // Off comes first because the same hero is used twice: the level has to stay 0 and then rise to
  // 1.
  for (bool debug : {false, true}) {
    hero->debugFreeHealth = debug;
    auto* input = eng::InputSystem::Of(world);
    input->KeyDown(eng::KeyCode::Space);
    world.Step();
    input->KeyUp(eng::KeyCode::Space);
    world.Step();
    EXPECT_EQ(hero->healthLevelCameramen, debug ? 1 : 0) << debug;
  }
}

TEST_F(Vuzididuz, DamagePaysATenthFromTenUp) {
  VuzididuzControl* hero = Hero();
  hero->TextDamage(9);
  // A tenth of 9 would be 0.9, so a score of 0 shows that small hits pay nothing at all. The 25
  // below keeps its fraction.
  EXPECT_FLOAT_EQ(hero->score, 0);
  hero->TextDamage(25);
  EXPECT_FLOAT_EQ(hero->score, 2.5f);
}

TEST_F(Vuzididuz, ASwordLevelSitsAtTheSwordPoint) {
  // Five weapons, so that level 3 has an entry in the list.
  VuzididuzControl* hero = Hero(5);
  for (int level : {1, 3}) {
    hero->SetWeaponLevel(level);
    EXPECT_EQ(hero->HandPoint(), level == 3 ? hero->handPositionSwordRight.get() : hero->handPositionToolsRight.get());
  }
}

TEST_F(Vuzididuz, TwoNearestChaseAndADeadOneLeavesEitherSlot) {
  VuzididuzControl* hero = Hero();
  // Created out of order of distance, so the slots cannot come out right merely by following
  // creation order. The distances from the hero are 9, 2 and 5.
  EnemyControl* far = Enemy("Far", 9);
  EnemyControl* near = Enemy("Near", 2);
  EnemyControl* mid = Enemy("Mid", 5);
  world.Step();
  hero->StartLevel();
  hero->StartLevel();
  EXPECT_EQ(hero->enemies.size(), 3u) << "a second start lists nobody twice";
  EXPECT_EQ(hero->activeEnemy1.get(), near);
  EXPECT_EQ(hero->activeEnemy2.get(), mid);
  EXPECT_TRUE(near->active && mid->active);
  EXPECT_FALSE(far->active);
  // Tries the enemy of the second slot and then that of the first. The slots are local copies, so
  // the hero's own pair stays as it was for the check below.
  for (EnemyControl* dead : {mid, near}) {
    eng::Ref<EnemyControl> a(near), b(mid);
    ClearSlot(dead, a, b);
    EXPECT_NE(a.get(), dead);
    EXPECT_NE(b.get(), dead);
  }
  hero->EnemyDied(mid);
  EXPECT_NE(hero->activeEnemy2.get(), mid);
  EXPECT_TRUE(far->active) << "the next nearest joins the chase";
  EXPECT_TRUE(near->active) << "an enemy once active keeps chasing";
}

// --- Witch -------------------------------------------------------------------------

class Witch : public Packs {
 protected:
  // Steps the world once itself, so anything the witch must see at start-up has to be set in here.
  // Fields set on the returned controller only count from the next step.
  WitchController* Make(int level) {
    auto* w = world.CreateObject("Witch")->AddComponent<WitchController>();
    w->level = level;
    w->rb = Body("Broom", {0, 10}, eng::RigidbodyType2D::Kinematic);
    w->vidiRb = Body("Rider", {0, 9}, eng::RigidbodyType2D::Kinematic);
    w->spawnTntButton = Flag("Tnt");
    w->restartButton = Flag("Restart");
    w->control = world.CreateObject("Controls");
    w->joystick = world.CreateObject("Stick")->AddComponent<eng::Joystick>();
    w->TNT = eng::Template::Find("TNT");
    world.Step();
    return w;
  }
};

TEST_F(Witch, TheTntButtonComesAtLevelThree) {
  for (int level : {2, 3}) EXPECT_EQ(Make(level)->spawnTntButton->activeSelf(), level > 2) << level;
}

TEST_F(Witch, ReleasedStickTurnsToHoverAtOnceWithFullBlend) {
  WitchController* w = Make(1);
  // A blend of 1 covers the whole turn in one go. With a smaller one the angle would still be on
  // its way to -80.
  w->smoothTimeEven = 1;
  w->joystick->SetValue({0, 1});
  Run(0.1);
  w->joystick->Release();
  world.Step();
  world.Step();
  EXPECT_NEAR(w->rb->rotation(), -80, 1e-3f);
}

TEST_F(Witch, TntWaitsOutItsCooldown) {
  WitchController* w = Make(3);
  auto count = [&] { return world.FindAll<TNT>().size(); };
  size_t before = count();
  w->SpawnTNT();
  // The second try comes 0.5 s after the first and is refused. The third comes 0.5 + 0.02 + 0.6 =
  // 1.12 s after the first and goes through.
  Run(0.5);
  w->SpawnTNT();
  world.Step();
  EXPECT_EQ(count(), before + 1);
  Run(0.6);
  w->SpawnTNT();
  world.Step();
  EXPECT_EQ(count(), before + 2);
}

TEST_F(Witch, ARiderGoneStopsTheFlightAndLoses) {
  WitchController* w = Make(1);
  w->VidiDestroy();
  EXPECT_TRUE(w->lost());
  EXPECT_FALSE(w->control->activeSelf());
  eng::Vec2 at = w->rb->position();
  // A full push to the right, which would carry off a witch still in flight; over 25 steps even a
  // slow drift would show.
  w->joystick->SetValue({1, 0});
  Run(0.5);
  EXPECT_NEAR((w->rb->position() - at).Length(), 0, 1e-4f);
}

TEST_F(Witch, TurningMirrorsTheWitchAndTheRidersHealthTogether) {
  WitchController* w = Make(1);
  w->witch = world.CreateObject("Picture");
  w->hpCanvas = world.CreateObject("Hp");
  w->joystick->SetValue({-1, 0});
  world.Step();
  world.Step();
  EXPECT_TRUE(w->flip);
  EXPECT_FLOAT_EQ(w->witch->transform().localScale().x, -1);
  // The health display has to take the same sign as the picture, and the scale keeps its size of
  // 1.
  EXPECT_FLOAT_EQ(w->hpCanvas->transform().localScale().x, -1);
  w->joystick->SetValue({1, 0});
  world.Step();
  EXPECT_FALSE(w->flip);
  EXPECT_FLOAT_EQ(w->hpCanvas->transform().localScale().x, 1);
}

TEST_F(Witch, TheHintGoesASecondAfterTheFirstTouchAndStaysGone) {
  eng::Object* hint = world.CreateObject("Hint");
  // Built without Make(), whose own step would run before the hint could be assigned.
  auto* w = world.CreateObject("Witch")->AddComponent<WitchController>();
  w->tutorialText = hint;
  world.Step();
  EXPECT_TRUE(hint->activeSelf());
  auto* input = eng::InputSystem::Of(world);
  input->PointerDown({100, 100});
  world.Step();
  input->PointerUp({100, 100});
  // The preference is written at the touch itself, while the hint is still on screen for its last
  // second.
  EXPECT_EQ(eng::PlayerPrefs::GetInt(WitchController::kTutorialPref), 1);
  EXPECT_TRUE(hint->activeSelf());
  Run(1.1);
  EXPECT_FALSE(hint->activeSelf());
  eng::Object* again = world.CreateObject("Hint2");
  // A new controller knows of the earlier touch only through the stored preference.
  world.CreateObject("Witch2")->AddComponent<WitchController>()->tutorialText = again;
  world.Step();
  EXPECT_FALSE(again->activeSelf()) << "a later level starts without it";
}

TEST_F(Witch, ASecondStartListsNobodyTwice) {
  Enemy("A", 3);
  Enemy("B", 6);
  world.Step();
  WitchController* w = Make(1);
  // The step inside Make() has already started the level, so this is the second start.
  w->StartLevel();
  EXPECT_EQ(w->enemies.size(), 2u);
}

}  // namespace
}  // namespace game::testing
