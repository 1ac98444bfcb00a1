// Health, damage and explosives in the sandbox scene, through the shipped
// templates: contact damage, armor, losing limbs, the payout, and every
// explosive from the fuse to the blast and its push.
#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>

#include "engine/content/content.hpp"

#include "engine/ui/graphic.hpp"
#include "game/characters/balance.hpp"
#include "game/characters/character_controller.hpp"
#include "game/characters/damage.hpp"
#include "game/characters/player_behaviour_controller.hpp"
#include "game/effects/sound.hpp"
#include "game/items/explosives.hpp"
#include "tests/game/sandbox/sandbox_fixture.hpp"

namespace game::testing {

// Counts the stars the game pays, in place of the stars module.
class CountingStars : public eng::Behaviour, public IStarGiver {
  RB_COMPONENT(CountingStars, eng::Behaviour)
 public:
  static void Describe(eng::TypeInfo&) {}
  // Only the amount matters here; the position and the last argument are dropped. Tests that check
  // payouts set `total` back to 0 first, so that earlier hits in the same test don't count.
  void Give(int stars, eng::Vec2, float) override {
    total += stars;
    ++calls;
  }
  int total = 0;
  int calls = 0;
};
RB_TYPE(CountingStars)

namespace {

// Base for the explosives tests: the sandbox scene with its star givers replaced by one counter,
// and lookups for a character's parts and their health. The helpers hand out raw pointers, which
// hold only until the object dies; a test that expects an object to vanish keeps an `eng::Ref` and
// asks `Gone`.
class Explosives : public SandboxScene {
 protected:
  void SetUp() override {
    // The base goes first, because the rest searches and changes the world it prepares.
    SandboxScene::SetUp();
    // The scene's own star giver makes way for the counter.
    for (IStarGiver* giver : world.FindAll<IStarGiver>(true))
      if (auto* c = dynamic_cast<eng::Component*>(giver)) world.Destroy(c);
    // Added after the loop above, which would otherwise find the counter too and destroy it.
    stars = world.CreateObject("Stars")->AddComponent<CountingStars>();
  }
  // Null when the character has no part of that name, which is also the case once a limb has been
  // destroyed and removed.
  eng::Object* Part(eng::Object* character, const char* name) {
    eng::Transform* t = character->transform().Find(name);
    return t ? &t->gameObject() : nullptr;
  }
  // Null both for a missing part and for a part without health, so a test that needs to tell the
  // two apart has to ask `Part` first.
  HP* Hp(eng::Object* character, const char* name) {
    eng::Object* o = Part(character, name);
    return o ? o->GetComponent<HP>() : nullptr;
  }
  // A standing character with its feet at x on the ground.
  eng::Object* Standing(const char* templ, float x) {
    // Spawned slightly above the ground and then stepped, so that the character has dropped and
    // settled before a test measures anything.
    eng::Object* c = Spawn(templ, {x, 0.05f});
    world.Step(20);
    return c;
  }
  // A made-up contact that carries nothing but a relative velocity. It lies along x alone, so its
  // length is exactly `speed`, and passing it straight to `OnCollisionEnter2D` tests the damage
  // rule without depending on what the physics does.
  static eng::Collision2D Hit(float speed) {
    eng::Collision2D c;
    c.relativeVelocity = {speed, 0};
    return c;
  }
  // True in both stages of removal: marked as destroyed but still there, and already deleted, when
  // the Ref reads as empty.
  bool Gone(const eng::Ref<eng::Object>& o) const { return !o || o->IsDestroyed(); }

  CountingStars* stars = nullptr;
};

TEST_F(Explosives, EveryLimbOfEveryCharacterHasHealth) {
  float x = -4;
  for (const char* templ : {"Human", "Human2", "Zombie"}) {
    // `x` grows before it is used, so the three stand at 0, 4 and 8, clear of each other.
    eng::Object* c = Spawn(templ, {x += 4, 0.05f});
    ASSERT_NE(c, nullptr) << templ;
    for (const char* limb : {"Torso", "Head", "UpperArmFront", "LowerArmFront", "UpperArmBack", "LowerArmBack",
                             "UpperLegFront", "LowerLegFront", "UpperLegBack", "LowerLegBack"}) {
      eng::Object* o = Part(c, limb);
      ASSERT_NE(o, nullptr) << templ << "/" << limb;
      EXPECT_NE(o->GetComponent<HP>(), nullptr) << templ << "/" << limb;
      EXPECT_NE(o->GetComponent<DamageBlink>(), nullptr) << templ << "/" << limb;
      EXPECT_NE(o->GetComponent<OnCollision>(), nullptr) << templ << "/" << limb;
      EXPECT_NE(o->GetComponent<eng::Collider2D>(), nullptr) << templ << "/" << limb;
    }
    EXPECT_NE(c->GetComponent<bloodEffectsManager>(), nullptr) << templ;
  }
}

// Calls the contact handler with chosen speeds. The threshold belongs to the hurting side: exactly
// `minMagnitude` still does damage.
TEST_F(Explosives, AContactHurtsFromMinMagnitudeAndPaysAStarAboveTen) {
  struct Case {
    float over;  // relative speed minus minMagnitude
    bool hurts;
  } cases[] = {{0.01f, true}, {0.0f, true}, {-0.01f, false}};
  for (const Case& k : cases) {
    // Each case gets a fresh character, so no damage carries over from the case before.
    eng::Object* human = Standing("Human", 0);
    HP* head = Hp(human, "Head");
    ASSERT_NE(head, nullptr);
    float before = head->hp;
    float speed = head->minMagnitude + k.over;
    head->OnCollisionEnter2D(Hit(speed));
    // The damage is the whole speed and not the part above the threshold. With a threshold of 4, a
    // hit at 4.01 would cost 4.01, and one at 3.99 nothing.
    EXPECT_NEAR(before - head->hp, k.hurts ? speed : 0.0f, 1e-4f) << "speed " << speed;
    world.Destroy(human);
    // Lets the removal go through before the next character is put on the same spot.
    world.Step();
  }
  // Past 10 the hit pays the extra star beside the star for surviving it.
  eng::Object* human = Standing("Human", 0);
  HP* torso = Hp(human, "Torso");
  // The cases above have paid stars as well, so the count starts again here.
  stars->total = 0;
  // Exactly 10 is not past the limit and pays 1 star. The 10.5 after it pays 2, which brings the
  // total to 3.
  torso->OnCollisionEnter2D(Hit(10));
  EXPECT_EQ(stars->total, 1);
  torso->OnCollisionEnter2D(Hit(10.5f));
  EXPECT_EQ(stars->total, 3);
}

TEST_F(Explosives, AFallingCrateHurtsTheHeadItLandsOn) {
  eng::Object* human = Standing("Human", 0);
  HP* head = Hp(human, "Head");
  ASSERT_NE(head, nullptr);
  float before = head->hp;
  // The centre of the head where it really is after settling, so the crate drops straight onto it
  // whatever the pose.
  eng::Vec2 top = head->transform().position().xy();
  Spawn("Crate", top + eng::Vec2{0, 3});
  world.Step(60);
  EXPECT_LT(head->hp, before);
  EXPECT_TRUE(eng::Log::Contains("Player took"));
}

TEST_F(Explosives, ArmorAbsorbsExactlyItsProtectionThenBreaksOnOverflow) {
  eng::Object* human = Standing("Human", 0);
  HP* torso = Hp(human, "Torso");
  // Hangs a new armor piece under the torso. The tests then damage the torso itself, which has to
  // find the piece among its children.
  auto wear = [&](float protection) {
    eng::Object* piece = world.CreateObject("Vest", &torso->transform());
    auto* armor = piece->AddComponent<ArmorPrefab>();
    armor->protectCount = protection;
    return armor;
  };
  // Health before any hit; every later expectation in this test is counted from it.
  float hp = torso->hp;
  // Exactly its protection: the piece stays with nothing left, health untouched.
  ArmorPrefab* vest = wear(5);
  torso->Damage(5);
  // 5 points against a protection of 5 leave 0, and none of it reaches the torso.
  EXPECT_FLOAT_EQ(vest->protectCount, 0);
  EXPECT_FLOAT_EQ(torso->hp, hp);
  // The hit after it goes to health.
  torso->Damage(3);
  EXPECT_FLOAT_EQ(torso->hp, hp - 3);
  world.Step();
  // Checked after a step, because removal happens at the end of a frame: an emptied piece really
  // stays, it is not merely waiting to go.
  EXPECT_FALSE(vest->IsDestroyed());
  // The used-up vest leaves before the next part, so that the new piece is the only armor on the
  // torso.
  world.Destroy(&vest->gameObject());
  world.Step();

  // One more than its protection breaks it, and the overflow goes with it.
  eng::Ref<eng::Object> plate(&wear(5)->gameObject());
  torso->Damage(6);
  // Of the 6 points, 5 are absorbed and the 1 left over is lost. Health therefore still stands at
  // `hp - 3`, from the hit the empty vest let through.
  EXPECT_FLOAT_EQ(torso->hp, hp - 3);
  world.Step();
  EXPECT_TRUE(Gone(plate));
}

// The arm goes first and the head second, on the same character. This order shows that the
// collapse comes from the head, since the controller is still active after the arm is gone.
TEST_F(Explosives, LosingTheHeadCollapsesForGoodWhileLosingAnArmOnlyBleeds) {
  eng::Object* human = Standing("Human", 0);
  auto* pbc = human->GetComponent<PlayerBehaviourController>();
  auto* blood = human->GetComponent<bloodEffectsManager>();
  ASSERT_NE(blood, nullptr);
  ASSERT_TRUE(pbc->active);

  // Taken before the hit, because the arm can't be looked up by name once it is gone.
  eng::Ref<eng::Object> arm(Part(human, "UpperArmFront"));
  Hp(human, "UpperArmFront")->Damage(1000);
  world.Step(2);
  EXPECT_TRUE(Gone(arm));
  EXPECT_TRUE(blood->frontHandEffectTriggered);
  ASSERT_TRUE(blood->trickleBloodFrontHand);
  EXPECT_TRUE(blood->trickleBloodFrontHand->isPlaying());
  EXPECT_TRUE(pbc->active) << "an arm is not worth a collapse";
  // Guards the second half of the test: the head's effect must not have been set off by the arm.
  EXPECT_FALSE(blood->headEffectTriggered);

  eng::Ref<eng::Object> head(Part(human, "Head"));
  Hp(human, "Head")->Damage(1000);
  world.Step(2);
  EXPECT_TRUE(Gone(head));
  EXPECT_TRUE(blood->headEffectTriggered);
  EXPECT_TRUE(blood->trickleBloodHead->isPlaying());
  EXPECT_FALSE(pbc->active);
  // Time enough for a character to get back up if losing the head were treated like an ordinary
  // fall.
  world.Step(100);
  EXPECT_FALSE(pbc->active) << "a headless character never stands again";
  // Entries of `_balances` can be empty, hence the check before each use.
  for (auto& b : pbc->_balances) {
    if (b) {
      EXPECT_FALSE(b->enabled());
    }
  }
}

// Several hits land within a single frame. A dead limb still exists until that frame ends, so its
// own code has to ignore the later ones.
TEST_F(Explosives, ALimbDiesOnceAndPaysOnce) {
  eng::Object* human = Standing("Human", 0);
  HP* head = Hp(human, "Head");
  int died = 0;
  head->diedEvent.AddListener([&] { ++died; });
  stars->total = 0;
  head->Damage(10);
  EXPECT_EQ(stars->total, 1) << "a hit it survives pays one star";
  head->Damage(1000);
  // This hit and the contact below reach a head that is already dead but not yet removed. Neither
  // may raise `diedEvent` or pay again.
  head->Damage(1000);
  head->OnCollisionEnter2D(Hit(50));
  EXPECT_EQ(died, 1);
  // The first hit leaves 60 health and pays 1 star; the death pays 60 / 500 = 0.12, rounded up to
  // 1.
  EXPECT_EQ(stars->total, 2) << "ceil(60 / 500) = 1 star for the death, once";
  // Made while the head still exists; after the step `head` may dangle and must not be used.
  eng::Ref<eng::Object> gone(&head->gameObject());
  world.Step();
  EXPECT_TRUE(Gone(gone)) << "dead parts go at the end of the frame";
}

// A TNT beside a character, a crate on its far side with health of its own
// and a tagged crate that blasts leave alone.
class Blast : public Explosives {
 protected:
  void SetUp() override {
    // Swaps in the star counter and prepares the world before anything is spawned.
    Explosives::SetUp();
    human = Standing("Human", -1.2f);
    tnt = Spawn("TNT", {0, 0.4f});
    tough = Spawn("Crate", {1.3f, 0.5f});
    // Crates break under a blast: these two are made tough enough to stay.
    Tough(tough);
    spared = Spawn("Crate", {0, 2.0f});
    spared->tag = "NoTntDamage";
    Tough(spared);
    // Lets the crates and the TNT come to rest, so that speeds measured later come from the blast.
    world.Step(10);
    ASSERT_NE(tnt, nullptr);
    fuse = tnt->GetComponent<TNT>();
    ASSERT_NE(fuse, nullptr);
    // `boomEndEvent` marks the end of the fuse. The count shows a double blast, and the time is
    // compared with the moment of lighting.
    fuse->boomEndEvent.AddListener([this] {
      ++blasts;
      blastTime = world.time.time;
    });
  }
  // Reuses the health a crate already has and adds some only if there is none, since a second HP
  // would split the damage from the value the test reads.
  static void Tough(eng::Object* o) {
    HP* h = o->GetComponent<HP>();
    (h ? h : o->AddComponent<HP>())->hp = 1000;
  }
  eng::Object* human = nullptr;
  eng::Object* tnt = nullptr;
  eng::Object* tough = nullptr;
  eng::Object* spared = nullptr;
  TNT* fuse = nullptr;
  int blasts = 0;
  double blastTime = -1;
};

TEST_F(Blast, ALitTntGoesOffAfterOneSecondHurtsPushesAndSparesTheTagged) {
  eng::Ref<eng::Object> item(tnt);
  // Read in advance, because the TNT and its `Blast` child are gone by the time the value is
  // needed.
  const float damage = tnt->transform().Find("Blast")->gameObject().GetComponent<TNTBoom>()->damage;
  double lit = world.time.time;
  fuse->Activate();
  while (blasts == 0 && world.time.time - lit < 2) world.Step();
  ASSERT_EQ(blasts, 1);
  // The fuse is watched step by step, so the blast may come up to 0.02 s off the full second.
  EXPECT_NEAR(blastTime - lit, 1.0, 0.02 + 1e-6);
  struct Limb {
    eng::Ref<eng::Object> o;
    HP* hp;
    float before;
  };
  // Noted after the fuse has ended but before the step that deals the damage, so the difference is
  // the work of that one step.
  std::vector<Limb> limbs;
  for (auto* t : human->transform().children())
    if (auto* h = t->gameObject().GetComponent<HP>()) limbs.push_back({&t->gameObject(), h, h->hp});
  float toughHp = tough->GetComponent<HP>()->hp;
  float sparedHp = spared->GetComponent<HP>()->hp;
  // The blast waits for the next physics step, then deals its damage; the
  // parts it kills go with the end of that frame.
  world.Step();
  EXPECT_FLOAT_EQ(tough->GetComponent<HP>()->hp, toughHp - damage) << "one collider, one hit of `damage`";
  EXPECT_FLOAT_EQ(spared->GetComponent<HP>()->hp, sparedHp);
  EXPECT_GT(tough->GetComponent<eng::Rigidbody2D>()->velocity().x, 1) << "pushed away from the blast";
  EXPECT_TRUE(Gone(item));
  EXPECT_FALSE(spawner->gameObject().IsDestroyed());
  int died = 0;
  // `l.hp` is a raw pointer that dangles once its limb is gone. It is therefore read only on the
  // branch that has just asserted that the limb lives.
  for (auto& l : limbs) {
    if (l.before <= damage) {
      EXPECT_TRUE(Gone(l.o)) << l.o->name;
      ++died;
    } else {
      ASSERT_FALSE(Gone(l.o));
      // An upper bound and not an equality: the limb loses at least `damage`, and a contact in the
      // same step may take more. The 1e-3 covers rounding.
      EXPECT_LE(l.hp->hp, l.before - damage + 1e-3f) << l.o->name;
    }
  }
  EXPECT_GE(died, 5) << "the head, arms and legs in range";
  // Covers every body left in the world, not only the crate that was measured, with a little room
  // above 30 for rounding.
  for (auto* rb : world.FindAll<eng::Rigidbody2D>())
    EXPECT_LE(rb->velocity().Length(), 30.0f + 1e-3f) << eng::PathOf(&rb->gameObject());
}

TEST_F(Blast, LightingTwiceGivesOneBlast) {
  int lit = 0;
  fuse->boomEvent.AddListener([&] { ++lit; });
  fuse->Activate();
  fuse->Activate();
  fuse->Boom();  // a lit fuse is not cut short
  // Half a second longer than the fuse, so a second blast from the repeated calls would show up
  // too.
  world.StepSeconds(1.5f);
  EXPECT_EQ(lit, 1);
  EXPECT_EQ(blasts, 1);
}

TEST_F(Blast, AFrozenTntLitByTheActivateToolFalls) {
  auto* rb = tnt->GetComponent<eng::Rigidbody2D>();
  // Lifted to a height of 4, above the spared crate at 2, so that the tap hits the TNT and there
  // is room to fall.
  tnt->transform().SetPosition(eng::Vec2{0, 4});
  rb->SetConstraints(eng::RigidbodyConstraints2D::FreezeAll);
  world.Step(3);
  float y = rb->position().y;
  mode->Choose(kActivate);
  Tap({0, 4});
  EXPECT_TRUE(fuse->_isWorking);
  // Long enough for a visible drop, but it has to end before the one-second fuse does, because
  // `rb` is still read below.
  world.Step(10);
  EXPECT_EQ(rb->constraints(), eng::RigidbodyConstraints2D::None);
  EXPECT_EQ(rb->bodyType, eng::RigidbodyType2D::Dynamic);
  EXPECT_LT(rb->position().y, y - 0.1f);
}

TEST_F(Explosives, AnExplosiveRemovesItselfNeverItsContainer) {
  // The blast's own item under the three layouts a template can give it.
  auto boom = [&](eng::Object* holder, eng::Object* blastOn) {
    // The tiny radius keeps each blast to itself, so an object that disappears was removed as the
    // blast's own item and not hurt by a neighbour's. The Ref returned is to the object expected
    // to go.
    auto* b = blastOn->AddComponent<TNTBoom>();
    b->radius = 0.1f;
    b->Boom();
    return eng::Ref<eng::Object>(holder);
  };
  // A bystander that no blast is placed on; it must outlast all three.
  eng::Object* neighbour = Spawn("Crate", {6, 0.5f});
  // On a child of the explosive: the explosive goes.
  eng::Object* a = Spawn("Bomb", {-6, 3});
  eng::Object* child = world.CreateObject("Blast2", &a->transform());
  auto ra = boom(a, child);
  // On the explosive itself: the explosive goes.
  eng::Object* b = Spawn("Bomb", {-3, 3});
  auto rb = boom(b, b);
  // On something that is no explosive: only that object.
  eng::Object* c = Spawn("Crate", {3, 3});
  auto rc = boom(c, c);
  // An empty result means the placement is accepted. Both checks come before the step, while
  // `child` and `c` still exist.
  EXPECT_FALSE(child->GetComponent<TNTBoom>()->CheckPlacement().size());
  EXPECT_FALSE(c->GetComponent<TNTBoom>()->CheckPlacement().empty()) << "the validator rejects a blast on a root";
  world.Step(2);
  EXPECT_TRUE(Gone(ra));
  EXPECT_TRUE(Gone(rb));
  EXPECT_TRUE(Gone(rc));
  EXPECT_FALSE(spawner->gameObject().IsDestroyed());
  EXPECT_FALSE(neighbour->IsDestroyed());
}

TEST_F(Explosives, TheGrenadeLabelCountsDownInTenths) {
  eng::Object* g = Spawn("Grenade", {0, 0.5f});
  world.Step(5);
  auto* grenade = g->GetComponent<Grenade>();
  ASSERT_NE(grenade, nullptr);
  ASSERT_TRUE(grenade->timer);
  ASSERT_TRUE(grenade->timerCanvas);
  // The label stays hidden until the grenade is lit.
  EXPECT_FALSE(grenade->timerCanvas->activeSelf());
  int blasts = 0;
  grenade->destroyEvent.AddListener([&] { ++blasts; });
  grenade->Activate();
  grenade->Activate();
  EXPECT_TRUE(grenade->IsRunning());
  EXPECT_TRUE(grenade->timerCanvas->activeSelf());
  EXPECT_EQ(grenade->timer->text, "3.0");
  // Collects each new text once, in the order shown, starting with the one set by `Activate`.
  std::vector<std::string> shown{grenade->timer->text};
  for (int i = 0; i < 200 && blasts == 0; ++i) {
    world.Step();
    // The text is read only while there has been no blast, since the label goes with the grenade.
    // The limit of 200 steps ends the loop if it never goes off.
    if (blasts == 0 && grenade->timer->text != shown.back()) shown.push_back(grenade->timer->text);
  }
  EXPECT_EQ(blasts, 1);
  // 29 texts run from 3.0 down to 0.2. The last tenths are not demanded, as the blast may come
  // before they are shown.
  ASSERT_GE(shown.size(), 29u);
  for (size_t i = 0; i < shown.size(); ++i) {
    char want[8];
    // Entry i has to be 3.0 - 0.1 * i, for instance "2.3" for i = 7, so a skipped or repeated
    // tenth fails from that entry on.
    std::snprintf(want, sizeof want, "%.1f", 3.0 - 0.1 * static_cast<double>(i));
    EXPECT_EQ(shown[i], want) << i;
  }
  // 2.25 is exact in binary and so a true tie between 2.2 and 2.3.
  EXPECT_EQ(Grenade::Label(2.25f), "2.2") << "halves go to the even tenth";
  EXPECT_EQ(Grenade::Label(0.04f), "0.0");
}

TEST_F(Explosives, AFireworkFliesAlongItsTiltAndIsSpentAfterItsDelay) {
  eng::Object* f = Spawn("Firework", {0, 2});
  // Positive angles turn counterclockwise, so the rocket's up direction becomes (-sin 30°, cos
  // 30°), about (-0.5, 0.87).
  f->transform().SetRotation(30);
  world.Step(2);
  auto* fw = f->GetComponent<Firework>();
  ASSERT_NE(fw, nullptr);
  eng::Vec2 start = f->transform().position().xy();
  fw->Activate();
  world.StepSeconds(0.5f);
  eng::Vec2 moved = f->transform().position().xy() - start;
  const float s30 = std::sin(30 * eng::kDeg2Rad), c30 = std::cos(30 * eng::kDeg2Rad);
  EXPECT_LT(moved.x, -1.5f) << "tilted left, it flies left";
  // Only the direction is compared; normalizing takes the speed out of it.
  EXPECT_NEAR(moved.Normalized().x, -s30, 0.05f);
  EXPECT_NEAR(moved.Normalized().y, c30, 0.05f);
  eng::Ref<eng::Object> rocket(f);
  // Half a second has already passed, so this stops 0.1 s after `destroyDelay`: the rocket is
  // spent, but its fade is still running.
  world.StepSeconds(fw->destroyDelay - 0.5f + 0.1f);
  ASSERT_FALSE(Gone(rocket)) << "the exhaust still fades";
  // The rocket can no longer be hit or seen, while the object itself stays to carry the exhaust.
  EXPECT_EQ(f->GetComponent<eng::Rigidbody2D>(), nullptr);
  EXPECT_EQ(f->GetComponent<eng::Collider2D>(), nullptr);
  EXPECT_EQ(f->GetComponent<eng::SpriteRenderer>(), nullptr);
  // Together with the 0.1 s above, this ends just past the fade.
  world.StepSeconds(Firework::kFadeSeconds);
  EXPECT_TRUE(Gone(rocket));
}

TEST_F(Explosives, ABombGoesOffOnACharacterNotOnTheGround) {
  // Far from where the character will stand, so the ground is all it can touch.
  eng::Object* onGround = Spawn("Bomb", {-5, 1});
  world.Step(60);
  EXPECT_FALSE(onGround->IsDestroyed());
  eng::Object* human = Standing("Human", 3);
  eng::Ref<eng::Object> bomb(Spawn("Bomb", Part(human, "Head")->transform().position().xy() + eng::Vec2{0, 1.5f}));
  world.Step(60);
  EXPECT_TRUE(Gone(bomb));
}

// The counterpart to the bomb: here the ground alone is enough to set it off.
TEST_F(Explosives, AFireballGoesOffOnAnyContact) {
  eng::Ref<eng::Object> ball(Spawn("Fireball", {0, 2}));
  world.Step(60);
  EXPECT_TRUE(Gone(ball));
}

TEST_F(Explosives, TheExplosivesPageOffersEveryExplosive) {
  for (const char* name : {"TNT", "Grenade", "Bomb", "Fireball", "Firework"}) EXPECT_NE(ButtonFor(name), nullptr) << name;
}

TEST_F(Explosives, ALockedPreviewFreezesUprightAndTakesNoHarm) {
  eng::Object* human = Standing("Human", 0);
  auto* cc = human->GetComponent<CharacterController>();
  cc->SetCanFight(false);
  HP* torso = Hp(human, "Torso");
  float before = torso->hp;
  auto* head = Part(human, "Head")->GetComponent<eng::Collider2D>();
  EXPECT_FALSE(Collision2DExtensions::CanDamageCharacter(head));
  // On a character that can fight, this contact would cost 40 health.
  torso->OnCollisionEnter2D(Hit(40));
  EXPECT_FLOAT_EQ(torso->hp, before);
  EXPECT_EQ(cc->body->bodyType, eng::RigidbodyType2D::Static);
  cc->SetCanFight(true);
  EXPECT_TRUE(Collision2DExtensions::CanDamageCharacter(head));
  // Being allowed to fight is not enough: the collider has to belong to a character.
  EXPECT_FALSE(Collision2DExtensions::CanDamageCharacter(Spawn("Crate", {5, 1})->GetComponent<eng::Collider2D>()));
}

TEST(BlastPlacement, TheValidatorRejectsABlastOnATemplateRoot) {
  namespace fs = std::filesystem;
  // The content root is shared by the whole process, so it is put back before the expectations run
  // and later tests find their own content.
  const std::string before = eng::content::Root();
  fs::path dir = fs::temp_directory_path() / ("ragbox-blast-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
  fs::create_directories(dir / "templates");
  fs::create_directories(dir / "scenes");
  fs::copy_file(fs::path(before) / "layers.json", dir / "layers.json", fs::copy_options::overwrite_existing);
  // The stream is a temporary that closes at the end of the statement, so the file is complete
  // before the validator reads it. The same goes for the two templates.
  std::ofstream(dir / "scenes" / "build.json") << "[]";
  // The forbidden layout has both components on the root. `Kept.json` below differs only in having
  // the blast on a child.
  std::ofstream(dir / "templates" / "Loose.json") << R"({"components": [{"type": "TNT"}, {"type": "TNTBoom"}]})";
  std::ofstream(dir / "templates" / "Kept.json")
      << R"({"components": [{"type": "TNT"}], "children": [{"name": "Blast", "components": [{"type": "TNTBoom"}]}]})";
  eng::content::SetRoot(dir.string());
  auto errors = eng::content::ValidateAll();
  eng::content::SetRoot(before);
  fs::remove_all(dir);
  int loose = 0, kept = 0;
  for (auto& e : errors) {
    // Each comparison adds 0 or 1. For `Loose.json` the error must also name the component, while
    // any error at all counts against `Kept.json`.
    loose += e.find("Loose.json") != std::string::npos && e.find("(TNTBoom)") != std::string::npos;
    kept += e.find("Kept.json") != std::string::npos;
  }
  EXPECT_EQ(loose, 1) << ::testing::PrintToString(errors);
  EXPECT_EQ(kept, 0);
}

TEST(BlastPushSpeeds, FallOffWithDistanceAndNeverPassTheCap) {
  BlastPush push;
  push.radius = 4;
  push.force = 6;
  EXPECT_GT(push.SpeedGain(1, 0), push.SpeedGain(1, 2));
  // The gain reaches zero at the radius itself, and beyond it stays zero instead of turning
  // negative and pulling bodies in.
  EXPECT_FLOAT_EQ(push.SpeedGain(1, 4), 0);
  EXPECT_FLOAT_EQ(push.SpeedGain(1, 9), 0);
  EXPECT_FLOAT_EQ(push.SpeedGain(0, 1), 0) << "a massless body is not divided by zero";
  // The same push gives twice the mass half the speed.
  EXPECT_FLOAT_EQ(push.SpeedGain(2, 0), push.SpeedGain(1, 0) / 2);
}

TEST(HealthbarFill, NoFullHealthGivesAnEmptyBarNotNaN) {
  // One ordinary maximum, then zero and a negative one, where a plain division of health by
  // maximum could give NaN or a value outside 0..1.
  for (float max : {100.0f, 0.0f, -5.0f}) {
    Healthbar bar;
    bar.maxHealth = max;
    bar.RegenHP();
    EXPECT_TRUE(std::isfinite(bar.Fill())) << max;
    bar.TakeDamage(10);
    EXPECT_TRUE(std::isfinite(bar.Fill())) << max;
    EXPECT_GE(bar.Fill(), 0);
    EXPECT_LE(bar.Fill(), 1);
  }
}

}  // namespace
}  // namespace game::testing
