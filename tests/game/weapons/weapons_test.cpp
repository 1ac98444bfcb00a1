// Guns, bullets, the laser, the chain saw and blades in the sandbox scene,
// through the shipped templates, against standing characters.
#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/physics/joints2d.hpp"
#include "engine/render/renderer.hpp"
#include "game/characters/character_controller.hpp"
#include "game/characters/damage.hpp"
#include "game/items/weapon.hpp"
#include "game/weapons/guns.hpp"
#include "game/weapons/sharp.hpp"
#include "tests/game/sandbox/sandbox_fixture.hpp"

namespace game::testing {
namespace {

// Sets up characters, items, walls and shots for the tests here. One frame lasts 0.02 s, so 50
// steps are a second, and the step counts below are chosen from that.
class Weapons : public SandboxScene {
 protected:
  // Gives null when the character has no such part; callers that use the result directly must name
  // one that exists.
  eng::Object* Part(eng::Object* character, const char* name) {
    eng::Transform* t = character->transform().Find(name);
    return t ? &t->gameObject() : nullptr;
  }
  // A standing character with its feet at x on the ground.
  eng::Object* Standing(float x, const char* templ = "Human") {
    // Spawned just above the ground and given 20 frames, 0.4 s, to settle before anything touches
    // it.
    eng::Object* c = Spawn(templ, {x, 0.05f});
    world.Step(20);
    return c;
  }
  // Every damage the part takes, in order.
  std::vector<float>& Watch(eng::Object* part) {
    // Each log has its own allocation, so the pointer in the listener and the reference returned
    // stay valid when damage_ grows and moves its elements.
    auto& log = damage_.emplace_back(std::make_unique<std::vector<float>>());
    auto* out = log.get();
    part->GetComponent<HP>()->damageEvent.AddListener([out](float d) { out->push_back(d); });
    return *out;
  }
  // An item held still in the air: it does not fall or get pushed.
  eng::Object* Fixed(const char* templ, eng::Vec2 at, float rotation = 0) {
    eng::Object* o = Spawn(templ, at);
    o->transform().SetRotation(rotation);
    auto* rb = o->GetComponent<eng::Rigidbody2D>();
    rb->SetBodyType(eng::RigidbodyType2D::Kinematic);
    return o;
  }
  // A collider without a body, so it stays put. It reaches from y 0 to 3, and its faces lie 0.15
  // either side of x: for -3, the right face is at -2.85.
  eng::Object* Wall(float x) {
    eng::Object* w = world.CreateObject("Wall");
    w->transform().SetPosition(eng::Vec3(x, 1.5f, 0));
    w->AddComponent<eng::BoxCollider2D>()->size = {0.3f, 3};
    return w;
  }
  // The velocity is set by hand, so a test chooses speed and direction without a gun.
  eng::Object* Fire(const char* templ, eng::Vec2 at, eng::Vec2 velocity) {
    eng::Object* b = Spawn(templ, at);
    b->GetComponent<eng::Rigidbody2D>()->SetVelocity(velocity);
    return b;
  }
  // Right after a destroy the Ref may still lead to an object that is only marked as destroyed;
  // both states count.
  static bool Gone(const eng::Ref<eng::Object>& o) { return !o || o->IsDestroyed(); }
  // Compares exactly, which suits whole damage numbers such as 25, 50 or 100 that a float holds
  // without rounding.
  static bool Has(const std::vector<float>& v, float d) { return std::find(v.begin(), v.end(), d) != v.end(); }
  std::vector<std::unique_ptr<std::vector<float>>> damage_;
};

TEST_F(Weapons, GunFiresAtOnceThenAtItsCooldownAndStopsWhenToggled) {
  auto* gun = Fixed("Pistol", {0, 4})->GetComponent<Gun>();
  ASSERT_FLOAT_EQ(gun->cooldown, 0.5f);
  // The idle time must not be saved up into extra shots when the gun is switched on.
  world.Step(60);  // idle far longer than the cooldown
  std::vector<double> shots;
  gun->shootEvent.AddListener([&] { shots.push_back(world.time.time); });
  double on = world.time.time;
  gun->Activate();
  EXPECT_TRUE(gun->IsRunning());
  // 55 frames are 1.1 s: shots fall at 0.02, 0.52 and 1.02, and the next would come only at 1.52.
  for (int i = 0; i < 55; ++i) world.Step();
  ASSERT_EQ(shots.size(), 3u);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(shots[i] - on, 0.5 * i + 0.02, 1e-3) << i;  // the first frame after switching
  gun->Activate();
  // Two seconds more, enough for four shots if the gun were still running.
  world.Step(100);
  EXPECT_EQ(shots.size(), 3u);
  EXPECT_FALSE(gun->IsRunning());
}

TEST_F(Weapons, ShotgunFansFivePelletsTwoDeltasEachSide) {
  // Tilted by 30 degrees to show that the fan is centred on the gun's own rotation and not on the
  // x axis.
  auto* gun = Fixed("Shotgun", {0, 4}, 30)->GetComponent<ShortGun>();
  ASSERT_NE(gun, nullptr);
  std::vector<float> angles;
  // Asks for each pellet by its offset first: the leftmost in the list must fly at 30 minus two
  // deltas, the middle one at 30.
  for (float a : {-2.f, -1.f, 0.f, 1.f, 2.f}) {
    eng::Object* p = gun->CreateBullet(a * gun->delta);
    eng::Vec2 v = p->GetComponent<eng::Rigidbody2D>()->velocity();
    angles.push_back(std::atan2(v.y, v.x) * eng::kRad2Deg);
    EXPECT_NEAR(v.Length(), gun->bulletSpeed, 1e-3);
  }
  std::vector<float> volley;
  // Counts the five pellets made by hand above, so only what the volley adds after them is
  // measured.
  size_t before = world.FindAll<Bullet>().size();
  gun->ReadyToShoot();
  auto all = world.FindAll<Bullet>();
  ASSERT_EQ(all.size(), before + 5);
  for (size_t i = before; i < all.size(); ++i) {
    eng::Vec2 v = all[i]->GetComponent<eng::Rigidbody2D>()->velocity();
    volley.push_back(std::atan2(v.y, v.x) * eng::kRad2Deg);
  }
  // The order of firing does not matter once sorted. Plain sorting works because angles around 30
  // stay clear of the jump of atan2 at 180.
  std::sort(volley.begin(), volley.end());
  for (int i = 0; i < 5; ++i) {
    EXPECT_NEAR(angles[i], 30 + (i - 2) * gun->delta, 1e-3);
    EXPECT_NEAR(volley[i], 30 + (i - 2) * gun->delta, 1e-3);
  }
}

TEST_F(Weapons, BulletBouncesOffAWallButHurtsAndVanishesOnALimbEvenWhenFast) {
  eng::Physics2D::SetGravity({0, 0});
  Wall(-3);
  eng::Ref<eng::Object> bounced = Fire("Bullet", {-2, 1.5f}, {-20, 0});
  // The wall's face is 0.85 away, which 20 units a second cover in about 0.04 s; the rest of the
  // half second is for the way back.
  world.Step(25);
  ASSERT_FALSE(Gone(bounced));
  EXPECT_GT(bounced->GetComponent<eng::Rigidbody2D>()->velocity().x, 0) << "it came back off the wall";
  // At 40 units a second a bullet moves 0.8 in one step, so it could pass a thinner limb if only
  // its positions at the ends of steps were tested.
  for (float speed : {20.f, 40.f}) {
    // The second character stands at 8, clear of the first one, which is still at 3.
    eng::Object* c = Standing(speed == 20 ? 3 : 8);
    eng::Object* torso = Part(c, "Torso");
    std::vector<float>* all = nullptr;
    for (auto* hp : c->GetComponentsInChildren<HP>()) {
      auto& log = Watch(&hp->gameObject());
      // The first limb's log becomes the common one: each further limb gets a second listener that
      // writes to it as well.
      if (!all) all = &log;
      else hp->damageEvent.AddListener([all](float d) { all->push_back(d); });
    }
    auto& hits = *all;  // whichever limb the bullet meets first
    eng::Vec2 at = torso->transform().position().xy();
    eng::Ref<eng::Object> b = Fire("Bullet", at - eng::Vec2{2.5f, 0}, {speed, 0});
    EXPECT_EQ(b->transform().parent(), &spawner->transform()) << "cleared with the other items";
    world.Step(10);
    EXPECT_TRUE(Gone(b)) << speed;
    EXPECT_TRUE(Has(hits, 50)) << speed;
  }
}

TEST_F(Weapons, RicochetBulletReflectsOffAWallAtItsOwnSpeed) {
  eng::Physics2D::SetGravity({0, 0});
  Wall(-3);
  // Thrown at about 8.5 units a second, yet the checks below expect the bullet's own bulletSpeed,
  // so the throw sets only the direction.
  eng::Ref<eng::Object> b = Fire("RicochetBullet", {-2, 1}, {-6, 6});
  float speed = b->GetComponent<BulletRicochet>()->bulletSpeed;
  world.Step(15);
  ASSERT_FALSE(Gone(b));
  eng::Vec2 v = b->GetComponent<eng::Rigidbody2D>()->velocity();
  EXPECT_NEAR(v.Length(), speed, 0.05f);
  // It came in at 45 degrees, down-left to the wall and rising. The bounce turns x round and keeps
  // y, so both parts are the speed times the root of one half.
  EXPECT_NEAR(v.x, speed * std::sqrt(0.5f), 0.05f) << "mirrored off the wall";
  EXPECT_NEAR(v.y, speed * std::sqrt(0.5f), 0.05f);
}

TEST_F(Weapons, BulletDoesNoHarmToACharacterThatMayNotFight) {
  eng::Physics2D::SetGravity({0, 0});
  eng::Object* c = Standing(3);
  c->GetComponent<CharacterController>()->SetCanFight(false);
  eng::Object* torso = Part(c, "Torso");
  float hp = torso->GetComponent<HP>()->hp;
  eng::Ref<eng::Object> b = Fire("Bullet", torso->transform().position().xy() - eng::Vec2{2, 0}, {20, 0});
  // Two units at 20 a second take about 5 frames, so after 10 the bullet has had time to meet the
  // torso and must still exist.
  world.Step(10);
  EXPECT_FALSE(Gone(b));
  EXPECT_EQ(torso->GetComponent<HP>()->hp, hp);
}

TEST_F(Weapons, BulletsGoAfterTheirLifetime) {
  eng::Ref<eng::Object> b = Spawn("Bullet", {0, 6});
  float life = b->GetComponent<Bullet>()->lifetime;
  // Checked 5 frames before the end and 5 after it: a lifetime of 3 s would be about 150 frames,
  // looked at near 145 and 155.
  world.Step(static_cast<int>(life / 0.02f) - 5);
  EXPECT_FALSE(Gone(b));
  world.Step(10);
  EXPECT_TRUE(Gone(b));
}

TEST_F(Weapons, LaserStopsAtACharacterHurtsOnceASecondAndPassesAWallAtFullLength) {
  eng::Object* c = Standing(3);
  eng::Object* torso = Part(c, "Torso");
  float y = torso->transform().position().y;
  // Held at the height of the torso so that the level beam meets it.
  eng::Object* o = Fixed("Laser", {0, y});
  auto* laser = o->GetComponent<Laser>();
  auto* line = o->GetComponent<eng::LineRenderer>();
  auto& hits = Watch(torso);
  o->GetComponent<Gun>()->Activate();
  world.Step();
  // The first hit comes in the first frame and carries a whole second's damage at once.
  EXPECT_EQ(hits, std::vector<float>{laser->damagePerSecond});
  // The beam ends at the near side of the torso, whose centre is at about 3, and not behind it.
  EXPECT_LT(line->GetPosition(1).x, 3.f);
  EXPECT_GT(line->GetPosition(1).x, 2.f);
  // With the first frame this makes 0.92 s, still within the second; ten frames more make 1.12 s
  // and bring the next hit.
  world.Step(45);
  EXPECT_EQ(hits.size(), 1u);
  world.Step(10);
  EXPECT_EQ(hits.size(), 2u);
  // A wall between: the beam is drawn at full length, the character is spared.
  Wall(1.5f);
  // Two seconds, in which an unshielded torso would be hit again.
  world.Step(100);
  EXPECT_EQ(hits.size(), 2u);
  eng::Vec3 from = line->GetPosition(0), to = line->GetPosition(1);
  EXPECT_NEAR((to - from).Length(), laser->maxLaserLength, 1e-3);
  o->GetComponent<Gun>()->Activate();
  world.Step();
  // Once off, the end point goes back to zero instead of keeping the last beam.
  EXPECT_EQ(line->GetPosition(1), eng::Vec3{});
}

TEST_F(Weapons, SawHeldOnALimbForASecondTicksFiveOrSixTimes) {
  eng::Physics2D::SetGravity({0, 0});
  eng::Object* c = Standing(3);
  eng::Object* torso = Part(c, "Torso");
  // Fixed in place so the saw cannot push it away and break the contact.
  torso->GetComponent<eng::Rigidbody2D>()->SetBodyType(eng::RigidbodyType2D::Static);
  eng::Vec2 at = torso->transform().position().xy();
  eng::Object* saw = Spawn("ChainSaw", at - eng::Vec2{0.75f, 0});
  auto* rb = saw->GetComponent<eng::Rigidbody2D>();
  rb->gravityScale = 0;
  int ticks = 0;
  saw->transform().Find("Blade")->gameObject().GetComponent<ChainSawKnife>()->damageEvents.AddListener(
      [&](eng::Vec2) { ++ticks; });
  saw->GetComponent<Gun>()->Activate();
  for (int i = 0; i < 50; ++i) {
    // Set anew before each frame, because the contact would otherwise slow or turn the saw.
    rb->SetVelocity({0.5f, 0});  // pressed against the limb
    rb->SetAngularVelocity(0);
    world.Step();
  }
  // A tick about every 0.2 s gives five in the second, or six when one falls at each end.
  EXPECT_GE(ticks, 5);
  EXPECT_LE(ticks, 6);
}

class Knives : public Weapons {
 protected:
  void SetUp() override {
    Weapons::SetUp();
    // Without gravity the blade flies level and arrives at the speed it was given.
    eng::Physics2D::SetGravity({0, 0});
    character = Standing(3);
  }
  // A knife thrown point first at `part` from 0.3 left of it.
  eng::Object* Throw(const char* part, float speed, const char* templ = "Knife") {
    eng::Object* limb = Part(character, part);
    eng::Vec2 at = limb->transform().position().xy();
    // The 0.9 runs from the knife's own position to the middle of the limb. In the 20 frames below
    // even the slowest throw, 4.4, could cover 1.76, so it arrives.
    eng::Object* k = Spawn(templ, at - eng::Vec2{0.9f, 0});
    k->GetComponent<eng::Rigidbody2D>()->SetVelocity({speed, 0});
    world.Step(20);
    return k;
  }
  eng::Object* character = nullptr;
};

TEST_F(Knives, KnifeBouncesJustUnderTheImpaleSpeedAndSticksJustOver) {
  auto& hits = Watch(Part(character, "Torso"));
  eng::Object* slow = Throw("Torso", 4.4f);
  EXPECT_FALSE(slow->GetComponent<SharpObject>()->isStuck);
  EXPECT_FALSE(Has(hits, SharpObject::kImpaleDamage));
  // Cleared away, with time for the character to come to rest, so the second throw meets the torso
  // and not the first knife.
  world.Destroy(slow);
  world.Step(30);
  eng::Object* fast = Throw("Torso", 4.7f);
  auto* sharp = fast->GetComponent<SharpObject>();
  EXPECT_TRUE(sharp->isStuck);
  EXPECT_TRUE(Has(hits, SharpObject::kImpaleDamage));
  ASSERT_TRUE(sharp->fixedJoint);
  // The joint must tie the knife to the very limb it hit, so that it moves with that limb.
  EXPECT_EQ(sharp->fixedJoint->connectedBody.get(), Part(character, "Torso")->GetComponent<eng::Rigidbody2D>());
  EXPECT_TRUE(fast->GetComponent<Weapon>()->putted);
}

TEST_F(Knives, AnArmoredHeadIsNotImpaled) {
  eng::Object* head = Part(character, "Head");
  eng::Object* helmet = world.CreateObject("Helmet", &head->transform());
  // The throw below is faster than the 4.7 that sticks in a bare torso, so only the armour can
  // account for the bounce.
  helmet->AddComponent<ArmorPrefab>()->protectCount = 1000;
  eng::Object* k = Throw("Head", 6);
  EXPECT_FALSE(k->GetComponent<SharpObject>()->isStuck);
  EXPECT_FALSE(k->GetComponent<eng::FixedJoint2D>());
}

TEST_F(Knives, AFastDragTearsTheKnifeOutAndLeavesABloodSplash) {
  eng::Object* torso = Part(character, "Torso");
  eng::Object* k = Throw("Torso", 6);
  auto* sharp = k->GetComponent<SharpObject>();
  ASSERT_TRUE(sharp->isStuck);
  // Counted after the knife has stuck, so whatever the impaling itself added is not mistaken for
  // the splash of the tear-out.
  size_t children = torso->transform().childCount();
  eng::Vec2 grip = k->transform().position().xy() - eng::Vec2{0.25f, 0};
  Down(grip);
  // Makes sure the hand took hold of the knife and not of the character next to it.
  ASSERT_EQ(hand->_rig.get(), k->GetComponent<eng::Rigidbody2D>());
  DragTo(grip, grip - eng::Vec2{4, 0}, 4);
  world.Step(30);
  Up(grip - eng::Vec2{4, 0});
  EXPECT_FALSE(sharp->isStuck);
  EXPECT_FALSE(sharp->fixedJoint);
  EXPECT_FALSE(k->GetComponent<Weapon>()->putted);
  EXPECT_EQ(torso->transform().childCount(), children + 1) << "the splash";
}

TEST_F(Knives, ReleasingAfterTheCharacterIsGoneTouchesNothingDestroyed) {
  eng::Object* k = Throw("Torso", 6);
  auto* sharp = k->GetComponent<SharpObject>();
  ASSERT_TRUE(sharp->isStuck);
  // Takes the limb and the body at the other end of the joint. The knife is no part of the
  // character and lives on, so its own state can still be read.
  world.Destroy(character);
  world.Step(5);
  EXPECT_FALSE(sharp->isStuck);
  EXPECT_FALSE(k->GetComponent<Weapon>()->putted);
  EXPECT_FALSE(sharp->fixedJoint);
}

TEST_F(Knives, ImpalingAgainFirstRemovesAJointLeftFromBefore) {
  eng::Object* k = Throw("Torso", 6);
  auto* sharp = k->GetComponent<SharpObject>();
  ASSERT_TRUE(sharp->fixedJoint);
  // Freed without a tear-out: the old joint still holds.
  sharp->OnSwordExitPlayer();
  // What a touch would have recorded is filled in by hand, so the entry can be called directly.
  // All of it, and a speed above the impaling limit, must be in place before the call.
  sharp->isTouchingPlayer = true;
  sharp->objectCollision = &Part(character, "Torso")->transform();
  sharp->parentTransform = &character->transform();
  k->GetComponent<eng::Rigidbody2D>()->SetVelocity({6, 0});
  sharp->OnSwordEnterPlayer();
  world.Step();
  // Counted on the knife itself: fixedJoint leads to one joint only and would not show an older
  // one still holding.
  EXPECT_EQ(k->GetComponents<eng::FixedJoint2D>().size(), 1u);
}

TEST_F(Knives, AStillSwordDoesNothingASwungOneCuts) {
  eng::Object* torso = Part(character, "Torso");
  auto& hits = Watch(torso);
  eng::Vec2 at = torso->transform().position().xy();
  eng::Object* still = Spawn("Sword", at - eng::Vec2{0.95f, 0});
  world.Step(20);
  EXPECT_FALSE(Has(hits, 100));
  world.Destroy(still);
  // A speed of 6 is above the 5 that Sword::Cuts asks for, while the sword above was spawned with
  // no speed at all.
  Throw("Torso", 6, "Sword");
  EXPECT_TRUE(Has(hits, 100));
}

TEST_F(Weapons, SpikesHurtAZombieButNotAHuman) {
  // A walker's health sits on its limbs while its one body does the
  // touching: the hit goes to the limb nearest the spikes.
  struct Case {
    const char* who;
    bool hurt;
  };
  for (Case c : {Case{"Zombie", true}, Case{"Human", false}}) {
    SCOPED_TRACE(c.who);
    eng::Object* who = Standing(0, c.who);
    ASSERT_NE(who, nullptr);
    std::vector<std::pair<std::string, float>> hits;
    for (HP* hp : who->GetComponentsInChildren<HP>()) {
      std::string limb = hp->gameObject().name;
      // The name is copied because the listener outlives this turn of the loop; hits is shared by
      // reference.
      hp->damageEvent.AddListener([&hits, limb](float d) { hits.emplace_back(limb, d); });
    }
    // Held in place: a walker would walk out from under the spikes.
    if (auto* body = who->GetComponent<eng::Rigidbody2D>()) body->SetBodyType(eng::RigidbodyType2D::Kinematic);
    eng::Vec2 head = Part(who, "Head")->transform().position().xy();
    eng::Object* spikes = Spawn("Spikes", head + eng::Vec2{0, 0.8f});
    world.Step(40);
    // Looks for the spikes' own 25, so damage of another size does not count as being spiked.
    bool spiked = std::any_of(hits.begin(), hits.end(), [](auto& h) { return h.second == 25; });
    EXPECT_EQ(spiked, c.hurt);
    if (c.hurt && !hits.empty()) EXPECT_EQ(hits.front().first, "Head") << "the limb nearest the spikes";
    // Its listeners refer to hits, which ends with this pass, so the character has to go before
    // the next one starts.
    world.Destroy(who);
    world.Destroy(spikes);
    world.Step();
  }
}

TEST(SwordCut, NeedsSpeedOrACounterClockwiseSpin) {
  // Just under both limits: a speed of 5 or a spin of 100 is enough alone, and the limits
  // themselves count. A negative spin does not cut however fast, but it does not spoil a cut made
  // by speed either.
  EXPECT_FALSE(Sword::Cuts(4.9f, 99));
  EXPECT_TRUE(Sword::Cuts(5, 0));
  EXPECT_TRUE(Sword::Cuts(0, 100));
  EXPECT_FALSE(Sword::Cuts(0, -500));
  EXPECT_TRUE(Sword::Cuts(5, -500));
}

}  // namespace
}  // namespace game::testing
