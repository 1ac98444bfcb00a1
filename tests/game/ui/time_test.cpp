// Pause, slow motion and single steps in the sandbox, and who holds the clock.
#include "game/catalogue/events.hpp"
#include "tests/game/ui/ui_fixture.hpp"

namespace game::testing {
namespace {

// Values copied out at one moment, so a test can hold a before and an after while the body itself
// moves on.
struct Pose {
  eng::Vec2 position;
  float rotation;
  eng::Vec2 velocity;
};
// The object must carry its own Rigidbody2D: the pointer is used without a check.
Pose PoseOf(eng::Object* o) {
  auto* rb = o->GetComponent<eng::Rigidbody2D>();
  return {o->transform().position().xy(), o->transform().rotation(), rb->velocity()};
}

TEST_F(UiScene, PausedBodiesDoNotMoveWhileTheInterfaceWorks) {
  eng::Object* crate = Spawn("Crate", {0, 6});
  world.Step(10);  // falling
  Key(eng::KeyCode::Space);
  ASSERT_TRUE(time->playerPaused());
  Pose before = PoseOf(crate);
  // The crate must really be falling here. One at rest would pass the unchanged-position checks
  // below even if the pause did nothing.
  ASSERT_LT(before.velocity.y, -0.5f) << "paused mid-fall";
  double fixedBefore = world.time.fixedTime;
  world.Step(100);
  Pose after = PoseOf(crate);
  // Compared exactly, with no tolerance: not one physics step may have run in those hundred
  // frames.
  EXPECT_EQ(after.position, before.position);
  EXPECT_EQ(after.rotation, before.rotation);
  EXPECT_EQ(world.time.fixedTime, fixedBefore);
  // The interface still answers: the rate button cycles, the menu opens and closes.
  Click("Canvas/Hud/Rate");
  // The rate and the pause are separate: the click takes the rate from 1 to 0.5 while the clock
  // still stands.
  EXPECT_FLOAT_EQ(world.timeClaims().rate(), 0.5f);
  Click("Canvas/Hud/Menu");
  EXPECT_TRUE(menu->opened());
  Click("Canvas/PauseMenu/Panel/Resume");
  EXPECT_FALSE(menu->opened());
  EXPECT_TRUE(time->playerPaused()) << "closing the menu leaves the player's pause";
  Click("Canvas/Hud/Pause");
  world.Step(5);
  EXPECT_NE(PoseOf(crate).position, before.position);
}

TEST_F(UiScene, APauseShowsOnScreenUntilItEnds) {
  eng::Object* banner = world.FindByPath("Canvas/PausedBanner");
  ASSERT_NE(banner, nullptr);
  ASSERT_EQ(time->pausedBanner.get(), banner);
  world.Step();
  EXPECT_FALSE(banner->activeInHierarchy());
  Click("Canvas/Hud/Pause");
  ASSERT_TRUE(time->playerPaused());
  world.Step();
  EXPECT_TRUE(banner->activeInHierarchy());
  Click("Canvas/Hud/Pause");
  world.Step();
  EXPECT_FALSE(banner->activeInHierarchy());
}

// The player's hand keeps its pace while the game stands still: the eraser's
// pause between erases runs in real time.
TEST_F(UiScene, TheToolsKeepWorkingWhilePaused) {
  // Held by Ref, which reads false once the object is destroyed, so it can still be asked after
  // the erase.
  eng::Ref<eng::Object> a = Spawn("Crate", {-1, 3});
  eng::Ref<eng::Object> b = Spawn("Crate", {1, 3});
  world.Step();
  time->SetPaused(true);
  mode->Choose(kErase);
  Down({-1, 3});
  EXPECT_FALSE(a);
  Move({1, 3});
  // A wait between erases counted in game time would not run out while paused, and b would outlast
  // these frames.
  world.Step(16);
  EXPECT_FALSE(b);
  Up({1, 3});
}

TEST_F(UiScene, ASingleStepAdvancesExactlyOnePhysicsStep) {
  eng::Object* crate = Spawn("Crate", {0, 6});
  world.Step(10);
  time->SetPaused(true);
  world.Step();
  // Taken once and not renewed, so the checks below add up: 0.02 after the key, 0.04 after the
  // button, and still 0.04 when the menu blocks the key.
  double fixedBefore = world.time.fixedTime;
  Pose before = PoseOf(crate);
  Key(eng::KeyCode::Period);
  EXPECT_NEAR(world.time.fixedTime - fixedBefore, 0.02, 1e-9);
  Pose stepped = PoseOf(crate);
  EXPECT_LT(stepped.position.y, before.position.y);
  // One step moves the crate by about its speed times 0.02 s; the 0.01 leaves room for speed
  // gained within the step.
  EXPECT_NEAR(stepped.position.y - before.position.y, before.velocity.y * 0.02f, 0.01f) << "one step of its fall";
  Click("Canvas/Hud/Step");
  EXPECT_NEAR(world.time.fixedTime - fixedBefore, 0.04, 1e-9) << "the step button does the same";
  // Another claim on the clock (the menu) keeps the step key from stepping.
  menu->Open();
  world.Step();
  Key(eng::KeyCode::Period);
  EXPECT_NEAR(world.time.fixedTime - fixedBefore, 0.04, 1e-9);
}

// Frames from the drop until the ground stops the crate's fall.
int FramesToLand(eng::World& world, eng::Object* crate) {
  auto* rb = crate->GetComponent<eng::Rigidbody2D>();
  bool falling = false;
  for (int f = 1; f < 2000; ++f) {
    world.Step();
    // A crate just spawned is also nearly still, so the landing counts only after the fall has
    // passed 1 unit a second.
    if (rb->velocity().y < -1) falling = true;
    else if (falling && rb->velocity().y > -0.05f) return f;
  }
  // No landing within the limit gives -1, which fails the checks on both counts in the caller.
  return -1;
}

TEST_F(UiScene, HalfSpeedMakesAFallTakeTwiceTheFrames) {
  eng::Object* a = Spawn("Crate", {-3, 6});
  int normal = FramesToLand(world, a);
  ASSERT_GT(normal, 10);
  // Same height as the first but six units aside, so it falls the same way and not onto the first
  // crate.
  eng::Object* b = Spawn("Crate", {3, 6});
  Click("Canvas/Hud/Rate");
  ASSERT_FLOAT_EQ(world.timeClaims().rate(), 0.5f);
  int slow = FramesToLand(world, b);
  // With 50 frames at full speed, for example, 98 to 102 are accepted at half speed.
  EXPECT_NEAR(slow, 2 * normal, 2) << normal << " frames at full speed";
  Click("Canvas/Hud/Rate");
  Click("Canvas/Hud/Rate");
  EXPECT_FLOAT_EQ(world.timeClaims().rate(), 1.0f) << "1, 0.5, 0.25 and round again";
}

TEST_F(UiScene, EveryPauseHoldsItsOwnClaim) {
  Key(eng::KeyCode::Space);
  // The test plays a third owner: its claim lasts until Release below.
  eng::TimeClaim advert = world.timeClaims().Claim("advert");
  Key(eng::KeyCode::Escape);
  EXPECT_EQ(world.timeClaims().Owners(), (std::vector<std::string>{"player", "advert", "menu"}));
  // This takes back the player's claim alone; the advert and the menu still hold theirs, so the
  // game stays paused.
  Key(eng::KeyCode::Space);
  EXPECT_TRUE(world.timeClaims().paused());
  advert.Release();
  EXPECT_TRUE(world.timeClaims().paused()) << "the menu still holds the game";
  Key(eng::KeyCode::Escape);
  EXPECT_FALSE(world.timeClaims().paused());
  EXPECT_FLOAT_EQ(world.time.effectiveTimeScale, 1.0f);
}

TEST_F(UiScene, ANewSceneEndsThePausesOfTheOldOne) {
  Key(eng::KeyCode::Space);
  Click("Canvas/Hud/Rate");
  ASSERT_TRUE(world.LoadSceneNow("Game"));
  // Both the pause and the slowed rate were set before the load, so neither may carry over.
  world.Step();
  EXPECT_FALSE(world.timeClaims().paused());
  EXPECT_FLOAT_EQ(world.timeClaims().rate(), 1.0f);
}

}  // namespace
}  // namespace game::testing
