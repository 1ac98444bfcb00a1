// The level packs' pieces, built from bare objects: the hero, its chasing
// zombies, the bosses and the shooter.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/input/input.hpp"
#include "engine/physics/collider2d.hpp"
#include "engine/physics/rigidbody2d.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/stick.hpp"
#include "game/characters/balance.hpp"
#include "game/characters/character_controller.hpp"
#include "game/characters/damage.hpp"
#include "game/characters/zombie.hpp"
#include "game/construction/block.hpp"
#include "game/heroes/enemy_control.hpp"
#include "game/heroes/shooter.hpp"
#include "game/heroes/vidi_control.hpp"
#include "game/items/weapon.hpp"
#include "game/levels/progression.hpp"
#include "game/weapons/guns.hpp"
#include "game/weapons/sharp.hpp"
#include "tests/game/economy/economy_world.hpp"

namespace game::testing {
namespace {

// Shared fixture. Its helpers assemble a hero, a weapon or an enemy and hand back raw pointers. A
// test fills in further fields and then calls Run, so components start with their fields already
// set. The world outlives a single rig, so a test that loops over rows has to destroy what each
// row built.
class Heroes : public EconomyWorld {
 protected:
  void SetUp() override {
    EconomyWorld::SetUp();
  }
  // The object is placed through its transform before the rigidbody is added, so the body begins
  // at the wanted spot. Without further arguments it is a dynamic box of 1 by 1 at the top level.
  eng::Rigidbody2D* Body(const char* name, eng::Vec2 at, eng::Vec2 size = {1, 1},
                         eng::RigidbodyType2D type = eng::RigidbodyType2D::Dynamic, eng::Transform* parent = nullptr) {
    eng::Object* o = world.CreateObject(name, parent);
    o->transform().SetPosition(at);
    auto* rb = o->AddComponent<eng::Rigidbody2D>();
    rb->SetBodyType(type);
    o->AddComponent<eng::BoxCollider2D>()->size = size;
    return rb;
  }
  // Starts inactive by default, so a later activeSelf() of true can only come from the code under
  // test having switched the object on.
  eng::Object* Flag(const char* name, bool on = false) {
    eng::Object* o = world.CreateObject(name);
    o->SetActive(on);
    return o;
  }
  // A hero standing on a long floor at x, with a stick and arms.
  VidiControl* Hero(float x = 0) {
    // Made once per test and shared by later heroes. The box is 1 high and centred at y -0.5, so
    // its top lies at y 0, and it reaches from x -100 to 100.
    if (!floor) floor = Body("Floor", {0, -0.5f}, {200, 1}, eng::RigidbodyType2D::Static);
    // The body is 1 high and centred at y 0.6, so it starts with its underside 0.1 above the floor
    // and settles under gravity unless a test turns that off.
    eng::Rigidbody2D* body = Body("Vidi", {x, 0.6f}, {0.5f, 1});
    body->gameObject().tag = "Player";
    auto* hero = body->gameObject().AddComponent<VidiControl>();
    hero->rb = body;
    eng::Object* feet = world.CreateObject("Feet", &body->transform());
    feet->transform().SetLocalPosition({0, -0.55f, 0});
    hero->groundPositions = &feet->transform();
    // An x offset of 0.6 clears the body's half width of 0.25, and it is also the distance at
    // which the hop test places its block.
    hero->circleOffset = {0.6f, -0.2f};
    hero->detectionRadius = 0.1f;
    auto* arm = world.CreateObject("FrontArm", &body->transform());
    auto* armRb = arm->AddComponent<eng::Rigidbody2D>();
    // Kinematic, so gravity does not pull the arm away from the hero.
    armRb->SetBodyType(eng::RigidbodyType2D::Kinematic);
    hero->frontHandRb = armRb;
    hero->frontHand = arm->AddComponent<Balance>();
    hero->backHand = world.CreateObject("BackArm", &body->transform())->AddComponent<Balance>();
    hero->healthbar = body->gameObject().AddComponent<Healthbar>();
    // Holds only the newest hero's stick. After a second Hero() call, the earlier stick is
    // reachable only through its own hero's joystick field.
    stickObj = world.CreateObject("Stick");
    hero->joystick = stickObj->AddComponent<eng::Joystick>();
    hero->completeLevelButton = Flag("Next");
    hero->restartButton = Flag("Restart");
    hero->addHealthButton = Flag("AddHealth");
    hero->addWeaponButton = Flag("AddWeapon");
    return hero;
  }
  // A held weapon: a gun, or a sword.
  Weapon* Arm(VidiControl* hero, bool sword) {
    // The weapon kind is decided by the component next to Weapon, Sword or Gun. The gun's speed of
    // 20 is the base that the damage tests measure against. Arm the hero before the first Run,
    // because the stored upgrades are applied to the weapon at start.
    eng::Object* o = world.CreateObject(sword ? "Sword" : "Gun");
    auto* w = o->AddComponent<Weapon>();
    if (sword) o->AddComponent<Sword>();
    else o->AddComponent<Gun>()->bulletSpeed = 20;
    hero->gun = w;
    return w;
  }
  EnemyControl* Enemy(float x, const char* name = "Zombie") {
    // Same size and height as the hero, but without the "Player" tag. The front hand, character
    // controller and power-up stay unset, and tests that need them fill them in.
    eng::Rigidbody2D* body = Body(name, {x, 0.6f}, {0.5f, 1});
    auto* e = body->gameObject().AddComponent<EnemyControl>();
    e->rb = body;
    e->healthbar = body->gameObject().AddComponent<Healthbar>();
    return e;
  }
  eng::Rigidbody2D* floor = nullptr;
  eng::Object* stickObj = nullptr;
};

TEST_F(Heroes, StickSetsFullSpeedAndFacingEitherWay) {
  VidiControl* hero = Hero();
  hero->rb->gravityScale = 0;  // off the floor: no friction to read through
  hero->transform().SetPosition(eng::Vec2{0, 3});
  Run(0.1);
  struct Row {
    float stick;
    float vx;
    float arms;
    bool left;
  };
  // The rows run in order on one hero, so each begins from the last one's state. Only the stick's
  // sign counts: 0.2 gives the same speed of 5 as 1. The first row faces right already, so the
  // arms stay at 0. Turning left brings them to -90, letting go keeps both facing and angle, and
  // turning right brings them to 90.
  const Row rows[] = {{0.2f, 5, 0, false}, {-0.2f, -5, -90, true}, {0, 0, -90, true}, {1, 5, 90, false}};
  hero->frontHand->restingAngle = hero->backHand->restingAngle = 0;
  for (auto& r : rows) {
    SCOPED_TRACE(r.stick);
    hero->joystick->SetValue({r.stick, 0});
    Run(0.1);
    EXPECT_NEAR(hero->rb->velocity().x, r.vx, 1e-3f);
    EXPECT_EQ(hero->weaponRotateLeft, r.left);
    EXPECT_FLOAT_EQ(hero->backHand->restingAngle, r.arms);
  }
}

// The climb over a block is per physics step: drawing twice as many frames
// a second must not climb twice as fast.
TEST_F(Heroes, HopOverABlockClimbsTheSameAtAnyFrameRate) {
  // Returns the height gained in 0.2 s when drawing frames of the given length. Both calls share
  // one world, so each removes its hero and block and runs on briefly, leaving nothing for the
  // next call to run into.
  auto climb = [&](float frame) {
    VidiControl* hero = Hero();
    eng::Rigidbody2D* block = Body("Block", {0.6f, 1.5f}, {0.1f, 3}, eng::RigidbodyType2D::Static);  // a wall of it
    block->gameObject().AddComponent<Block>();
    // As a trigger the wall can be detected without its contact holding the hero back, so the
    // measured height comes from the hop alone.
    block->gameObject().GetComponent<eng::BoxCollider2D>()->isTrigger = true;
    hero->rb->gravityScale = 0;
    // Feet kept on the floor, so every step with the block ahead hops.
    eng::Object* feet = world.CreateObject("GroundMark");
    feet->transform().SetPosition(eng::Vec2{0, 0});
    // This mark has no parent, unlike the feet that Hero() builds, so it does not rise with the
    // climbing hero.
    hero->groundPositions = &feet->transform();
    Run(0.04);
    float y0 = hero->rb->position().y;
    // The margin of 1e-4 absorbs rounding in the summed time, which could otherwise add a frame.
    // The loop draws 5 frames of 0.04 or 20 frames of 0.01, 0.2 s either way.
    for (float t = 0; t < 0.2f - 1e-4f; t += frame) world.Frame(frame);
    float dy = hero->rb->position().y - y0;
    world.Destroy(&hero->gameObject());
    world.Destroy(&block->gameObject());
    Run(0.04);
    return dy;
  };
  float slow = climb(0.04f), fast = climb(0.01f);
  // The tolerance allows for about one physics step more or less: 5 units a second over 0.02 s is
  // 0.1.
  EXPECT_NEAR(slow, 1.0f, 0.11f);  // 5 units a second for 0.2 s
  EXPECT_NEAR(fast, slow, 0.11f);
}

TEST_F(Heroes, NearestEnemyChasesAndTheLastOneDropsThePowerUpAndWins) {
  VidiControl* hero = Hero(0);
  EnemyControl* a = Enemy(4, "A");
  EnemyControl* b = Enemy(-4, "B");  // as near as A: the first listed wins
  EnemyControl* c = Enemy(9, "C");
  auto pickup = std::make_shared<eng::Template>();
  pickup->name = "PickupForTest";
  pickup->root = eng::Json{{"name", "PickupForTest"}};
  // All three carry the same pickup, so its absence after the second death shows that being last
  // is what drops it, not merely having one.
  c->powerUp = b->powerUp = a->powerUp = pickup;
  Run(0.02);
  hero->StartLevel();
  hero->StartLevel();  // a second start must not list anyone twice
  EXPECT_EQ(hero->EnemyCount(), 3);
  EXPECT_TRUE(a->active);
  EXPECT_FALSE(b->active);
  EXPECT_EQ(hero->activeEnemy.get(), a);
  a->DestroyObject();
  // No Run lies between the death and these checks: the enemy reports to the hero inside
  // DestroyObject, and the next nearest is activated in that same call.
  EXPECT_EQ(hero->EnemyCount(), 2);
  EXPECT_TRUE(b->active);
  b->DestroyObject();
  EXPECT_FALSE(world.FindByPath("PickupForTest"));
  EXPECT_FALSE(hero->won());
  // Read before the enemy is destroyed, since its body must not be used afterwards. The pickup is
  // expected 0.5 below this point.
  eng::Vec2 at = c->rb->position();
  c->DestroyObject();
  EXPECT_TRUE(hero->won());
  EXPECT_TRUE(hero->completeLevelButton->activeSelf());
  eng::Object* dropped = world.FindByPath("PickupForTest");
  ASSERT_TRUE(dropped);
  EXPECT_NEAR(dropped->transform().position().y, at.y - 0.5f, 1e-3f);
}

TEST_F(Heroes, ActiveEnemyPunchesOnlyInsideItsReach) {
  struct Row {
    float gap;
    bool punches;
  };
  // The two gaps pin the limit from both sides: 1.9 is within reach, while exactly 2.0 is already
  // outside.
  for (auto r : {Row{1.9f, true}, Row{2.0f, false}}) {
    SCOPED_TRACE(r.gap);
    VidiControl* hero = Hero(0);
    // Hero and enemy are both static, so the gap stays as set. A chasing enemy would otherwise
    // close the 2.0 gap during the run and punch after all.
    hero->rb->SetBodyType(eng::RigidbodyType2D::Static);
    EnemyControl* e = Enemy(r.gap);
    e->rb->SetBodyType(eng::RigidbodyType2D::Static);
    auto* arm = world.CreateObject("Arm", &e->transform());
    e->frontHand = arm->AddComponent<eng::Rigidbody2D>();
    e->frontHand->SetBodyType(eng::RigidbodyType2D::Kinematic);
    Run(0.02);
    // Set by hand because StartLevel, which would choose the active enemy, is not called here.
    e->active = true;
    Run(0.1);
    EXPECT_EQ(e->punches() > 0, r.punches);
    EXPECT_EQ(e->rotatingFrontHand, r.punches);
    // Both go before the next row, so that its enemy cannot find the previous hero.
    world.Destroy(&hero->gameObject());
    world.Destroy(&e->gameObject());
    Run(0.02);
  }
}

TEST_F(Heroes, StopOfNearIdlesInReachWhileStillPushing) {
  VidiControl* hero = Hero(0);
  EnemyControl* e = Enemy(1.5f);
  auto* cc = e->gameObject().AddComponent<CharacterController>();
  e->characterController = cc;
  e->stopOfNear = true;
  Run(0.02);
  e->active = true;
  // Without weight there is no floor friction to use up the push before the velocity is read.
  e->rb->gravityScale = 0;
  hero->rb->SetBodyType(eng::RigidbodyType2D::Static);
  Run(0.1);
  // The animation state and the movement are separate: the controller shows idle at a gap of 1.5
  // even though the body still has speed toward the hero.
  EXPECT_EQ(cc->state, "idle");
  EXPECT_LT(e->rb->velocity().x, 0);  // pushed toward the hero on its left
}

// The hero's object going away leaves its enemies with no hero: they stop,
// never touch the old pointer, and die without reporting to anyone.
TEST_F(Heroes, AHeroThatIsGoneIsNoHero) {
  VidiControl* hero = Hero(0);
  EnemyControl* e = Enemy(3);
  Run(0.02);
  hero->StartLevel();
  Run(0.1);
  // The enemy stands at x 3 and the hero at 0, so the direction is -1. This proves the chase was
  // running before the hero disappears.
  EXPECT_FLOAT_EQ(e->moveDirection.x, -1);
  // Fetched while the hero still exists, because its fields cannot be read once DestroyObject has
  // been called.
  eng::Object* restart = hero->restartButton.get();
  hero->DestroyObject();  // here the controller rides on the hero: it goes with him
  EXPECT_TRUE(restart->activeSelf());
  Run(0.1);
  EXPECT_EQ(e->Hero(), nullptr);
  EXPECT_FLOAT_EQ(e->moveDirection.x, 0);
  EXPECT_FALSE(e->rotatingFrontHand);
  e->DestroyObject();
  Run(0.02);
  EXPECT_FALSE(world.FindByPath("Zombie"));
}

TEST_F(Heroes, GunFiresWhileHeldAndSwordSwingsOncePerSwing) {
  VidiControl* hero = Hero();
  // Arm returns the Weapon component, and the Gun is looked up on the same object.
  Gun* gun = Arm(hero, false)->gameObject().GetComponent<Gun>();
  Run(0.02);
  hero->ButtonDown();
  EXPECT_TRUE(gun->working);
  hero->ButtonUp();
  EXPECT_FALSE(gun->working);

  VidiControl* swordsman = Hero(5);
  Arm(swordsman, true);
  Run(0.02);
  // An assertion rather than an expectation, since the swing checks below mean nothing if the hero
  // has not noticed its sword at start.
  ASSERT_TRUE(swordsman->swordEnable);
  swordsman->ButtonDown();
  Run(0.2);
  swordsman->ButtonDown();  // mid-swing: ignored
  EXPECT_FLOAT_EQ(swordsman->backHand->restingAngle, 150);
  // Tested as a single bit, because other constraints may be set during the swing. The last check
  // compares with 0, which demands that all of them are released.
  EXPECT_TRUE(swordsman->rb->constraints() & eng::RigidbodyConstraints2D::FreezePositionY);
  Run(0.2);
  // This is 0.4 s after the first press. Had the second press restarted the swing, it would be
  // only 0.2 s old and the arm would still be at 150.
  EXPECT_FLOAT_EQ(swordsman->backHand->restingAngle, 10);
  Run(0.5);
  EXPECT_FALSE(swordsman->swordActive);
  EXPECT_FLOAT_EQ(swordsman->backHand->restingAngle, 90);
  EXPECT_EQ(swordsman->rb->constraints(), 0);
}

TEST_F(Heroes, AdvertsPayForHealthAndDamageAndOtherRewardsAreIgnored) {
  VidiControl* hero = Hero();
  Gun* gun = Arm(hero, false)->gameObject().GetComponent<Gun>();
  eng::Object* iron = Flag("Iron");
  hero->ironArmor.push_back(iron);
  auto* pickup = world.CreateObject("HealthPickup")->AddComponent<HealthUp>();
  Run(0.02);
  hero->ShowAddHealthButton(pickup);
  EXPECT_TRUE(hero->addHealthButton->activeSelf());
  // Damage comes first so that the refill shows: from 100 the health falls to 70, an unrelated
  // reward leaves it there, and the health reward raises the maximum to 150 and fills up to it,
  // rather than adding 50 to reach 120.
  hero->healthbar->TakeDamage(30);
  Ad::rewarded.Invoke("GiveStars");
  EXPECT_FLOAT_EQ(hero->healthbar->HP, 70);
  Ad::rewarded.Invoke("Health");
  EXPECT_FLOAT_EQ(hero->healthbar->maxHealth, 150);
  EXPECT_FLOAT_EQ(hero->healthbar->HP, 150);
  EXPECT_TRUE(iron->activeSelf());
  EXPECT_FALSE(hero->addHealthButton->activeSelf());
  Run(0.02);
  EXPECT_FALSE(world.FindByPath("HealthPickup"));
  Ad::rewarded.Invoke("Damage");
  // The damage reward doubles the gun's 20.
  EXPECT_FLOAT_EQ(gun->bulletSpeed, 40);
}

// The upgrade levels stored by the progression shape the hero at start;
// an upgrade bought in the level stores one level more, from the level the
// hero started with.
TEST_F(Heroes, StoredUpgradeLevelsShapeTheHeroAtStart) {
  struct Row {
    int health, damage;
    float maxHealth, bulletSpeed;
    bool iron, diamond;
  };
  // The armours exclude each other: health level 1 wears iron, level 2 wears diamond instead, and
  // levels 0 and 3 show neither. Bullet speed is doubled only in the row with damage level 1.
  const Row rows[] = {
      {0, 0, 100, 20, false, false}, {1, 1, 150, 40, true, false},
      {2, 2, 150, 20, false, true},  {3, 3, 100, 20, false, false},
  };
  // One manager serves all rows. Its levels are written before the hero's first Run, because the
  // hero reads them at start.
  auto* manager = world.CreateObject("Manager")->AddComponent<EventsManager>();
  for (auto& r : rows) {
    SCOPED_TRACE("health " + std::to_string(r.health) + ", damage " + std::to_string(r.damage));
    manager->healthLevel = r.health;
    manager->damageLevel = r.damage;
    VidiControl* hero = Hero();
    Gun* gun = Arm(hero, false)->gameObject().GetComponent<Gun>();
    eng::Object* iron = Flag("Iron");
    eng::Object* diamond = Flag("Diamond");
    hero->ironArmor = {iron};
    hero->diamondArmor = {diamond};
    Run(0.02);
    EXPECT_FLOAT_EQ(hero->healthbar->maxHealth, r.maxHealth);
    EXPECT_FLOAT_EQ(gun->bulletSpeed, r.bulletSpeed);
    EXPECT_EQ(iron->activeSelf(), r.iron);
    EXPECT_EQ(diamond->activeSelf(), r.diamond);
    Ad::rewarded.Invoke("Health");
    Ad::rewarded.Invoke("Health");  // the same level again: stored from the start's
    // With a stored level of 1, both rewards write 2. Counting up from the stored value each time
    // would give 3.
    EXPECT_EQ(manager->healthLevel, r.health + 1);
    // Hero() makes a new stick and new buttons on each call, so the old ones go with the hero,
    // which would otherwise also answer the next row's rewards. The floor stays because the
    // fixture keeps its pointer for reuse.
    for (auto* o : {&hero->gameObject(), iron, diamond, &gun->gameObject(), stickObj, hero->completeLevelButton.get(),
                    hero->restartButton.get(), hero->addHealthButton.get(), hero->addWeaponButton.get()})
      world.Destroy(o);
    Run(0.02);
  }
}

// The level's controls as a player works them: a stick and a fire button on
// screen, bound to the hero, pressed by two fingers at once or by a gamepad.
class HeroControls : public Heroes {
 protected:
  void SetUp() override {
    Heroes::SetUp();
    world.screen.width = 800;
    world.screen.height = 600;
    auto* canvas = world.CreateObject("Canvas");
    canvas->AddComponent<eng::Canvas>();
    canvas->AddComponent<eng::GraphicRaycaster>();
    world.CreateObject("EventSystem")->AddComponent<eng::EventSystem>();
    hero = Hero();
    gun = Arm(hero, false)->gameObject().GetComponent<Gun>();
    // With both anchors and the pivot at 0, the anchored position is the lower left corner and
    // sizeDelta is the full size. The Image gives the raycaster something to hit.
    auto place = [&](eng::Object* o, eng::Rect r) {
      o->transform().SetParent(&canvas->transform(), false);
      auto* rt = eng::RectTransform::Of(*o);
      rt->anchorMin = rt->anchorMax = rt->pivot = {0, 0};
      rt->anchoredPosition = {r.x, r.y};
      rt->sizeDelta = {r.w, r.h};
      o->AddComponent<eng::Image>();
    };
    place(stickObj, {0, 0, 200, 200});
    eng::Object* fireObj = world.CreateObject("Fire");
    // Covers x 600 to 800 and y 0 to 200, so its middle is (700, 100). The stick's middle is (100,
    // 100). The touch tests press at these points.
    place(fireObj, {600, 0, 200, 200});
    fire = fireObj->AddComponent<eng::Button>();
    fire->gamepadButton = "South";
    fire->onDown.AddListener([this] { hero->ButtonDown(); });
    fire->onUp.AddListener([this] { hero->ButtonUp(); });
    // Floating at y 3 without gravity, the hero meets no floor friction, so the tests can expect a
    // speed of exactly 5 or 0.
    hero->rb->gravityScale = 0;
    hero->transform().SetPosition(eng::Vec2{0, 3});
    Run(0.04);
  }
  VidiControl* hero = nullptr;
  Gun* gun = nullptr;
  eng::Button* fire = nullptr;
};

TEST_F(HeroControls, OneFingerWalksWhileAnotherFires) {
  auto& in = eng::InputSystem::Install(world);
  // The finger lands on the stick's middle and is then dragged 80 to the right. The run in between
  // lets the press be handled before the drag.
  in.TouchBegin(0, {100, 100});
  Run(0.02);
  in.TouchMove(0, {180, 100});
  Run(0.04);
  in.TouchBegin(1, {700, 100});
  Run(0.04);
  EXPECT_NEAR(hero->rb->velocity().x, 5, 1e-3f);
  EXPECT_TRUE(gun->working);
  // Only finger 1 lifts. Finger 0 keeps its hold on the stick, so firing ends while the walking
  // speed stays at 5.
  in.TouchEnd(1, {700, 100});
  Run(0.04);
  EXPECT_FALSE(gun->working);
  EXPECT_NEAR(hero->rb->velocity().x, 5, 1e-3f);  // still walking
  in.TouchEnd(0, {180, 100});
  Run(0.04);
  EXPECT_NEAR(hero->rb->velocity().x, 0, 1e-3f);
}

TEST_F(HeroControls, AGamepadWalksAndFires) {
  auto& in = eng::InputSystem::Install(world);
  in.GamepadConnected(0);
  in.GamepadStick(0, {-0.9f, 0});
  in.GamepadButtonDown(0, eng::GamepadButton::South);
  Run(0.04);
  EXPECT_NEAR(hero->rb->velocity().x, -5, 1e-3f);
  EXPECT_TRUE(hero->weaponRotateLeft);
  EXPECT_TRUE(gun->working);
  // Neither a button release nor a centred stick is sent, so the disconnection alone has to end
  // both the firing and the walking.
  in.GamepadDisconnected(0);  // pulled out mid-fight
  Run(0.04);
  EXPECT_FALSE(gun->working);
  EXPECT_NEAR(hero->rb->velocity().x, 0, 1e-3f);
}

// The shooter: three bullets for a level of two zombies.
class Shooter : public Heroes {
 protected:
  void SetUp() override {
    Heroes::SetUp();
    auto* canvas = world.CreateObject("Canvas");
    canvas->AddComponent<eng::Canvas>();
    canvas->AddComponent<eng::GraphicRaycaster>();
    world.CreateObject("EventSystem")->AddComponent<eng::EventSystem>();
    button = world.CreateObject("Button", &canvas->transform());
    // Puts the button on the UI layer, for the test that a press beginning on it does not shoot.
    button->SetLayer(eng::World::LayerByName("UI"));
    auto* rt = eng::RectTransform::Of(*button);
    rt->anchorMin = rt->anchorMax = rt->pivot = {0, 0};
    rt->sizeDelta = {100, 100};
    button->AddComponent<eng::Image>();
    tv = world.CreateObject("TvMan")->AddComponent<TvManController>();
    tv->maxBullet = 3;
    tv->countBulletText = world.CreateObject("Count", &canvas->transform())->AddComponent<eng::Text>();
    tv->arm = world.CreateObject("Arm");
    tv->restartButton = Flag("Restart");
    tv->completeLevelButton = Flag("Next");
    // The zombies and the bullet limit are in place before the first Run, so the controller starts
    // with a count of 2 and a full 3/3.
    for (const char* n : {"Z1", "Z2"}) zombies.push_back(world.CreateObject(n)->AddComponent<Zombie>());
    world.screen.width = 800;
    world.screen.height = 600;
    Run(0.02);
  }
  // Press, drag and release each get their own step, so the controller sees them one after another
  // as it would from a real finger.
  void Tap(eng::Vec2 from, eng::Vec2 to) {
    auto& in = eng::InputSystem::Install(world);
    in.PointerDown(from);
    Run(0.02);
    in.PointerMove(to);
    Run(0.02);
    in.PointerUp(to);
    Run(0.02);
  }
  eng::Object* button = nullptr;
  TvManController* tv = nullptr;
  std::vector<Zombie*> zombies;
};

TEST_F(Shooter, CounterColoursAndRestartASecondAfterTheLastBullet) {
  EXPECT_EQ(tv->zombieCount, 2);
  EXPECT_EQ(tv->countBulletText->text, "3/3");
  tv->Shoot();
  tv->Shoot();
  EXPECT_EQ(tv->countBulletText->text, "1/3");
  EXPECT_EQ(tv->countBulletText->color, TvManController::kOneLeft);
  tv->Shoot();
  EXPECT_EQ(tv->countBulletText->text, "0/3");
  EXPECT_EQ(tv->countBulletText->color, TvManController::kNoneLeft);
  tv->Shoot();  // none left: nothing
  EXPECT_EQ(tv->countBullet, 0);
  // Checks at 0.9 s and 1.1 s after the last bullet enclose the one second delay from both sides.
  Run(0.9);
  EXPECT_FALSE(tv->restartButton->activeSelf());
  Run(0.2);
  EXPECT_TRUE(tv->restartButton->activeSelf());
  // A late kill still wins and takes the restart button away.
  CountZombieKill(*zombies[0]);
  CountZombieKill(*zombies[0]);  // counted once
  EXPECT_EQ(tv->zombieCount, 1);
  CountZombieKill(*zombies[1]);
  EXPECT_TRUE(tv->levelComplete);
  EXPECT_TRUE(tv->completeLevelButton->activeSelf());
  EXPECT_FALSE(tv->restartButton->activeSelf());
}

TEST_F(Shooter, ALastBulletThatWinsShowsNoRestart) {
  tv->countBullet = 1;
  tv->Shoot();
  // The win falls at 0.5 s, inside the delay. Running one more second passes the moment when the
  // restart button would have appeared.
  Run(0.5);
  CountZombieKill(*zombies[0]);
  CountZombieKill(*zombies[1]);
  Run(1);
  EXPECT_TRUE(tv->completeLevelButton->activeSelf());
  EXPECT_FALSE(tv->restartButton->activeSelf());
}

TEST_F(Shooter, ADragAimsAndFiresOnReleaseButNotWhenItStartsOnAButton) {
  // The release lies far outside the 100 by 100 button, so it is the starting point of the press
  // that decides whether a shot is fired.
  Tap({50, 50}, {500, 300});  // starts on the button
  EXPECT_EQ(tv->countBullet, 3);
  Tap({400, 300}, {500, 400});
  EXPECT_EQ(tv->countBullet, 2);
  EXPECT_FALSE(tv->isAiming);
}

TEST_F(Shooter, TheTutorialHandGoesAtTheFirstAimAndStaysGone) {
  tv->tutorialHand = Flag("Hand", true);
  Tap({400, 300}, {450, 300});
  EXPECT_FALSE(tv->tutorialHand->activeSelf());
  // The stored value outlives the hand object itself, so the tutorial can be known as done in a
  // later session.
  EXPECT_EQ(eng::PlayerPrefs::GetInt(TvManController::kTutorialKey), 1);
}

TEST_F(Heroes, HackerTakesHealthPlusOneHitsAndStaysPutWithoutSomewhereElse) {
  auto* tv = world.CreateObject("TvMan")->AddComponent<TvManController>();
  tv->completeLevelButton = Flag("Next");
  auto* boss = world.CreateObject("Hacker")->AddComponent<HackerBossControl>();
  auto* bar = world.CreateObject("Bar")->AddComponent<eng::Image>();
  boss->hp = bar;
  boss->health = 2;
  // With just two points, the random choice of somewhere else has a single candidate, which makes
  // the positions below predictable: -3, then 3, then -3 again.
  for (eng::Vec2 p : {eng::Vec2{-3, 1}, eng::Vec2{3, 1}}) {
    auto* s = world.CreateObject("Spawn");
    s->transform().SetPosition(p);
    boss->spawnPositions.push_back(&s->transform());
  }
  Run(0.02);
  EXPECT_FLOAT_EQ(boss->transform().position().x, -3);
  boss->MoveToRandomSpawnPoint();
  // A health of 2 takes three hits, so the bar shows the hits left out of three: 2/3, 1/3, then 0.
  // The level is still open after the second hit, when health has run out, and completes on the
  // third.
  EXPECT_NEAR(bar->fillAmount, 2.0f / 3, 1e-5f);
  EXPECT_FLOAT_EQ(boss->transform().position().x, 3);
  boss->MoveToRandomSpawnPoint();
  EXPECT_NEAR(bar->fillAmount, 1.0f / 3, 1e-5f);
  EXPECT_FLOAT_EQ(boss->transform().position().x, -3);
  EXPECT_FALSE(tv->completeLevelButton->activeSelf());
  boss->MoveToRandomSpawnPoint();
  EXPECT_FLOAT_EQ(bar->fillAmount, 0);
  EXPECT_TRUE(tv->completeLevelButton->activeSelf());

  // Both spawn points at one place: the hit counts, the boss stays.
  auto* lone = world.CreateObject("Lone")->AddComponent<HackerBossControl>();
  // This boss gets no bar, so the hit must also be counted without one.
  lone->health = 5;
  auto* s = world.CreateObject("OnlySpawn");
  s->transform().SetPosition(eng::Vec2{1, 1});
  lone->spawnPositions = {&s->transform(), &s->transform()};
  Run(0.02);
  lone->MoveToRandomSpawnPoint();
  EXPECT_EQ(lone->health, 4);
  EXPECT_FLOAT_EQ(lone->transform().position().x, 1);
}

// Space as a hit on the hacker is a developer's shortcut, off unless asked for.
TEST_F(Heroes, SpaceHitsTheHackerOnlyBehindTheDeveloperOption) {
  auto* boss = world.CreateObject("Hacker")->AddComponent<HackerBossControl>();
  boss->health = 5;
  Run(0.02);
  auto& in = eng::InputSystem::Install(world);
  for (bool developer : {false, true}) {
    boss->debugSpaceHit = developer;
    // Read anew in each pass: the health stays at 5 with the option off and goes from 5 to 4 with
    // it on.
    int before = boss->health;
    in.KeyDown(eng::KeyCode::Space);
    Run(0.02);
    in.KeyUp(eng::KeyCode::Space);
    Run(0.02);
    EXPECT_EQ(boss->health, developer ? before - 1 : before);
  }
}

TEST_F(Heroes, BossSlamsAtOnceWhenAlreadyOverTheHero) {
  VidiControl* hero = Hero(0.2f);
  eng::Rigidbody2D* body = Body("Raverazudo", {0, 3}, {1, 2});
  auto* boss = body->gameObject().AddComponent<RaverazudoControl>();
  boss->rb = body;
  boss->playerTransform = &hero->gameObject();
  boss->jumpForce = 50;
  boss->SetEnabled(false);  // no endless routine: one leap by hand
  Run(0.02);
  boss->SetEnabled(true);
  // The hero hosts the coroutine, so this one leap runs apart from the boss's own routine.
  hero->StartCoroutine(boss->Leap());
  // True without any Run in between, because starting the coroutine carries the leap up to its
  // first wait within the call.
  EXPECT_TRUE(boss->isJumping);
  // Only rotation is frozen, so the body is free to move vertically. Once the leap is over the
  // constraints are back to 0.
  EXPECT_EQ(body->constraints(), eng::RigidbodyConstraints2D::FreezeRotation);
  Run(1.0);
  Run(0.04);
  EXPECT_FALSE(boss->isJumping);
  EXPECT_EQ(body->constraints(), 0);
  // A negative vertical speed shows the boss on its way down.
  EXPECT_LT(body->velocity().y, 0);
}

}  // namespace
}  // namespace game::testing
