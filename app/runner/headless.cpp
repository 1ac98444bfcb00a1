#include "app/runner/headless.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>

#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "engine/input/input.hpp"
#include "app/runner/input_script.hpp"
#include "app/runner/state_dump.hpp"
#include "engine/services/device.hpp"
#include "engine/services/prefs.hpp"
#include "engine/services/service_options.hpp"
#include "engine/services/tween.hpp"
#include "engine/services/user_data.hpp"
#include "platform/backend.hpp"
#include "platform/null/null_backend.hpp"

#include "engine/physics/physics_system.hpp"

namespace eng {

void SetupWorld(World& world, const AppOptions& options) {
  if (!options.dataDir.empty() && options.dataDir != UserData::Resolve()) {
    UserData::SetOverride(options.dataDir);
    PlayerPrefs::ResetForTests();  // preferences read so far came from the old folder
  }
  for (auto& [name, mode] : options.services) ServiceOptions::Set(name, mode);
  if (options.itemCap) ServiceOptions::Set("item-cap", std::to_string(*options.itemCap));
  world.screen.width = options.width;
  world.screen.height = options.height;
  // Input first: every later system and behaviour reads this frame's snapshot.
  InputSystem::Install(world);
  TweenSystem::Install(world);
  PhysicsSystem::Install(world);
}

int RunHeadless(World& world, const AppOptions& options) {
  world.MakeCurrent();
  platform::null::Configure(world, options);
  SetupWorld(world, options);
  Device::SetHeadless(true);

  InputScript script;
  if (!options.inputScript.empty()) {
    std::string error;
    if (!InputScript::Load(options.inputScript, script, error)) {
      Log::Error("input script: " + error);
      return 2;
    }
  }

  int frames = 1;
  if (options.frames) frames = *options.frames;
  else if (options.seconds) frames = static_cast<int>(std::max(0LL, FramesForSeconds(*options.seconds)));

  world.time.fixedDeltaTime = kHeadlessFrameSeconds;
  world.random.Seed(options.seed);
  Log::Info("headless: scene \"" + options.scene + "\", " + std::to_string(frames) + " frames, seed " +
            std::to_string(options.seed));
  if (!world.LoadSceneNow(options.scene)) return 2;

  ScriptPlayer player(std::move(script));
  for (int f = 0; f < frames; ++f) {
    player.Feed(world, f, f * static_cast<double>(kHeadlessFrameSeconds));
    world.Frame(kHeadlessFrameSeconds);
  }

  int rc = 0;
  if (!options.screenshotPath.empty()) {
    if (!platform::RenderScreenshot(world, options.screenshotPath, world.screen.width, world.screen.height)) {
      Log::Error("screenshot: cannot write " + options.screenshotPath);
      rc = 3;
    }
  }
  if (!options.dumpPath.empty()) {
    std::string error;
    if (!WriteStateDump(world, options.dumpPath, &error)) {
      Log::Error("dump: " + error);
      rc = 3;
    }
  }
  return rc;
}

bool PrepareWindowedRun(AppOptions& options) {
  if (options.frames) options.frameLimit = *options.frames;
  else if (options.seconds) options.frameLimit = static_cast<int>(std::lround(*options.seconds / kHeadlessFrameSeconds));
  if (options.inputScript.empty()) return true;
  InputScript script;
  std::string error;
  if (!InputScript::Load(options.inputScript, script, error)) {
    Log::Error("input script: " + error);
    return false;
  }
  auto player = std::make_shared<ScriptPlayer>(std::move(script));
  options.script = [player](World& world, int frame) {
    player->Feed(world, frame, frame * static_cast<double>(kHeadlessFrameSeconds));
  };
  options.scriptFrameSeconds = kHeadlessFrameSeconds;
  return true;
}

}  // namespace eng
