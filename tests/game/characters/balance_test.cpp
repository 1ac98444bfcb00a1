#include <gtest/gtest.h>

#include "game/characters/balance.hpp"

namespace game {
namespace {

struct StepCase {
  float r, resting, force, dt, expected;
};

TEST(BalanceStep, TurnsTheShorterWayAndClosesTheGainsFraction) {
  const StepCase cases[] = {
      {10, 0, 750, 0.02f, 0},        // default gain: reaches the resting angle in one step
      {350, 10, 750, 0.02f, 370},    // across 0: +20, not -340
      {0, -170, 750, 0.02f, -170},   // 190 the long way is -170 the short way
      {720, 0, 750, 0.02f, 720},     // whole turns count as at rest
      {0, 90, 25, 0.02f, 45},        // gain 0.5 closes half the gap
      {0, 180, 750, 0.02f, 180},     // exactly half a turn goes the positive way
      {30, 0, 0, 0.02f, 30},         // no gain, no turn
  };
  for (const auto& c : cases)
    EXPECT_NEAR(Balance::StepToward(c.r, c.resting, c.force, c.dt), c.expected, 1e-3f)
        << "r=" << c.r << " resting=" << c.resting << " force=" << c.force;
}

}  // namespace
}  // namespace game
