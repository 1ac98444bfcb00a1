/*
 * Redirects preferences, saves and stars to a folder made for the running test, builds the sandbox
 * scene on top, then finds the controls the tests act on. Click and Ctrl send input and step the
 * world, so its effect is in place for the next check. Tear-down resets the process-wide device,
 * mixer, display and preference state, which would otherwise carry over into the next test.
 */
#pragma once
// The sandbox scene with its time controls, undo history and pause menu, in
// a data folder of its own so the settings a test stores stay in the test.
#include <filesystem>
#include <string>

#include "engine/audio/audio.hpp"
#include "engine/services/device.hpp"
#include "engine/services/display.hpp"
#include "engine/services/prefs.hpp"
#include "app/runner/input_script.hpp"
#include "engine/services/user_data.hpp"
#include "game/economy/star_storage.hpp"
#include "game/persistence/save_and_load.hpp"
#include "game/ui/pause_menu.hpp"
#include "game/ui/time_controls.hpp"
#include "game/ui/undo_history.hpp"
#include "tests/game/sandbox/sandbox_fixture.hpp"

namespace game::testing {

// Process id and test name keep parallel runs apart; leftovers of an earlier run are removed
// first. Needs a running test, as the name comes from it.
inline std::string FreshDataDir() {
  auto dir = std::filesystem::temp_directory_path() /
             ("ragbox_ui_" + std::to_string(::getpid()) + "_" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name());
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir.string();
}

class UiScene : public SandboxScene {
 protected:
  void SetUp() override {
    dataDir = FreshDataDir();
    // Has to precede the base SetUp, because the scene applies stored settings as it starts.
    eng::UserData::SetOverride(dataDir);
    eng::PlayerPrefs::ResetForTests();
    SaveAndLoad::ResetForTests(dataDir);
    StarStorage::ResetForTests();
    SandboxScene::SetUp();
    time = world.FindFirst<TimeControls>();
    undo = world.FindFirst<UndoHistory>();
    menu = world.FindFirst<PauseMenu>();
    ASSERT_NE(time, nullptr);
    ASSERT_NE(undo, nullptr);
    ASSERT_NE(menu, nullptr);
  }
  void TearDown() override {
    eng::Device::Reset();
    eng::AudioMixer::Main().Reset();
    eng::DisplaySettings::Main().Reset();
    eng::PlayerPrefs::ResetForTests();
    std::filesystem::remove_all(dataDir);
  }
  void Click(const std::string& path) {
    ASSERT_TRUE(eng::DispatchClick(world, path)) << path;
    world.Step();
  }
  void Ctrl(eng::KeyCode k, bool shift = false) {
    // Modifiers are held around the key press and released in reverse order.
    input->KeyDown(eng::KeyCode::LeftControl);
    if (shift) input->KeyDown(eng::KeyCode::LeftShift);
    Key(k);
    if (shift) input->KeyUp(eng::KeyCode::LeftShift);
    input->KeyUp(eng::KeyCode::LeftControl);
    world.Step();
  }

  std::string dataDir;
  TimeControls* time = nullptr;
  UndoHistory* undo = nullptr;
  PauseMenu* menu = nullptr;
};

}  // namespace game::testing
