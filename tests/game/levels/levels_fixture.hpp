#pragma once
// A headless world with the sandbox loaded and the progression manager
// alive, fresh preferences and advert facade, stepped 0.02 s at a time.
#include <gtest/gtest.h>

#include <string>

#include "app/runner/headless.hpp"
#include "app/runner/input_script.hpp"
#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "engine/services/device.hpp"
#include "engine/services/prefs.hpp"
#include "game/effects/sound.hpp"
#include "game/levels/progression.hpp"
#include "game/services/ad.hpp"

namespace game::testing {

class LevelsWorld : public ::testing::Test {
 protected:
  void SetUp() override { Start(); }
  void TearDown() override { eng::Device::Reset(); }

  // `prefs` runs after the preferences are cleared and before the sandbox loads.
  template <class F = void (*)()>
  void Start(F prefs = [] {}, const std::string& scene = "Game") {
    eng::Log::Clear();
    eng::PlayerPrefs::ResetForTests();
    eng::PlayerPrefs::DeleteAll();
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

  eng::World world;
};

}  // namespace game::testing
