/*
 * Drops or places ragdoll characters on a flat slab, steps the physics, and checks how they stand,
 * walk, collapse and take damage. Two fixtures build on the shared headless world. The first keeps
 * the spawned character and its two controllers, and compares balance states, joint angles and
 * dumped rotations. The second adds up every damage event the limbs raise, so a long walk can be
 * held to exactly zero and a fall or a blow to more than that. Time passes just when a test steps
 * the world, so each check sees the state left by the last step.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "app/runner/state_dump.hpp"
#include "engine/content/template.hpp"
#include "game/characters/damage.hpp"
#include "tests/game/characters/character_world.hpp"

namespace game::testing {
namespace {

// The limbs expected to carry an active Balance. The length counts as well as the names: it is
// compared with the size of _balances, so a Balance added to or taken from the Human template has
// to be matched here.
const char* const kBalancedLimbs[] = {"Torso",        "Head",         "UpperLegFront", "LowerLegFront",
                                      "UpperLegBack", "LowerLegBack", "UpperArmFront", "UpperArmBack"};

class Ragdoll : public CharacterWorld {
 protected:
  // The base goes first, because it makes the world current and installs the physics before the
  // slab's body is created.
  void SetUp() override {
    CharacterWorld::SetUp();
    Ground();
  }
  // Spawned in the air and left to land; true once it stands.
  bool SpawnAndLand(eng::Vec2 feet = {0, 3}) {
    human = Spawn("Human", feet);
    if (!human) return false;
    pbc = human->GetComponent<PlayerBehaviourController>();
    cc = human->GetComponent<CharacterController>();
    // Gives up after 250 steps, which is 5 s at 0.02 s each, and stops on the first step that
    // reports ground. The character has touched down by then but may still be settling, so tests
    // that look at its pose or stride step further first.
    for (int i = 0; i < 250 && !(pbc && pbc->ground); ++i) world.Step();
    return pbc && pbc->ground;
  }
  // True when every live balance is in the given state. An empty list fails for both states, so a
  // character whose balances were never collected cannot pass as limp.
  bool AllBalances(bool enabled) {
    for (auto& b : pbc->_balances)
      if (b && b->enabled() != enabled) return false;
    return !pbc->_balances.empty();
  }
  eng::Object* human = nullptr;
  PlayerBehaviourController* pbc = nullptr;
  CharacterController* cc = nullptr;
};

TEST_F(Ragdoll, HangsLimpInTheAirThenLandsAndStandsAtRestingAngles) {
  human = Spawn("Human", {0, 4});
  ASSERT_NE(human, nullptr);
  pbc = human->GetComponent<PlayerBehaviourController>();
  ASSERT_NE(pbc, nullptr);
  world.Step(5);
  EXPECT_FALSE(pbc->ground);
  EXPECT_TRUE(AllBalances(false)) << "airborne limbs must not balance";
  EXPECT_EQ(pbc->_balances.size(), std::size(kBalancedLimbs));

  for (int i = 0; i < 250 && !pbc->ground; ++i) world.Step();
  ASSERT_TRUE(pbc->ground) << "never landed";
  // Stand still to look at the pose alone.
  human->GetComponent<CharacterController>()->Idle();
  // One second, 50 steps, for the limbs to turn to their resting angles after the landing.
  StepSeconds(1.0f);
  EXPECT_TRUE(pbc->ground);
  EXPECT_TRUE(AllBalances(true));
  for (const char* name : kBalancedLimbs) {
    eng::Rigidbody2D* rb = Limb(human, name);
    ASSERT_NE(rb, nullptr) << name;
    auto* balance = rb->gameObject().GetComponent<Balance>();
    ASSERT_NE(balance, nullptr) << name;
    // DeltaAngle takes the shorter way round, so a limb at 359 degrees with a resting angle of 0
    // is 1 degree off, not 359.
    EXPECT_NEAR(eng::mathf::DeltaAngle(rb->rotation(), balance->restingAngle), 0, 2.0f) << name;
  }
  EXPECT_GT(Limb(human, "Head")->position().y, Limb(human, "Torso")->position().y);
}

TEST_F(Ragdoll, WalksRightFromRestForTenSecondsWithoutFalling) {
  ASSERT_TRUE(SpawnAndLand({0, 0.02f}));  // put down standing, not moving
  ASSERT_EQ(cc->state, "walk");
  eng::Rigidbody2D* torso = cc->body.get();
  ASSERT_NE(torso, nullptr);
  EXPECT_EQ(torso->gameObject().name, "Torso");
  float startX = torso->position().x;
  int airborne = 0;
  float worstTilt = 0;
  // 500 steps of 0.02 s make the ten seconds. Ground contact and tilt are sampled on every step,
  // so a short hop or stumble that recovers before the end still fails.
  for (int i = 0; i < 500; ++i) {
    world.Step();
    if (!pbc->ground) ++airborne;
    worstTilt = std::max(worstTilt, std::fabs(eng::mathf::DeltaAngle(torso->rotation(), 0)));
  }
  EXPECT_EQ(airborne, 0);
  EXPECT_LT(worstTilt, 10.0f);
  EXPECT_GT(torso->velocity().x, 0.2f);
  // More than 3 units in 10 s is a mean of 0.3 per second; the velocity check above covers the
  // last step alone.
  EXPECT_GT(torso->position().x - startX, 3.0f);
  EXPECT_GT(Limb(human, "Head")->position().y, torso->position().y);
  // Held limbs carry no spin of their own, or collapsing would fling them;
  // stepping legs and swinging arms turn, but no faster than a brisk stride.
  for (const char* name : kBalancedLimbs) {
    bool steps = std::string(name).find("Leg") != std::string::npos || std::string(name).find("Arm") != std::string::npos;
    EXPECT_LT(std::fabs(Limb(human, name)->angularVelocity()), steps ? 600.0f : 200.0f) << name;
  }
  for (auto* j : human->GetComponentsInChildren<eng::HingeJoint2D>()) EXPECT_FALSE(j->IsDestroyed());
  // The loop above sees the hinges still attached; the count catches one that broke and left the
  // character.
  EXPECT_EQ(human->GetComponentsInChildren<eng::HingeJoint2D>().size(), 9u);
}

// Limb rotations as the state dump reports them.
float DumpedRotation(const eng::Json& dump, const std::string& path) {
  for (auto& o : dump["objects"])
    if (o["path"] == path) return o["transform"]["rotation"].get<float>();
  // ADD_FAILURE marks the test failed but carries on, since the fatal ASSERT macros cannot be used
  // in a function that returns a value.
  ADD_FAILURE() << "no object " << path << " in the dump";
  return 0;
}

// Angles of both thighs, one pair per step: front[i] and back[i] must come from the same moment,
// and both lists must have the same length.
struct Swing {
  std::vector<float> front, back;
  // Spread between the largest and smallest angle, in degrees. The list must not be empty, as both
  // iterators are dereferenced.
  float Range(const std::vector<float>& v) const {
    return *std::max_element(v.begin(), v.end()) - *std::min_element(v.begin(), v.end());
  }
  // Correlation of the two thighs' angles: near -1 when they swing against each other.
  float Correlation() const {
    // Pearson correlation. With front {10, 20} and back {20, 10} both means are 15, sfb is -50,
    // sff and sbb are 50, and the result is -50 / 50 = -1.
    double mf = 0, mb = 0;
    for (size_t i = 0; i < front.size(); ++i) mf += front[i], mb += back[i];
    mf /= front.size(), mb /= back.size();
    double sfb = 0, sff = 0, sbb = 0;
    for (size_t i = 0; i < front.size(); ++i) {
      sfb += (front[i] - mf) * (back[i] - mb);
      sff += (front[i] - mf) * (front[i] - mf);
      sbb += (back[i] - mb) * (back[i] - mb);
    }
    // A thigh that never moved has zero variance; returning 0 avoids dividing by zero and still
    // fails a check for opposite swing.
    return sff > 0 && sbb > 0 ? static_cast<float>(sfb / std::sqrt(sff * sbb)) : 0.0f;
  }
};

TEST_F(Ragdoll, WalkingSwingsTheLegsInOppositePhasesAndACollapsedOneStaysLimp) {
  ASSERT_TRUE(SpawnAndLand({0, 0.02f}));
  ASSERT_EQ(cc->state, "walk");
  StepSeconds(1.0f);  // into its stride
  // Steps first and samples after, so 1.0 s gives 50 pairs and 0.5 s gives 25. The angles come
  // from the state dump, which ties the test to what the dump reports as well as to the bodies.
  auto record = [&](float seconds) {
    Swing s;
    for (int i = 0; i < static_cast<int>(seconds / 0.02f); ++i) {
      world.Step();
      eng::Json dump = eng::DumpState(world);
      s.front.push_back(DumpedRotation(dump, "Human/UpperLegFront"));
      s.back.push_back(DumpedRotation(dump, "Human/UpperLegBack"));
    }
    return s;
  };
  Swing walking = record(1.0f);
  EXPECT_GT(walking.Range(walking.front), 15.0f) << "the front leg steps";
  EXPECT_GT(walking.Range(walking.back), 15.0f) << "the back leg steps";
  EXPECT_LT(walking.Correlation(), -0.7f) << "the legs swing against each other";
  EXPECT_TRUE(pbc->ground) << "stepping must not lift it off its feet";
  EXPECT_LT(std::fabs(eng::mathf::DeltaAngle(cc->body->rotation(), 0)), 15.0f);

  cc->Idle();
  StepSeconds(1.0f);
  Swing standing = record(0.5f);
  EXPECT_LT(standing.Range(standing.front), 3.0f) << "idle stands still";

  pbc->ChangeBehaviour();
  StepSeconds(2.0f);  // falls and settles
  Swing limp = record(1.0f);
  EXPECT_TRUE(AllBalances(false));
  EXPECT_LT(limp.Range(limp.front), 3.0f) << "a collapsed character is a plain ragdoll";
  EXPECT_LT(limp.Range(limp.back), 3.0f);
}

TEST_F(Ragdoll, ChangeBehaviourLeavesARagdollThatNeverStandsAgain) {
  ASSERT_TRUE(SpawnAndLand());
  int raised = 0;
  pbc->unActiveEvent.AddListener([&] { ++raised; });
  // Taken before the collapse, while the torso is still upright at this point; the overlap checks
  // below run before any further step.
  eng::Vec2 torsoPoint = cc->body->position();

  pbc->ChangeBehaviour();
  EXPECT_EQ(raised, 1);
  EXPECT_FALSE(pbc->active);
  EXPECT_TRUE(AllBalances(false));
  // The drag hand picks again at the same point: a limb must answer, not the character itself.
  for (auto* c : eng::Physics2D::OverlapPointAll(torsoPoint, eng::LayerMask::All()))
    EXPECT_EQ(c->gameObject().GetComponent<PlayerBehaviourController>(), nullptr);
  EXPECT_NE(eng::Physics2D::OverlapPoint(torsoPoint, eng::World::Mask({"Entity"})), nullptr);

  StepSeconds(3.0f);
  EXPECT_TRUE(AllBalances(false)) << "ground contact must not revive a collapsed character";
  EXPECT_FALSE(pbc->active);
  EXPECT_EQ(cc->state, "idle");
  // Walk is refused once the character has collapsed: the state has to stay idle even after a
  // step.
  cc->Walk();
  world.Step();
  EXPECT_EQ(cc->state, "idle");

  // A second collapse raises the event again but must not add the same colliders to the ignore
  // list twice.
  size_t ignored = pbc->ignoreColliders.size();
  pbc->ChangeBehaviour();
  EXPECT_EQ(raised, 2);
  EXPECT_FALSE(pbc->active);
  EXPECT_TRUE(AllBalances(false));
  EXPECT_EQ(pbc->ignoreColliders.size(), ignored);
  // Standing, the torso's centre is 1.4 above the ground; lying, about 0.3.
  EXPECT_LT(Limb(human, "Torso")->position().y, 0.6f) << "a collapsed ragdoll ends up lying down";
  EXPECT_LT(Limb(human, "Head")->position().y, 0.6f);
}

TEST_F(Ragdoll, IdleCharacterStaysPutAndIgnoredBalanceKeepsItsState) {
  human = Spawn("Human", {0, 3});
  ASSERT_NE(human, nullptr);
  pbc = human->GetComponent<PlayerBehaviourController>();
  auto* head = Limb(human, "Head")->gameObject().GetComponent<Balance>();
  // Registered before the first step, so the head is left out when the balances are gathered and
  // seven of the eight remain. The character is still falling, when managed balances are switched
  // off, so a head that stays enabled shows it was left alone.
  pbc->ignoreBalance.emplace_back(head);
  head->SetEnabled(true);
  world.Step(3);
  EXPECT_EQ(pbc->_balances.size(), std::size(kBalancedLimbs) - 1);
  EXPECT_TRUE(head->enabled()) << "an ignored balance keeps the state it was given";
  pbc->ChangeBehaviour();
  EXPECT_TRUE(head->enabled());
}

TEST_F(Ragdoll, SecondSkinSharesTheSkeleton) {
  eng::Object* other = Spawn("Human2", {0, 3});
  ASSERT_NE(other, nullptr);
  auto* p = other->GetComponent<PlayerBehaviourController>();
  ASSERT_NE(p, nullptr);
  for (int i = 0; i < 250 && !p->ground; ++i) world.Step();
  EXPECT_TRUE(p->ground);
  EXPECT_EQ(other->transform().GetChild(0)->gameObject().name, "Torso");
  size_t limbs = 0;
  for (auto* child : other->transform().children()) limbs += child->gameObject().GetComponent<eng::Rigidbody2D>() ? 1 : 0;
  EXPECT_EQ(limbs, 10u);
}

}  // namespace
}  // namespace game::testing

namespace game::testing {
namespace {

// Walking, standing and turning are the character's own doing: they must
// never hurt it, however long it goes on; a fall or a blow still does.
class OwnGait : public CharacterWorld {
 protected:
  void SetUp() override {
    CharacterWorld::SetUp();
    Ground();
  }
  eng::Object* Walker(eng::Vec2 feet = {0, 0.02f}) {
    eng::Object* h = Spawn("Human", feet);
    if (!h) return nullptr;
    for (auto* hp : h->GetComponentsInChildren<HP>()) {
      std::string limb = hp->gameObject().name;
      // The limb name is captured by value because the local string ends with each pass of the
      // loop. Damage adds up in the fixture over all walkers, so a test that spawns several resets
      // it between them.
      hp->damageEvent.AddListener([this, limb](float d) {
        damage += d;
        if (hurtLimbs.find(limb) == std::string::npos) hurtLimbs += limb + " ";
      });
    }
    return h;
  }
  float damage = 0;
  std::string hurtLimbs;
};

TEST_F(OwnGait, WalkingStandingAndTurningOnFlatGroundNeverHurtInTenMinutes) {
  // Walls at both ends: it walks into them, stands, and walks off the other way.
  Slab("WallLeft", {-12, 2}, {1, 6});
  Slab("WallRight", {12, 2}, {1, 6});
  eng::Object* h = Walker();
  ASSERT_NE(h, nullptr);
  auto* cc = h->GetComponent<CharacterController>();
  auto* pbc = h->GetComponent<PlayerBehaviourController>();
  size_t limbs = h->GetComponentsInChildren<HP>().size();
  float minX = 0, maxX = 0;
  bool walkedLeft = false;
  for (int second = 0; second < 600; ++second) {
    // Every half minute it stands for a few seconds, and now and then it is
    // sent back the other way, as a player or a war would.
    if (second % 30 == 25) cc->Idle();
    if (second % 30 == 29) cc->Walk();
    // At seconds 60, 150, 240 and so on the torso is pushed left at 1.2, well past the speed at
    // which NextHeading turns a character round.
    if (second % 90 == 60) cc->body->SetVelocity({-1.2f, 0});
    StepSeconds(1);
    walkedLeft = walkedLeft || cc->Heading() < 0;
    minX = std::min(minX, cc->body->position().x);
    maxX = std::max(maxX, cc->body->position().x);
  }
  EXPECT_EQ(damage, 0) << "hurt: " << hurtLimbs;
  EXPECT_EQ(h->GetComponentsInChildren<HP>().size(), limbs);
  EXPECT_TRUE(pbc->active);
  EXPECT_TRUE(pbc->ground);
  EXPECT_LT(std::fabs(eng::mathf::DeltaAngle(cc->body->rotation(), 0)), 15.0f) << "still on its feet";
  EXPECT_TRUE(walkedLeft) << "it turned";
  // The walls' inner faces are at -11.5 and 11.5 and the walk starts at 0, so one side alone
  // cannot give 15 units: it must have covered ground on both.
  EXPECT_GT(maxX - minX, 15.0f) << "it walked the floor, not on the spot";
}

TEST_F(OwnGait, AFallAndABlowStillHurt) {
  struct Case {
    const char* what;
    eng::Vec2 feet;         // where the character starts
    eng::Vec2 crateVelocity;  // a crate thrown at its torso; zero for none
  };
  for (Case c : {Case{"dropped from 3 units", {0, 3}, {0, 0}}, Case{"crate thrown at it", {0, 0.02f}, {-9, 0}}}) {
    SCOPED_TRACE(c.what);
    damage = 0;
    eng::Object* h = Walker(c.feet);
    ASSERT_NE(h, nullptr);
    // The crate case first stands for a second; the drop case gets zero steps, so its whole fall
    // lies in the stretch below.
    StepSeconds(c.crateVelocity.x != 0 ? 1.0f : 0.0f);
    eng::Object* crate = nullptr;
    if (c.crateVelocity.x != 0) {
      auto* torso = h->GetComponent<CharacterController>()->body.get();
      // Placed 2 units to the right of where the torso is now; at 9 units per second it arrives in
      // roughly a quarter of a second.
      crate = eng::InstantiateChecked(*eng::Template::Find("Crate"), nullptr, torso->position() + eng::Vec2{2, 0}).root;
      ASSERT_NE(crate, nullptr);
      crate->GetComponent<eng::Rigidbody2D>()->SetVelocity(c.crateVelocity);
    }
    StepSeconds(1.5f);
    EXPECT_GT(damage, 3.0f);
    world.Destroy(h);
    if (crate) world.Destroy(crate);
    world.Step();
  }
}

TEST_F(OwnGait, FromRestItWalksRightWhateverTheLandingNoise) {
  // Put down at rest or dropped from a little height: the landing's bounce
  // must not choose the way.
  for (float height : {0.02f, 0.3f, 0.8f, 1.5f, 4.0f}) {
    SCOPED_TRACE(height);
    eng::Object* h = Walker({0, height});
    ASSERT_NE(h, nullptr);
    auto* cc = h->GetComponent<CharacterController>();
    float startX = cc->body->position().x;
    for (int i = 0; i < 150; ++i) {
      world.Step();
      // Checked on every one of the 150 steps, fall and bounce included, so a brief flip to the
      // left fails even if the character turns back.
      ASSERT_EQ(cc->Heading(), 1) << "pushed left at step " << i;
    }
    EXPECT_GT(cc->body->position().x - startX, 1.0f);
    world.Destroy(h);
    world.Step();
  }
}

// Speeds of 0.2 against the heading keep it and 0.5 turns it, on both sides, so small jitter
// cannot flip a walker. Standing still keeps whichever heading it had.
TEST_F(OwnGait, HeadingTurnsOnlyWhenClearlyMovingTheOtherWay) {
  struct Case {
    float heading, vx, expected;
  };
  for (Case c : {Case{1, 0.0f, 1}, Case{-1, 0.0f, -1}, Case{1, -0.2f, 1}, Case{1, -0.5f, -1}, Case{-1, -1.0f, -1},
                 Case{-1, 0.2f, -1}, Case{-1, 0.5f, 1}})
    EXPECT_EQ(CharacterController::NextHeading(c.heading, c.vx), c.expected) << c.heading << " at " << c.vx;
}

}  // namespace
}  // namespace game::testing
