// Pauses as claims: the clock runs only while nobody holds it; slow motion
// and single steps.
#include <gtest/gtest.h>

#include "engine/core/routine.hpp"
#include "engine/core/world.hpp"

namespace eng {
namespace {

// Counts fixed steps and runs a 0.1 s game-time timer from Start, so a test can see both kinds of
// progress stop.
class Ticker : public Behaviour {
  RB_COMPONENT(Ticker, Behaviour)
 public:
  static void Describe(TypeInfo&) {}
  int fixedSteps = 0;
  bool timerDone = false;
  void FixedUpdate() override { ++fixedSteps; }
  void Start() override { StartCoroutine(Timer()); }
  Routine Timer() {
    co_await WaitSeconds{0.1f};
    timerDone = true;
  }
};
RB_TYPE(Ticker)
const bool kTickerRegistered = (RegisterTypes<Ticker>(), true);

TEST(TimeClaims, TheGameRunsOnlyWhenNoClaimIsLeft) {
  TimeClaims claims;
  TimeClaim player = claims.Claim("player");
  {
    TimeClaim menu = claims.Claim("menu");
    EXPECT_EQ(claims.Owners(), (std::vector<std::string>{"player", "menu"}));
    player.Release();
    EXPECT_TRUE(claims.paused()) << "resuming the player's pause never resumes the menu's";
    player.Release();  // a second release does nothing
    EXPECT_TRUE(menu.held());
  }
  EXPECT_FALSE(claims.paused()) << "a dropped handle gives its claim back";
  claims.SetRate(0.25f);
  EXPECT_FLOAT_EQ(claims.Scale(), 0.25f);
  // A claim forces Scale to 0 but leaves the chosen rate at 0.25 underneath.
  TimeClaim advert = claims.Claim("advert");
  EXPECT_FLOAT_EQ(claims.Scale(), 0.0f);
  for (float bad : {0.0f, -1.0f, NAN}) claims.SetRate(bad);
  EXPECT_FLOAT_EQ(claims.rate(), 0.25f) << "a rate that is not positive is refused";
}

TEST(TimeClaims, APausedFrameStepsNothingAndASingleStepStepsOnce) {
  World w;
  w.time.fixedDeltaTime = 0.02f;
  auto* t = w.CreateObject("t")->AddComponent<Ticker>();
  w.Step(1);
  ASSERT_EQ(t->fixedSteps, 1);
  TimeClaim pause = w.timeClaims().Claim("player");
  double before = w.time.time;
  // 100 frames would cover the 0.1 s timer many times over if it counted real time.
  w.Step(100);
  EXPECT_EQ(t->fixedSteps, 1);
  EXPECT_EQ(w.time.time, before);
  EXPECT_FALSE(t->timerDone) << "game-time timers stand still";
  EXPECT_EQ(w.time.effectiveTimeScale, 0);

  w.timeClaims().RequestStep();
  // 0.25 s would hold 12 steps of 0.02 s, yet a requested step advances the clock by exactly one
  // fixedDeltaTime.
  w.Frame(0.25f);  // however long the frame took
  EXPECT_EQ(t->fixedSteps, 2);
  EXPECT_NEAR(w.time.time - before, 0.02, 1e-9);
  w.Step(3);
  EXPECT_EQ(t->fixedSteps, 2) << "one request, one step";

  pause.Release();
  // The request must neither add a step to this frame nor be saved for a later one: the count goes
  // 2, 3, 4 with one step per frame.
  w.timeClaims().RequestStep();  // dropped: the game runs
  w.Step(1);
  EXPECT_EQ(t->fixedSteps, 3);
  w.Step(1);
  EXPECT_EQ(t->fixedSteps, 4);
}

TEST(TimeClaims, HalfRateTakesTwiceTheFramesPerStep) {
  World w;
  w.time.fixedDeltaTime = 0.02f;
  auto* t = w.CreateObject("t")->AddComponent<Ticker>();
  w.timeClaims().SetRate(0.5f);
  // 40 frames of 0.02 s at half rate make 0.4 s of game time, which is 20 steps.
  w.Step(40);
  EXPECT_EQ(t->fixedSteps, 20);
  EXPECT_NEAR(w.time.time, 0.4, 1e-5);
}

}  // namespace
}  // namespace eng
