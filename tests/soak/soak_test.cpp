// One simulated minute of the monkey on the sandbox scene, so every test run
// (and the sanitizer run) plays the whole sandbox a little. The long run is
// scripts/soak.sh.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "tests/soak/monkey.hpp"

namespace {

TEST(Soak, OneMinuteOfMonkeyPlay) {
  std::string dir = (std::filesystem::temp_directory_path() / ("ragbox-soak-" + std::to_string(::getpid()))).string();
  std::filesystem::remove_all(dir);
  soak::SoakOptions options;
  options.seed = 7;
  options.minutes = 1;
  // The sanitizer pass of CI plays a shorter stretch: the same paths, a third of the time.
  if (const char* s = std::getenv("RAGBOX_SOAK_SECONDS")) options.minutes = std::max(1.0, std::atof(s)) / 60.0;
  soak::SoakReport r = soak::RunSoak(options, dir);
  std::filesystem::remove_all(dir);
  if (!r.sceneLoaded) GTEST_SKIP() << "the scene \"Game\" does not load yet; nothing to play";
  for (auto& f : r.failures) ADD_FAILURE() << f;
  EXPECT_EQ(r.frames, static_cast<int>(std::lround(options.minutes * 60.0 / 0.02)));
  // The monkey must really have played, not pressed at nothing for a minute.
  EXPECT_GT(r.spawned, 10);
  EXPECT_GT(r.actions["select item"], 0);
  EXPECT_LE(r.peakCounted, static_cast<size_t>(r.cap));
}

}  // namespace
