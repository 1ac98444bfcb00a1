#pragma once
// A headless world over a fresh user data folder, with the class-wide
// services of the economy and the advert facade back to their first use.
// Used by the economy and the services tests.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "app/runner/headless.hpp"
#include "engine/services/prefs.hpp"
#include "engine/services/service_options.hpp"
#include "engine/services/user_data.hpp"
#include "game/economy/star_storage.hpp"
#include "game/effects/sound.hpp"
#include "game/persistence/save_and_load.hpp"
#include "game/services/ad.hpp"
#include "game/services/ad_timer.hpp"
#include "tests/support/returning_player.hpp"

namespace game::testing {

class EconomyWorld : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir = std::filesystem::temp_directory_path() /
          ("ragbox-" + std::string(info->test_suite_name()) + "-" + info->name() + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    eng::Log::Clear();
    eng::ServiceOptions::Clear();
    eng::UserData::SetOverride(dir.string());
    eng::PlayerPrefs::ResetForTests();
    ReturningPlayer();
    SaveAndLoad::ResetForTests(dir.string());
    Ad::ResetForTests();
    StarStorage::ResetForTests();
    CreateSound::ResetGate();
    AdTimer::time = 0;
    world.MakeCurrent();
    eng::AppOptions options;
    options.headless = true;
    eng::SetupWorld(world, options);
    world.time.fixedDeltaTime = 0.02f;
  }
  void TearDown() override {
    Ad::ResetForTests();
    StarStorage::ResetForTests();
    SaveAndLoad::ResetForTests("");
    eng::PlayerPrefs::ResetForTests();
    eng::UserData::SetOverride("");
    eng::ServiceOptions::Clear();
    std::filesystem::remove_all(dir);
  }

  // Runs frames of one physics step each for `seconds` of real time.
  void Run(double seconds) {
    for (int n = static_cast<int>(seconds / 0.02 + 0.5); n > 0; --n) world.Frame(0.02f);
  }
  // Runs until `done` holds or `limit` real seconds passed; the real seconds it took.
  template <class F>
  double RunUntil(F done, double limit) {
    double t = 0;
    while (!done() && t < limit) {
      world.Frame(0.02f);
      t += 0.02;
    }
    return t;
  }
  std::string ReadFile(const std::string& name) const {
    std::ifstream in(dir / name);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  void WriteFile(const std::string& name, const std::string& text) const { std::ofstream(dir / name) << text; }

  std::filesystem::path dir;
  eng::World world;
};

}  // namespace game::testing
