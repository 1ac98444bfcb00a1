#pragma once
// A headless world with the sandbox loaded and the progression manager
// alive, fresh preferences and advert facade, stepped 0.02 s at a time.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/runner/headless.hpp"
#include "app/runner/input_script.hpp"
#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "engine/services/device.hpp"
#include "engine/services/prefs.hpp"
#include "engine/services/service_options.hpp"
#include "engine/services/user_data.hpp"
#include "game/effects/sound.hpp"
#include "game/levels/progression.hpp"
#include "game/services/ad.hpp"

namespace game::testing {

class LevelsWorld : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = std::filesystem::temp_directory_path() /
          ("ragbox-levels-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    eng::ServiceOptions::Clear();
    eng::UserData::SetOverride(dir.string());
    Start();
  }
  void TearDown() override {
    eng::Device::Reset();
    Ad::ResetForTests();
    eng::PlayerPrefs::ResetForTests();
    eng::UserData::SetOverride("");
    eng::ServiceOptions::Clear();
    std::filesystem::remove_all(dir);
  }
  void WriteFile(const std::string& name, const std::string& text) const { std::ofstream(dir / name) << text; }

  // `prefs` runs after the preferences are cleared (unless `keepPrefs`: a
  // relaunch reads what the last run wrote) and before the scene loads.
  template <class F = void (*)()>
  void Start(F prefs = [] {}, const std::string& scene = "Game", bool keepPrefs = false) {
    eng::Log::Clear();
    eng::PlayerPrefs::ResetForTests();
    if (!keepPrefs) eng::PlayerPrefs::DeleteAll();
    Ad::ResetForTests();
    prefs();
    world.MakeCurrent();
    // A fresh launch: nothing kept from an earlier start of this world.
    for (eng::Object* root : world.RootObjects())
      if (root->keptAcrossLoads()) world.DestroyImmediate(root);
    eng::AppOptions options;
    options.headless = true;
    eng::SetupWorld(world, options);
    world.time.fixedDeltaTime = 0.02f;
    ASSERT_TRUE(world.LoadSceneNow(scene));
    world.Step(2);
  }

  EventsManager* manager() { return EventsManager::instance; }
  MusicManager* music() { return world.FindFirst<MusicManager>(); }
  void Click(const std::string& path) {
    ASSERT_TRUE(eng::DispatchClick(world, path)) << path;
    world.Step();
  }
  // Steps until the scene is `name` (at most `frames` frames).
  bool WaitForScene(const std::string& name, int frames = 200) {
    for (int i = 0; i < frames && world.sceneName() != name; ++i) world.Step();
    world.Step();
    return world.sceneName() == name;
  }

  std::filesystem::path dir;
  eng::World world;
};

}  // namespace game::testing
