/*
 * Checks the angle and smoothing helpers of mathf on fixed rows and on runs of 0.02 s steps.
 * SmoothDamp keeps its velocity in the caller's variable, so a run must hand the same one to each
 * call.
 */
#include <gtest/gtest.h>

#include "engine/core/math.hpp"

namespace eng {
namespace {

TEST(MathTest, LerpAngleTakesTheShortWayRound) {
  struct Row {
    float a, b, t, want;
  };
  const Row rows[] = {
      {350, 10, 0.5f, 360},   // up through 0, not down through 180
      {10, 350, 0.5f, 0},
      {0, 160, 0.5f, 80},
      {-170, 170, 0.25f, -175},
      {90, -90, 1.0f, -90},   // exactly opposite: ends on the target
      {0, 90, 2.0f, 90},      // t is clamped
  };
  for (auto& r : rows) {
    SCOPED_TRACE(std::to_string(r.a) + " -> " + std::to_string(r.b));
    // The difference is taken as an angle, so 360 and 0 count as equal. The fourth row turns -20
    // degrees in all; a quarter of that is -5, hence -175.
    EXPECT_NEAR(mathf::DeltaAngle(mathf::LerpAngle(r.a, r.b, r.t), r.want), 0, 1e-3f);
  }
}

TEST(MathTest, SmoothDampArrivesWithoutOvershootAndRespectsMaxSpeed) {
  for (float target : {10.0f, -10.0f}) {
    float x = 0, v = 0;
    bool passed = false;
    for (int i = 0; i < 200; ++i) {
      x = mathf::SmoothDamp(x, target, v, 0.3f, 0.02f);
      passed = passed || (target > 0 ? x > target : x < target);
    }
    EXPECT_FALSE(passed);
    EXPECT_NEAR(x, target, 1e-3f);
  }
  float x = 0, v = 0;
  for (int i = 0; i < 10; ++i) x = mathf::SmoothDamp(x, 100, v, 0.1f, 0.02f, 5);
  EXPECT_LE(x, 5 * 0.2f + 1e-3f);  // 0.2 s at most 5 units a second
  float same = mathf::SmoothDamp(3, 9, v, 0.3f, 0);
  EXPECT_EQ(same, 3);
  float a = 350, av = 0;
  for (int i = 0; i < 200; ++i) a = mathf::SmoothDampAngle(a, 10, av, 0.2f, 0.02f);
  EXPECT_NEAR(mathf::DeltaAngle(a, 10), 0, 1e-2f);
  // The target 10 is reached as 370, 20 degrees up, not by falling 340.
  EXPECT_GT(a, 350);  // went up through 360
}

}  // namespace
}  // namespace eng
