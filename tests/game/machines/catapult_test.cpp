// The catapult in the sandbox scene through its shipped template: loading by
// the drag hand, the pull within the tether with its strips and dots, the
// launch, the constraints it gives back, and what the load's joints and
// collisions go through.
#include <cmath>

#include "engine/physics/joints2d.hpp"
#include "engine/physics/physics2d.hpp"
#include "game/machines/catapult.hpp"
#include "game/machines/sling.hpp"
#include "game/sandbox/body.hpp"
#include "game/sandbox/camera_movement.hpp"
#include "tests/game/sandbox/sandbox_fixture.hpp"

namespace game::testing {
namespace {

class CatapultScene : public SandboxScene {
 protected:
  void SetUp() override {
    SandboxScene::SetUp();
    eng::Object* o = Spawn("Catapult", {4, 1});
    ASSERT_NE(o, nullptr);
    catapult = o->GetComponent<Catapult>();
    ASSERT_NE(catapult, nullptr);
    world.Step(10);
  }
  eng::Vec2 Centre() const { return catapult->center->position().xy(); }
  // A loose item spawned beside the catapult and set into its sling.
  eng::Rigidbody2D* Load(const char* templ) {
    eng::Object* o = Spawn(templ, {-2, 1});
    world.Step();
    auto* rb = o->GetComponent<eng::Rigidbody2D>();
    catapult->SetBird(rb);
    world.Step();
    return rb;
  }
  eng::Object* Character(const char* templ, float x) {
    eng::Object* c = Spawn(templ, {x, 0.05f});
    world.Step(10);
    return c;
  }
  void Pull(eng::Vec2 to) {
    Down(Centre());
    DragTo(Centre(), to, 5);
  }
  static std::vector<float> Breaks(eng::Object* character) {
    std::vector<float> v;
    for (auto* h : character->GetComponentsInChildren<eng::HingeJoint2D>(true)) v.push_back(h->breakForce);
    return v;
  }

  Catapult* catapult = nullptr;
};

TEST_F(CatapultScene, AGentleThrowByTheHandLoadsTheBody) {
  eng::Object* crate = Spawn("Crate", {0, 1});
  world.Step(20);
  eng::Vec2 at = crate->transform().position().xy();
  Down(at);
  // Toward the sling at a few units a second.
  eng::Vec2 to = Centre() + eng::Vec2{-0.4f, 0};
  for (int i = 1; i <= 60 && !catapult->HasBird(); ++i) Move(eng::Vec2::Lerp(at, to, i / 60.0f));
  ASSERT_TRUE(catapult->HasBird());
  EXPECT_EQ(catapult->currentBird.get(), crate->GetComponent<eng::Rigidbody2D>());
  EXPECT_TRUE(catapult->canShoot);
  Up(to);
  world.Step(5);
  EXPECT_LT((crate->transform().position().xy() - Centre()).Length(), 0.05f);
  EXPECT_EQ(hand->_rig.get(), nullptr);
}

TEST_F(CatapultScene, APullIsHeldOnTheTetherAndFiresTheOtherWay) {
  eng::Rigidbody2D* load = Load("Crate");
  Pull(Centre() + eng::Vec2{-8, 0});
  EXPECT_TRUE(catapult->isColliderClicked);
  EXPECT_NEAR((load->transform().position().xy() - Centre()).Length(), catapult->maxTetherLength, 1e-3f);
  EXPECT_NEAR(load->transform().position().x, Centre().x - 5, 1e-3f);
  // The strips reach the load; the dots follow the preview, the first one larger.
  for (auto& strip : catapult->lineRenderers) {
    EXPECT_TRUE(strip->enabled());
    EXPECT_NEAR(strip->GetPosition(1).x, load->transform().position().x, 1e-3f);
  }
  ASSERT_EQ(catapult->trajectoryDots.size(), static_cast<size_t>(catapult->number));
  eng::Vec2 third = catapult->trajectoryDots[3]->transform().position().xy();
  eng::Vec2 expect = catapult->calculatePosition(0.3f);
  EXPECT_NEAR((third - expect).Length(), 0, 1e-3f);
  EXPECT_NEAR(catapult->trajectoryDots[0]->transform().localScale().x,
              2 * catapult->trajectoryDots[1]->transform().localScale().x, 1e-4f);
  EXPECT_TRUE(world.FindFirst<CameraMovement>(true)->catapultShooting);
  // Frozen while pulled.
  EXPECT_EQ(body::Constraints(*catapult->GetComponent<eng::Rigidbody2D>()), body::kFreezeAll);

  eng::Vec2 pulled = catapult->forceAtPlayer;
  Up(load->transform().position().xy());
  eng::Vec2 v = load->velocity();
  EXPECT_NEAR(v.x, -pulled.x * catapult->forceFactor, 0.5f);
  EXPECT_FALSE(catapult->canShoot);
  EXPECT_TRUE(catapult->trajectoryDots.empty());
  EXPECT_FALSE(world.FindFirst<CameraMovement>(true)->catapultShooting);
  // Empty again a second later.
  world.Step(52);
  EXPECT_FALSE(catapult->HasBird());
}

TEST_F(CatapultScene, ACharacterFiredByALimbFliesTwiceAsFast) {
  eng::Object* human = Character("Human", -3);
  auto* limb = human->transform().Find("Torso")->gameObject().GetComponent<eng::Rigidbody2D>();
  catapult->SetBird(limb);
  world.Step(2);
  Pull(Centre() + eng::Vec2{-2, -1});
  eng::Vec2 pulled = catapult->forceAtPlayer;
  catapult->OnPointerRelease({});
  world.Step();
  EXPECT_NEAR(limb->velocity().x, -pulled.x * catapult->forceFactor * Catapult::kCharacterFactor, 1.0f);
  Up(Centre());
}

TEST_F(CatapultScene, ThePressMustLandNearTheSling) {
  Load("Crate");
  Down(Centre() + eng::Vec2{SlingBand::kGrabRadius + 0.3f, 0});
  Move(Centre() + eng::Vec2{-3, 0});
  EXPECT_FALSE(catapult->isColliderClicked);
  EXPECT_TRUE(catapult->canShoot);
  Up(Centre());
}

TEST_F(CatapultScene, TheCatapultGetsBackExactlyItsOwnConstraints) {
  for (int bits : {body::kNone, body::kFreezeRotation, body::kFreezeAll}) {
    SCOPED_TRACE(bits);
    auto* rb = catapult->GetComponent<eng::Rigidbody2D>();
    body::SetConstraints(*rb, bits);
    eng::Rigidbody2D* load = Load("Ball");
    Pull(Centre() + eng::Vec2{-2, 0});
    Up(Centre() + eng::Vec2{-2, 0});
    EXPECT_EQ(body::Constraints(*rb), bits);
    world.Destroy(&load->gameObject());
    world.Step(55);
    ASSERT_FALSE(catapult->HasBird());
    body::SetConstraints(*rb, body::kNone);
  }
}

TEST_F(CatapultScene, OnlyTheLoadedCharacterGetsItsJointsChanged) {
  eng::Object* loaded = Character("Human", -3);
  eng::Object* other = Character("Human2", -7);
  std::vector<float> own = Breaks(other);
  ASSERT_FALSE(own.empty());
  auto* limb = loaded->transform().Find("UpperArmFront")->gameObject().GetComponent<eng::Rigidbody2D>();
  catapult->SetBird(limb);
  for (float f : Breaks(loaded)) EXPECT_TRUE(std::isinf(f));
  EXPECT_EQ(Breaks(other), own);
  Pull(Centre() + eng::Vec2{-1, 0});
  Up(Centre());
  world.Step(55);
  for (float f : Breaks(loaded)) EXPECT_EQ(f, Catapult::kFlightBreak);
  EXPECT_EQ(Breaks(other), own);

  // A loose item's parent is the spawner: the characters beside it keep theirs.
  Load("Crate");
  for (float f : Breaks(other)) EXPECT_FALSE(std::isinf(f));
  Pull(Centre() + eng::Vec2{-1, 0});
  Up(Centre());
  world.Step(55);
  EXPECT_EQ(Breaks(other), own);
  for (float f : Breaks(loaded)) EXPECT_EQ(f, Catapult::kFlightBreak);
}

TEST_F(CatapultScene, ALoadDestroyedWhileWaitingIsSkipped) {
  // Lost in the sling: the catapult is empty and takes the next load.
  eng::Rigidbody2D* load = Load("Crate");
  world.Destroy(&load->gameObject());
  world.Step(2);
  EXPECT_FALSE(catapult->HasBird());
  EXPECT_FALSE(catapult->canShoot);
  // Lost mid-pull: nothing stays frozen or blocked.
  load = Load("Crate");
  Pull(Centre() + eng::Vec2{-2, 0});
  world.Destroy(&load->gameObject());
  world.Step(2);
  EXPECT_EQ(body::Constraints(*catapult->GetComponent<eng::Rigidbody2D>()), body::kNone);
  EXPECT_FALSE(world.FindFirst<CameraMovement>(true)->catapultShooting);
  Up(Centre());
  // Lost in flight, before the second is over.
  load = Load("Crate");
  Pull(Centre() + eng::Vec2{-2, 0});
  Up(Centre());
  world.Destroy(&load->gameObject());
  world.Step(55);
  EXPECT_FALSE(catapult->HasBird());
  load = Load("Ball");
  EXPECT_TRUE(catapult->canShoot);
}

TEST_F(CatapultScene, ABladeIsTurnedAlongThePull) {
  eng::Rigidbody2D* knife = Load("Knife");
  eng::Vec2 to = Centre() + eng::Vec2{-2, -2};
  Pull(to);
  // Tip toward the sling: up and to the right.
  EXPECT_NEAR(knife->transform().rotation(), 45, 1.0f);
  Up(to);
}

}  // namespace
}  // namespace game::testing
