// Gadgets in the sandbox scene, mostly through their shipped templates,
// against standing characters.
#include <cmath>
#include <vector>

#include "engine/physics/collider2d.hpp"
#include "engine/render/particles.hpp"
#include "engine/render/renderer.hpp"
#include "game/characters/damage.hpp"
#include "game/construction/block.hpp"
#include "game/effects/motion.hpp"
#include "game/effects/sound.hpp"
#include "game/effects/spawners.hpp"
#include "game/gadgets/gadgets.hpp"
#include "game/gadgets/volcano.hpp"
#include "game/sandbox/item_name.hpp"
#include "game/weapons/guns.hpp"
#include "tests/game/sandbox/sandbox_fixture.hpp"

namespace game::testing {
namespace {

// Fixture for gadget tests in the sandbox scene. A test places items with Spawn or one of the
// helpers here, steps the world so components start and bodies settle, then calls Activate or sets
// a body moving and reads the result. Objects belong to the world, so a test that outlives one
// holds it in an eng::Ref rather than a raw pointer.
class Gadgets : public SandboxScene {
 protected:
  void SetUp() override {
    SandboxScene::SetUp();
    // Both calls are static, so what they reset is shared by the whole process. Clearing it here
    // keeps effects made in one test from counting against the next.
    CreateParticles::ResetLimit();
    CreateSound::ResetGate();
  }
  // Looks a limb up by its transform name and gives null when there is none. Callers dereference
  // the result directly, so the name must exist in the template.
  eng::Object* Part(eng::Object* character, const char* name) {
    eng::Transform* t = character->transform().Find(name);
    return t ? &t->gameObject() : nullptr;
  }
  // Drops the character from just above the ground and runs 20 steps, so that positions read
  // afterwards belong to a settled figure and not to a falling one.
  eng::Object* Standing(float x) {
    eng::Object* c = Spawn("Human", {x, 0.05f});
    world.Step(20);
    return c;
  }
  // An item held still where it is put.
  eng::Object* Fixed(const char* templ, eng::Vec2 at, float rotation = 0) {
    eng::Object* o = Spawn(templ, at);
    o->transform().SetRotation(rotation);
    auto* rb = o->GetComponent<eng::Rigidbody2D>();
    rb->SetConstraints(eng::RigidbodyConstraints2D::None);
    // A kinematic body ignores gravity and is not shoved by hits, yet its transform can still be
    // set by hand, which the shocker test does on each step.
    rb->SetBodyType(eng::RigidbodyType2D::Kinematic);
    return o;
  }
  eng::Object* Wall(float x, float height = 3) {
    eng::Object* w = world.CreateObject("Wall");
    // The position is the centre of the box, so half the height puts the foot of the wall at y =
    // 0. A height of 4 covers y from 0 to 4.
    w->transform().SetPosition(eng::Vec3(x, height / 2, 0));
    w->AddComponent<eng::BoxCollider2D>()->size = {0.3f, height};
    return w;
  }
  // Destruction can be marked before the object is really removed. Testing both the empty
  // reference and the mark gives the right answer in the same step as well as later.
  static bool Gone(const eng::Ref<eng::Object>& o) { return !o || o->IsDestroyed(); }
};

// --- Jet ---------------------------------------------------------------------------

TEST_F(Gadgets, AJetWithoutABodyPushesItsParentsBodyAlongItsUpAxisWhileOn) {
  eng::Object* crate = world.CreateObject("Crate");
  crate->transform().SetPosition(eng::Vec3(0, 10, 0));
  auto* rb = crate->AddComponent<eng::Rigidbody2D>();
  // With no gravity and no other force, whatever speed the crate gains comes from the jet, so the
  // check that y stays at zero is meaningful.
  rb->gravityScale = 0;
  crate->AddComponent<eng::BoxCollider2D>()->size = {1, 1};
  eng::Object* nozzle = world.CreateObject("Nozzle", &crate->transform());
  nozzle->transform().SetLocalRotation(90);  // up is world left
  auto* jet = nozzle->AddComponent<Jet>();
  jet->liftForce = 20;
  // One step before Activate lets the new components start.
  world.Step();
  jet->Activate();
  EXPECT_EQ(jet->blockRigidbody.get(), rb);
  EXPECT_TRUE(jet->IsRunning());
  world.Step(25);
  eng::Vec2 v = rb->velocity();
  EXPECT_LT(v.x, -1) << "pushed left, the jet's up";
  EXPECT_NEAR(v.y, 0, 1e-3f);
  EXPECT_TRUE(eng::Log::Contains("Direction: (-1.00, 0.00) Force: 20"));
  for (const auto& line : eng::Log::Lines()) {
    // With a start position of 0, rfind can match at index 0 and nowhere else, so this is a
    // "starts with" test that does not scan the rest of the line.
    if (line.text.rfind("Direction: ", 0) == 0) {
      EXPECT_EQ(line.level, eng::LogLevel::Debug) << "per step: debug only";
    }
  }
  // Activate is a toggle, so this second call switches the jet off. The speed is sampled one step
  // later and again after ten more; without gravity or thrust the two must agree.
  jet->Activate();
  world.Step();
  eng::Vec2 off = rb->velocity();
  world.Step(10);
  EXPECT_NEAR(rb->velocity().x, off.x, 1e-3f) << "off: no more push";
}

TEST_F(Gadgets, TheShippedJetLightsItsFlameAndLiftsAFreedBody) {
  eng::Object* o = Spawn("Jet", {0, 3});
  world.Step(10);
  auto* rb = o->GetComponent<eng::Rigidbody2D>();
  // The spawned body has to be released from its constraints first, otherwise thrust could not
  // show up as upward speed.
  rb->SetConstraints(eng::RigidbodyConstraints2D::None);
  auto* jet = o->GetComponent<Jet>();
  jet->liftForce = 40;
  jet->Activate();
  ASSERT_TRUE(jet->effect);
  EXPECT_TRUE(jet->effect->gameObject().activeInHierarchy());
  world.Step(30);
  EXPECT_GT(rb->velocity().y, 0.5f) << "thrust beats its weight";
  EXPECT_GT(jet->effect->particleCount(), 0);
}

TEST_F(Gadgets, AJetBuiltIntoAConstructionLiftsTheWholeHolder) {
  eng::Object* block = Spawn("BlockPlain", {0.5f, 6.5f});
  world.Step(10);
  eng::Object* o = Spawn("Jet", {0.5f, 5.5f});
  world.Step(10);
  auto* jet = o->GetComponent<Jet>();
  jet->liftForce = 80;  // the two blocks weigh about 40 N in their holder
  jet->Activate();  // lit while still loose: it must follow its body into the holder
  o->GetComponent<BlockConnector>()->SetParent(block->GetComponent<BlockConnector>());
  world.Step();
  // The holder is read after the step that follows SetParent. The jet was lit before it joined, so
  // blockRigidbody has to change from its own body to the holder's.
  eng::Object* holder = &o->transform().parent()->gameObject();
  auto* body = holder->GetComponent<eng::Rigidbody2D>();
  ASSERT_NE(body, nullptr);
  body->SetConstraints(eng::RigidbodyConstraints2D::None);  // the freeze tool frees it
  world.Step(25);
  EXPECT_EQ(jet->blockRigidbody.get(), body);
  EXPECT_GT(body->velocity().y, 0.5f);
}

// --- Turret ------------------------------------------------------------------------

TEST_F(Gadgets, ATurretAimsAtTheNearestLimbAndFiresPastItsOwnCollider) {
  eng::Object* man = Standing(4);
  eng::Object* turret = Fixed("Turret", {-1, 1.2f});
  auto* t = turret->GetComponent<Turret>();
  // The muzzle deep in the turret's own box: the first thing its ray meets is itself.
  t->barrel = &turret->transform();
  int shots = 0;
  t->shootEvent.AddListener([&] { ++shots; });
  world.Step(30);
  EXPECT_EQ(shots, 0) << "off: it does nothing";
  t->Activate();
  world.Step(60);
  ASSERT_TRUE(t->target);
  // A target is a limb, a direct child of the character, so the parent is what gets compared with
  // the man.
  EXPECT_EQ(t->target->gameObject().parentObject(), man);
  EXPECT_GE(shots, 1) << "the ray starts inside the turret and must look past it";
  t->Activate();
  EXPECT_FALSE(t->target) << "switching off forgets the target";
}

TEST_F(Gadgets, ATurretWithAWallBeforeItsTargetTurnsTowardItButHoldsFire) {
  Standing(4);
  // The wall stands between the turret at x = -1 and the man at x = 4 and reaches y = 4, so it
  // crosses the line from the turret to a limb of the standing man.
  Wall(1.5f, 4);
  eng::Object* turret = Fixed("Turret", {-1, 1.2f});
  auto* t = turret->GetComponent<Turret>();
  // The head's angle before switching on, kept so the end of the test can show that it really
  // turned and did not merely happen to point the right way.
  float rest = t->turret->rotation();
  int shots = 0;
  t->shootEvent.AddListener([&] { ++shots; });
  t->Activate();
  world.Step(100);
  ASSERT_TRUE(t->target);
  EXPECT_EQ(shots, 0);
  // The expected angle is worked out again from where the target is now, since the character may
  // sway during the 100 steps. zOffset is added because the head's art does not point along its
  // zero angle.
  eng::Vec2 to = t->target->position().xy() - turret->transform().position().xy();
  float want = std::atan2(to.y, to.x) * eng::kRad2Deg + t->zOffset;
  // DeltaAngle takes the short way round the circle, so 359 and 1 degrees differ by 2 and not by
  // 358.
  EXPECT_LT(std::fabs(eng::mathf::DeltaAngle(t->turret->rotation(), want)), 3.0f);
  EXPECT_GT(std::fabs(eng::mathf::DeltaAngle(t->turret->rotation(), rest)), 90.0f);
}

TEST_F(Gadgets, ATurretBulletLeavesAlongTheHeadOppositeItsArt) {
  eng::Object* turret = Fixed("Turret", {0, 3});
  auto* t = turret->GetComponent<Turret>();
  struct Case { float head, angle; eng::Vec2 dir; };
  // The bullet flies against the direction given by head plus angle: the velocity is -(cos, sin)
  // of the sum times bulletSpeed. Head 90 with angle 0 and head 0 with angle 90 both sum to 90 and
  // give (0, -1), which shows that the two simply add.
  for (auto c : {Case{0, 0, {-1, 0}}, Case{180, 0, {1, 0}}, Case{90, 0, {0, -1}}, Case{0, 90, {0, -1}}}) {
    t->turret->SetRotation(c.head);
    eng::Object* b = t->CreateBullet(c.angle);
    ASSERT_NE(b, nullptr);
    eng::Vec2 v = b->GetComponent<eng::Rigidbody2D>()->velocity();
    EXPECT_NEAR(v.x, c.dir.x * t->bulletSpeed, 1e-3f) << c.head << "+" << c.angle;
    EXPECT_NEAR(v.y, c.dir.y * t->bulletSpeed, 1e-3f) << c.head << "+" << c.angle;
    // Making a bullet also rewinds the running _cooldown to the full cooldown, so a caller of
    // CreateBullet need not do it.
    EXPECT_FLOAT_EQ(t->_cooldown, t->cooldown);
    world.Destroy(b);
  }
}

// --- Shocker -----------------------------------------------------------------------

TEST_F(Gadgets, AShockerThatIsOnShocksALimbInItsProngsEveryFifthOfASecond) {
  eng::Object* man = Standing(0);
  eng::Object* torso = Part(man, "Torso");
  eng::Vec2 at = torso->transform().position().xy();
  eng::Object* shocker = Fixed("Shocker", {at.x - 0.6f, at.y});  // the prongs reach in, the grip stays clear
  auto* gun = shocker->GetComponent<Gun>();
  auto* s = shocker->GetComponent<Shocker>();
  std::vector<double> hits;
  // The torso can also be hurt by bumps and falls. Counting just the hits of exactly the shocker's
  // damage keeps those out of the timing.
  torso->GetComponent<HP>()->damageEvent.AddListener([&](float d) {
    if (d == s->damage) hits.push_back(world.time.time);
  });
  world.Step(30);
  EXPECT_TRUE(hits.empty()) << "off";
  EXPECT_FALSE(s->particle->activeSelf());
  // The shocker is switched through the Gun on the same object: this call turns it on, and the
  // second one further down turns it off.
  gun->Activate();
  // Held against the torso wherever the character sways, as a hand would.
  auto hold = [&] {
    for (int i = 0; i < 30; ++i) {
      eng::Vec2 p = torso->transform().position().xy();
      shocker->transform().SetPosition(eng::Vec3(p.x - 0.6f, p.y, 0));
      world.Step();
    }
  };
  hold();
  EXPECT_TRUE(s->active);
  EXPECT_TRUE(s->particle->activeSelf());
  ASSERT_GE(hits.size(), 2u);
  for (size_t i = 1; i < hits.size(); ++i) EXPECT_GE(hits[i] - hits[i - 1], Shocker::kTickSeconds - 1e-6);
  // The hold lasts 30 steps of 0.02 s, or 0.6 s. With a fifth of a second between shocks there is
  // room for those at about 0, 0.2 and 0.4 s, hence three at most.
  EXPECT_LE(hits.size(), 3u);
  gun->Activate();
  // Counted after switching off, so the second hold, just as long as the first, must add nothing.
  size_t before = hits.size();
  hold();
  EXPECT_EQ(hits.size(), before);
  EXPECT_FALSE(s->particle->activeSelf());
}

// --- Trap --------------------------------------------------------------------------

TEST_F(Gadgets, ATrapShutsOnTheFirstLimbKillsItAndStaysShutUntilActivatedTwice) {
  eng::Object* trap = Spawn("Trap", {0, 0.3f});
  world.Step(20);
  auto* t = trap->GetComponent<Trap>();
  ASSERT_TRUE(t->openCollider && t->closeCollider);
  // Exactly one of the two colliders is enabled at a time, and every change of state below checks
  // both.
  EXPECT_TRUE(t->openCollider->enabled());
  EXPECT_FALSE(t->closeCollider->enabled());
  int snaps = 0;
  t->destroyEvent.AddListener([&] { ++snaps; });
  eng::Object* man = Spawn("Human", {0, 2.5f});  // falls feet first onto it
  std::vector<eng::Ref<eng::Object>> limbs;
  // References are collected before the fall because a killed limb is destroyed. A raw pointer to
  // it would dangle by the time the dead are counted.
  for (auto* hp : man->GetComponentsInChildren<HP>()) limbs.push_back(&hp->gameObject());
  world.Step(60);
  EXPECT_TRUE(t->activate);
  EXPECT_TRUE(t->IsRunning());
  EXPECT_EQ(snaps, 1) << "once: a shut trap takes no second limb";
  int dead = 0;
  for (auto& l : limbs) dead += Gone(l);
  EXPECT_EQ(dead, 1);

  t->Activate();  // open
  EXPECT_FALSE(t->activate);
  EXPECT_TRUE(t->openCollider->enabled());
  EXPECT_FALSE(t->closeCollider->enabled());
  t->Activate();  // shut again
  EXPECT_TRUE(t->activate);
  EXPECT_FALSE(t->openCollider->enabled());
  EXPECT_TRUE(t->closeCollider->enabled());
  // Opening and shutting again raise the count by one between them, from 1 to 2, so destroyEvent
  // does not fire on every toggle.
  EXPECT_EQ(snaps, 2);
}

// --- Door --------------------------------------------------------------------------

TEST_F(Gadgets, ADoorToggledTwiceReturnsToItsFirstPictureAndColliders) {
  eng::Object* door = Spawn("Door", {0, 0.5f});
  world.Step(5);
  auto* d = door->GetComponent<Door>();
  ASSERT_TRUE(d->doorColiderOpen && d->doorColiderClose && d->doorImage);
  // Collects everything a toggle changes into one tuple, so that a single comparison catches a
  // picture, collider or flag left behind by the others.
  auto state = [&] {
    return std::make_tuple(d->doorImage->sprite.get(), d->doorColiderOpen->enabled(), d->doorColiderClose->enabled(),
                           d->openDoor);
  };
  auto first = state();
  // In the starting state openDoor is true, the picture is doorClose and the enabled collider is
  // doorColiderOpen. A toggle swaps all four values together, so keep this pairing in mind when
  // reading the fields.
  EXPECT_EQ(first, std::make_tuple(d->doorClose.get(), true, false, true));
  int toggles = 0;
  d->doorEvent.AddListener([&] { ++toggles; });
  d->Activate();
  EXPECT_EQ(state(), std::make_tuple(d->doorOpen.get(), false, true, false));
  d->Activate();
  EXPECT_EQ(state(), first);
  EXPECT_EQ(toggles, 2);
}

TEST_F(Gadgets, CharactersNearAnOpenDoorPassItsFrameAndARicochetBulletTogglesIt) {
  eng::Object* door = Spawn("Door", {0, 0.5f});
  eng::Object* man = Standing(1.2f);
  world.Step(5);
  auto* d = door->GetComponent<Door>();
  auto* torso = Part(man, "Torso")->GetComponent<eng::Collider2D>();
  // Only the pair of torso and doorColiderOpen is ignored. The other collider must still stop the
  // character once the door is toggled.
  EXPECT_TRUE(eng::Physics2D::GetIgnoreCollision(torso, d->doorColiderOpen.get()));
  EXPECT_FALSE(eng::Physics2D::GetIgnoreCollision(torso, d->doorColiderClose.get()));

  // The bullet starts on the far side from the man, so it reaches the door first. Three units at
  // speed 10 take about 0.3 s, and 30 steps leave twice that.
  eng::Ref<eng::Object> bullet = Spawn("RicochetBullet", {-3, 1});
  bullet->GetComponent<eng::Rigidbody2D>()->SetVelocity({10, 0});
  world.Step(30);
  EXPECT_TRUE(Gone(bullet));
  EXPECT_FALSE(d->openDoor);
}

TEST_F(Gadgets, ADoorBuiltIntoAConstructionGetsTwoTriggerCellsOnTheHolderThatGoWithIt) {
  eng::Object* base = Spawn("BlockPlain", {0.5f, 0.5f});
  world.Step(10);
  eng::Object* door = Spawn("Door", {1.5f, 0.5f});
  world.Step(10);
  door->GetComponent<BlockConnector>()->SetParent(base->GetComponent<BlockConnector>());
  eng::Object* holder = door->transform().parent() ? &door->transform().parent()->gameObject() : nullptr;
  ASSERT_NE(holder, nullptr);
  ASSERT_NE(holder->GetComponent<BlockParent>(), nullptr);
  auto* d = door->GetComponent<Door>();
  // The two waits fall on either side of the half second: 0.3 s is too early, and 0.3 + 0.4 = 0.7
  // s is past it.
  world.StepSeconds(0.3f);
  EXPECT_FALSE(d->boxColliderEnable) << "half a second after it joins";
  world.StepSeconds(0.4f);
  ASSERT_TRUE(d->boxColliderEnable);
  ASSERT_TRUE(d->boxCollider1 && d->boxCollider2);
  EXPECT_EQ(&d->boxCollider1->gameObject(), holder);
  EXPECT_TRUE(d->boxCollider1->isTrigger);
  // The door fills two cells, its own connectPos and the one above. The offsets are in the
  // holder's space because the trigger boxes sit on the holder and not on the door.
  eng::Vec2 cell = door->GetComponent<Block>()->connectPos;
  EXPECT_EQ(d->boxCollider1->offset, cell);
  EXPECT_EQ(d->boxCollider2->offset, (cell + eng::Vec2{0, 1}));
  // The reference is taken now because the door component that holds boxCollider1 is about to be
  // destroyed. The box lives on the holder, which remains, so its removal has to be an act of the
  // door.
  eng::Ref<eng::Component> one = d->boxCollider1.get();
  world.Destroy(door);
  world.Step();
  EXPECT_FALSE(one) << "the door's cells leave with it";
}

// --- Sapling -----------------------------------------------------------------------

TEST_F(Gadgets, ASaplingOnTurfGrowsIntoATreeInPlaceAndElsewhereStaysASapling) {
  Spawn("Turf", {0.5f, 0.5f});
  world.Step(10);
  eng::Ref<eng::Object> planted = Spawn("Sapling", {0.5f, 1.5f});
  eng::Ref<eng::Object> loose = Spawn("Sapling", {6, 0.5f});
  world.Step(40);
  auto* tree = planted->GetComponent<Tree>();
  EXPECT_TRUE(tree->can);
  EXPECT_FALSE(loose->GetComponent<Tree>()->can);
  // Activating a sapling that is not on turf must leave it in place, which is checked together
  // with the planted one after the step.
  loose->GetComponent<Tree>()->Activate();
  eng::Vec2 at = planted->transform().position().xy();
  // The new tree is judged by the difference in count, so trees already standing in the scene do
  // no harm.
  size_t treesBefore = world.FindAll<TreeObject>().size();
  tree->Activate();
  world.Step();
  EXPECT_TRUE(Gone(planted));
  EXPECT_FALSE(Gone(loose));
  auto trees = world.FindAll<TreeObject>();
  ASSERT_EQ(trees.size(), treesBefore + 1);
  EXPECT_NEAR(trees.back()->transform().position().x, at.x, 1e-4f);
  EXPECT_NEAR(trees.back()->transform().position().y, at.y, 1e-4f);
  // This is a copy of the list. The blocks are about to separate from the tree, and the test must
  // be able to reach them afterwards without going through it.
  std::vector<eng::Ref<Block>> blocks = trees.back()->blocks;
  ASSERT_FALSE(blocks.empty());
  world.StepSeconds(0.1f);
  for (auto& b : blocks) {
    ASSERT_TRUE(b);
    EXPECT_NE(b->GetComponent<ItemName>(), nullptr);
    EXPECT_EQ(b->gameObject().GetComponentInParent<TreeObject>(), nullptr) << "the blocks stand on their own";
  }
}

// --- Volcano -----------------------------------------------------------------------

TEST_F(Gadgets, AVolcanoBurstLogsItsLineAndItsBurningParticlesKillTheLimbsTheyHit) {
  eng::Object* volcano = Spawn("Volcano", {0, 0.7f});
  world.Step(5);
  // A character right over the crater, held up where the lava comes.
  eng::Object* man = Spawn("Human", {0, 2.5f});
  for (auto* rb : man->GetComponentsInChildren<eng::Rigidbody2D>()) rb->SetBodyType(eng::RigidbodyType2D::Kinematic);
  std::vector<eng::Ref<eng::Object>> limbs;
  for (auto* hp : man->GetComponentsInChildren<HP>()) limbs.push_back(&hp->gameObject());
  volcano->GetComponent<Vulcan>()->Activate();
  // The literal is split because a hex escape takes in every hex digit after it: the "a" that
  // follows would otherwise become part of \x81. The logged text has to match byte for byte.
  EXPECT_TRUE(eng::Log::Contains("Vul\xD1\x81" "an Activate"));
  auto* burst = world.FindFirst<ParticleCollisionVulcano>();
  ASSERT_NE(burst, nullptr);
  int sounds = 0;
  std::vector<double> soundTimes;
  burst->soundEvent.AddListener([&] { soundTimes.push_back(world.time.time); ++sounds; });
  world.Step(40);
  int dead = 0;
  for (auto& l : limbs) dead += Gone(l);
  EXPECT_GE(dead, 1);
  ASSERT_GE(sounds, 1);
  // Comparing each sound with the one three places earlier means that any four in a row must span
  // more than 0.5 s. The limit is a little under the real 0.55 s to leave room for step rounding.
  for (size_t i = 3; i < soundTimes.size(); ++i)
    EXPECT_GT(soundTimes[i] - soundTimes[i - 3], 0.5) << "at most three hit sounds in 0.55 s";
}

// 30 bursts of 200 burning particles among characters and props: whatever
// they hit, bounce off or kill, every particle and every body stays finite.
TEST_F(Gadgets, ThirtyVolcanoBurstsAmongCharactersLeaveNothingNotFinite) {
  auto finite = [](eng::Vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); };
  eng::Object* volcano = Spawn("Volcano", {0, 0.7f});
  // Eight characters stand in a row from x = -6 to x = 5.9, with heights cycling through 3, 4 and
  // 5, so the bursts meet bodies at different distances.
  for (int i = 0; i < 8; ++i) Spawn("Human", {-6.0f + i * 1.7f, 3.0f + (i % 3)});
  // The x comes from the code of the name's first letter: "C" is 67 and gives -4 + 1.6 * 67 / 20 =
  // 1.36, while "T" is 84 and gives 2.72. The props therefore start close together and knock into
  // one another.
  for (const char* prop : {"Crate", "Ball", "Barrel", "Plank", "Trap", "Door"}) Spawn(prop, {-4.0f + 1.6f * prop[0] / 20, 6});
  world.Step(10);
  auto* v = volcano->GetComponent<Vulcan>();
  int bursts = 0, hits = 0;
  size_t peak = 0;
  // A burst starts every 12 steps, the last one at frame 348. The extra 200 frames let its
  // particles fly, bounce and die while still being checked.
  for (int frame = 0; frame < 30 * 12 + 200; ++frame) {
    if (frame % 12 == 0 && bursts < 30) {
      CreateParticles::ResetLimit();
      v->Activate();
      ++bursts;
    }
    world.Step();
    size_t live = 0;
    for (auto* ps : world.FindAll<eng::ParticleSystem>()) {
      if (!ps->collision) continue;
      hits += static_cast<int>(ps->collisionEvents().size());
      live += ps->particles().size();
      for (const auto& p : ps->particles()) {
        // ASSERT ends the test at the first bad value. One non-finite number spreads quickly, and
        // later failures would bury the frame where it began.
        ASSERT_TRUE(finite(p.position) && finite(p.velocity)) << "frame " << frame;
      }
    }
    peak = std::max(peak, live);
    for (auto* rb : world.FindAll<eng::Rigidbody2D>()) ASSERT_TRUE(finite(rb->position())) << rb->gameObject().name;
  }
  EXPECT_EQ(bursts, 30);
  // At 200 particles a burst, 1000 alive at once takes at least five bursts in the air together.
  EXPECT_GE(peak, 1000u) << "bursts overlap in flight";
  EXPECT_GT(hits, 1000);
}

TEST_F(Gadgets, BurningParticlesHurtOnlyFightingCharactersLimbsAndCapTheirSounds) {
  eng::Object* man = Standing(0);
  eng::Object* head = Part(man, "Head");
  eng::Object* crate = Spawn("Crate", {5, 0.5f});
  crate->AddComponent<HP>();
  world.Step();
  eng::Object* lava = world.CreateObject("Lava");
  auto* listener = lava->AddComponent<ParticleCollisionVulcano>();
  auto* ps = lava->AddComponent<eng::ParticleSystem>();
  int sounds = 0;
  listener->soundEvent.AddListener([&] { ++sounds; });
  // The listener is called by hand with made-up events, so the number of hits and their order are
  // exact. The head sits third among five, with crates before and after it.
  std::vector<eng::ParticleCollisionEvent> events(5);
  for (auto& e : events) e.other = crate;
  events[2].other = head;
  listener->OnParticleCollision(*ps, events);
  // Five events arrive in one call but three sounds are played, so the cap holds within a call as
  // well as between calls.
  EXPECT_EQ(sounds, 3);
  // Checked before the world steps, because the dead head is removed at the end of the frame.
  EXPECT_TRUE(head->GetComponent<HP>()->IsDead());
  EXPECT_FALSE(crate->GetComponent<HP>()->IsDead()) << "health without a character around it";
  events[2].other = crate;  // the head is gone at the end of this frame
  world.StepSeconds(0.4f);
  listener->OnParticleCollision(*ps, events);
  EXPECT_EQ(sounds, 3) << "the cap holds for 0.55 s";
  // 0.4 + 0.2 = 0.6 s after the first sounds, the 0.55 s window is over and three more may play: 3
  // + 3 = 6.
  world.StepSeconds(0.2f);
  listener->OnParticleCollision(*ps, events);
  EXPECT_EQ(sounds, 6);
}

// --- Small physics pieces ------------------------------------------------------------

// Stand-ins for the level heroes and enemies the small pieces talk to.
class FakeHero : public eng::Behaviour, public IWeaponSide, public IBroomRider, public IClimber {
  RB_COMPONENT(FakeHero, eng::Behaviour)
 public:
  static void Describe(eng::TypeInfo&) {}
  // The side reported to a weapon. The tests change it directly between hits.
  bool left = false;
  int wins = 0;
  // Stays empty unless a test sets it, and RiderBody then returns null.
  eng::Ref<eng::Rigidbody2D> body;
  bool WeaponRotateLeft() const override { return left; }
  eng::Rigidbody2D* RiderBody() const override { return body.get(); }
  void LevelComplete() override { ++wins; }
};
// Both interfaces serve as plain markers here: nothing has to be overridden, and it is enough that
// the component can be found by those types.
class FakeEnemy : public eng::Behaviour, public IKnockBackTarget, public IZombie {
  RB_COMPONENT(FakeEnemy, eng::Behaviour)
 public:
  static void Describe(eng::TypeInfo&) {}
};
RB_TYPE(FakeHero)
RB_TYPE(FakeEnemy)

eng::Object* BodyAt(eng::World& w, const char* name, eng::Vec2 at, eng::Transform* parent = nullptr, bool trigger = false) {
  eng::Object* o = w.CreateObject(name, parent);
  // Sets the world position, so a limb given a parent still lands at the point asked for.
  o->transform().SetPosition(eng::Vec3(at, 0));
  auto* rb = o->AddComponent<eng::Rigidbody2D>();
  // Without gravity these bodies stay where they are put, so any movement comes from the piece
  // under test.
  rb->gravityScale = 0;
  auto* box = o->AddComponent<eng::BoxCollider2D>();
  box->size = {0.5f, 0.5f};
  box->isTrigger = trigger;
  return o;
}

TEST_F(Gadgets, VelocityDampingKeepsItsShareOfSpeedAndSpinEachStep) {
  eng::Object* o = BodyAt(world, "Damped", {0, 20});
  auto* k = o->AddComponent<VelocityMultiplication>();
  k->velocityK = 0.5f;
  k->angularVelocityK = 0.25f;
  auto* rb = o->GetComponent<eng::Rigidbody2D>();
  world.Step();
  rb->SetVelocity({8, 0});
  rb->SetAngularVelocity(64);
  // Two steps apply the factors twice: 8 * 0.5 * 0.5 = 2 for speed and 64 * 0.25 * 0.25 = 4 for
  // spin.
  world.Step(2);
  EXPECT_NEAR(rb->velocity().x, 2, 0.05f);
  EXPECT_NEAR(rb->angularVelocity(), 4, 0.1f);
}

TEST_F(Gadgets, AKnockBackWeaponPushesAnEnemyItHitsFastToTheWeaponsSide) {
  // A heavy weapon at 8 leaves a unit limb at about 7.6 by the bump alone; the push adds or takes 3.
  struct Case { bool left; float speed; float lo, hi; };
  // The bump alone gives 8 * 20 / 21, about 7.6. Facing right adds 3 for 10.6, facing left takes 3
  // for 4.6. At speed 4 the bump gives about 3.8, and the upper limit of 4.5 shows that no push
  // was added to a slow hit.
  const Case cases[] = {{false, 8, 9.5f, 11.5f}, {true, 8, 3.5f, 5.5f}, {false, 4, 0, 4.5f}};
  eng::Object* heroObj = world.CreateObject("Hero");
  auto* hero = heroObj->AddComponent<FakeHero>();
  for (const Case& c : cases) {
    hero->left = c.left;
    // The pointer difference is the index of the case, so the pairs sit at y = 20, 25 and 30 and
    // leftovers of one case cannot meet the next. It works because c is a reference into the array
    // and not a copy.
    float y = 20 + 5 * static_cast<float>(&c - cases);
    eng::Object* enemy = world.CreateObject("Enemy");
    enemy->AddComponent<FakeEnemy>();
    eng::Object* limb = BodyAt(world, "Limb", {0, y}, &enemy->transform());
    eng::Object* sword = BodyAt(world, "Sword", {-1, y});
    sword->GetComponent<eng::Rigidbody2D>()->mass = 20;  // a swung weapon keeps its speed through the hit
    sword->AddComponent<AddForceCollision>()->pushForce = 3;
    world.Step();
    sword->GetComponent<eng::Rigidbody2D>()->SetVelocity({c.speed, 0});
    // Read in the step they meet: a heavy weapon catches up with a limb pushed back against it.
    auto* limbBody = limb->GetComponent<eng::Rigidbody2D>();
    // The boxes start 0.5 apart. At speed 8 the sword covers 0.16 a step and at speed 4 it covers
    // 0.08, so they meet after roughly 4 or 7 steps, well inside the limit of 20.
    for (int i = 0; i < 20 && limbBody->velocity().x == 0; ++i) world.Step();
    eng::Vec2 v = limbBody->velocity();
    EXPECT_NEAR(v.y, 0, 1e-3f) << "sideways only";
    EXPECT_GT(v.x, c.lo) << c.left << " " << c.speed;
    EXPECT_LT(v.x, c.hi) << c.left << " " << c.speed;
  }
}

TEST_F(Gadgets, TheBroomPushesAZombieAwayFromItsRiderAndHurtsItsBarOncePerCooldown) {
  eng::Object* heroObj = BodyAt(world, "Witch", {-3, 20});
  auto* hero = heroObj->AddComponent<FakeHero>();
  hero->body = heroObj->GetComponent<eng::Rigidbody2D>();
  eng::Object* zombie = world.CreateObject("Zombie");
  zombie->AddComponent<FakeEnemy>();
  auto* bar = zombie->AddComponent<Healthbar>();
  eng::Object* limb = BodyAt(world, "Limb", {0, 20}, &zombie->transform());
  // The broom is kept far from the limb so that physics raises no trigger of its own and the calls
  // below are the only ones. It also lies to the right of the zombie while the rider is to the
  // left, so a push to the right must be measured from the rider.
  eng::Object* broom = BodyAt(world, "Broom", {5, 25}, nullptr, true);
  auto* b = broom->AddComponent<BroomstickCollision>();
  b->damage = 10;
  b->pushForce = 2;
  world.Step();
  float full = bar->HP;
  auto* col = limb->GetComponent<eng::Collider2D>();
  b->OnTriggerEnter2D(col);
  EXPECT_FLOAT_EQ(bar->HP, full - 10);
  EXPECT_GT(limb->GetComponent<eng::Rigidbody2D>()->velocity().x, 0) << "away from the rider";
  b->OnTriggerEnter2D(col);
  EXPECT_FLOAT_EQ(bar->HP, full - 10) << "inside the cooldown";
  // A little over half a second is enough for the cooldown to run out, and the third call hurts
  // again.
  world.StepSeconds(0.52f);
  b->OnTriggerEnter2D(col);
  EXPECT_FLOAT_EQ(bar->HP, full - 20);
}

TEST_F(Gadgets, ACollisionExceptionKeepsItsObjectFromTouchingTheOtherCollider) {
  eng::Object* a = BodyAt(world, "Held", {0, 20});
  eng::Object* other = BodyAt(world, "Holder", {3, 20});
  auto* ex = a->AddComponent<IgnoreCollisionObject>();
  ex->colliderForIgnore = other->GetComponent<eng::Collider2D>();
  world.Step();
  EXPECT_NE(a->GetComponent<IgnoreCollision>(), nullptr) << "added when the object had none";
  EXPECT_TRUE(eng::Physics2D::GetIgnoreCollision(a->GetComponent<eng::Collider2D>(), other->GetComponent<eng::Collider2D>()));
  eng::Object* third = BodyAt(world, "Later", {6, 20});
  // The first pair was set up when the component started; this call adds another collider to a
  // component that is already running.
  ex->IgnoreObject(third->GetComponent<eng::Collider2D>());
  EXPECT_TRUE(eng::Physics2D::GetIgnoreCollision(a->GetComponent<eng::Collider2D>(), third->GetComponent<eng::Collider2D>()));
}

TEST_F(Gadgets, TheGoalItemEndsTheClimbOnceForTheClimberOnly) {
  eng::Ref<eng::Object> goal = world.CreateObject("Goal");
  goal->AddComponent<VulcanItem>();
  eng::Object* stranger = BodyAt(world, "Stranger", {0, 20});
  // The climber is recognised through the parent of the foot that touches the goal. The stranger
  // has no such parent, so its touch must change nothing.
  eng::Object* climber = world.CreateObject("Climber");
  auto* hero = climber->AddComponent<FakeHero>();
  eng::Object* foot = BodyAt(world, "Foot", {0, 20}, &climber->transform());
  world.Step();
  auto* item = goal->GetComponent<VulcanItem>();
  item->OnTriggerEnter2D(stranger->GetComponent<eng::Collider2D>());
  EXPECT_EQ(hero->wins, 0);
  item->OnTriggerEnter2D(foot->GetComponent<eng::Collider2D>());
  EXPECT_EQ(hero->wins, 1);
  EXPECT_TRUE(Gone(goal)) << "taken once";
}

TEST_F(Gadgets, TheMachinesPageOffersEveryGadget) {
  for (const char* name : {"Jet", "Turret", "Shocker", "Trap", "Door", "Sapling", "Turf", "Volcano", "Bed"}) {
    ItemButton* b = ButtonFor(name);
    ASSERT_NE(b, nullptr) << name;
    eng::Object* o = Spawn(name, {0, 4});
    ASSERT_NE(o, nullptr) << name;
    EXPECT_NE(o->GetComponent<ItemName>(), nullptr) << name;
    world.Destroy(o);
    // Lets the destroyed gadget really leave before the next one is spawned at the same point.
    world.Step();
  }
}

}  // namespace
}  // namespace game::testing
