/*
 * Starts tweens and steps a world to move them, checking values, completion callbacks and what is
 * still active after a known number of 0.02 s frames. Tweens are not handed a world, yet they
 * advance only when it steps. They can be ended by running out, by a kill through handle or
 * target, or by the death of the target, and these differ in whether OnComplete runs.
 */
#include <gtest/gtest.h>

#include "engine/core/world.hpp"
#include "engine/services/tween.hpp"

namespace eng {
namespace {

// With the time scale at 0 only real-time tweens move; scaled ones wait.
TEST(TweenTest, ScaledAndRealTimeUnderTimeScaleZero) {
  struct Row {
    bool realTime;
    float timeScale;
    int frames;          // of 0.02 s
    float expectValue;   // after the frames
    bool expectDone;
  };
  // The tween goes evenly from 0 to 1 in 0.5 s. Ten frames are 0.2 s, giving 0.4; 25 frames at
  // half scale count as 0.25 s, giving 0.5.
  const Row rows[] = {
      {false, 1, 25, 1.0f, true},  {false, 1, 10, 0.4f, false}, {false, 0, 50, 0.0f, false},
      {true, 0, 10, 0.4f, false},  {true, 0, 25, 1.0f, true},   {false, 0.5f, 25, 0.5f, false},
  };
  for (auto& r : rows) {
    World w;
    float value = 0;
    int completions = 0;
    auto h = Tween::To([&] { return value; }, [&](float v) { value = v; }, 1.0f, 0.5f);
    h.SetUpdate(r.realTime).OnComplete([&] { ++completions; });
    // Set after the tween was started: the scale is applied as frames run, not fixed at creation.
    w.time.timeScale = r.timeScale;
    w.Step(r.frames);
    SCOPED_TRACE(std::string(r.realTime ? "real" : "scaled") + " scale " + std::to_string(r.timeScale));
    EXPECT_NEAR(value, r.expectValue, 1e-4f);
    EXPECT_EQ(completions, r.expectDone ? 1 : 0);
    EXPECT_EQ(h.IsActive(), !r.expectDone);
  }
}

TEST(TweenTest, MoveAlongOneAxisLeavesTheOther) {
  World w;
  Object* o = w.CreateObject("Label");
  o->transform().SetPosition(Vec3{1, 2, 0});
  Tween::MoveY(o->transform(), 4, 0.2f);
  w.Step(5);
  // MoveY must write only y into the position it finds each frame; writing back a whole position
  // remembered from the start would undo this x.
  o->transform().SetPosition(Vec3{7, o->transform().position().y, 0});  // someone else moves x meanwhile
  w.Step(10);
  EXPECT_NEAR(o->transform().position().x, 7, 1e-5f);
  EXPECT_NEAR(o->transform().position().y, 4, 1e-5f);
}

TEST(TweenTest, FadeChangesOnlyAlpha) {
  World w;
  Color c{0.2f, 0.4f, 0.6f, 1};
  Tween::Fade([&] { return c; }, [&](Color v) { c = v; }, 0.0f, 0.1f);
  w.Step(10);
  EXPECT_TRUE(c.Approx(Color{0.2f, 0.4f, 0.6f, 0}));
}

TEST(TweenTest, ShakeScaleReturnsToStartAndMovesMeanwhile) {
  World w;
  w.random.Seed(7);
  Object* o = w.CreateObject("Label");
  o->transform().SetLocalScale({1, 1, 1});
  Tween::ShakeScale(o->transform(), 1.0f, {0.5f, 0.5f, 0.5f});
  float maxDev = 0;
  // The shake lasts 50 frames; the ten extra ones show that the scale stays at rest. The offset
  // may never exceed the strength of 0.5, and the end value must be exactly the start, without
  // rounding drift.
  for (int i = 0; i < 60; ++i) {
    w.Step(1);
    Vec3 s = o->transform().localScale();
    maxDev = std::max(maxDev, std::fabs(s.x - 1));
    EXPECT_LE(std::fabs(s.x - 1), 0.5f + 1e-4f);
  }
  EXPECT_GT(maxDev, 0.1f);
  EXPECT_EQ(o->transform().localScale(), Vec3(1, 1, 1));
  EXPECT_FALSE(Tween::IsTweening(&o->transform()));
}

TEST(TweenTest, KillByTargetAndCompleteOnKill) {
  World w;
  Object* o = w.CreateObject("Label");
  int done = 0;
  Tween::MoveX(o->transform(), 10, 1).OnComplete([&] { ++done; });
  Tween::MoveY(o->transform(), 10, 1).OnComplete([&] { ++done; });
  w.Step(5);
  EXPECT_TRUE(Tween::IsTweening(&o->transform()));
  // Returns how many tweens were ended. A plain kill leaves the value where it stands and runs no
  // callback.
  EXPECT_EQ(Tween::Kill(&o->transform()), 2);
  EXPECT_EQ(done, 0);
  float x = o->transform().position().x;
  w.Step(5);
  EXPECT_EQ(o->transform().position().x, x);

  auto h = Tween::MoveX(o->transform(), 3, 1).OnComplete([&] { ++done; });
  // Completing on kill jumps to the end value and runs OnComplete at once, without a step.
  h.Kill(/*complete=*/true);
  EXPECT_EQ(done, 1);
  EXPECT_NEAR(o->transform().position().x, 3, 1e-5f);
}

TEST(TweenTest, DestroyedTargetEndsSilently) {
  World w;
  Object* o = w.CreateObject("Label");
  int done = 0;
  Tween::MoveX(o->transform(), 10, 0.2f).OnComplete([&] { ++done; });
  w.Step(2);
  w.Destroy(o);
  // Twice the tween's 0.2 s, so a tween that outlived its target would have completed by now.
  w.Step(20);
  EXPECT_EQ(done, 0);
  EXPECT_EQ(Tween::ActiveCount(), 0);
}

TEST(TweenTest, DelayedCallAndCallbacksThatStartTweens) {
  World w;
  std::vector<int> order;
  Tween::Delay(0.1f, [&] {
    order.push_back(1);
    // Started from inside a running callback, so the list of tweens grows while it is being
    // updated. The inner delay counts from here and fires five frames later.
    Tween::Delay(0.1f, [&] { order.push_back(2); });
  });
  w.Step(5);
  EXPECT_EQ(order, std::vector<int>{1});
  w.Step(5);
  EXPECT_EQ(order, (std::vector<int>{1, 2}));
}

}  // namespace
}  // namespace eng
