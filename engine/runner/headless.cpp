/*
 * Steps a world through a set number of equal frames without a window, feeding scripted input
 * before each one, then writes the screenshot and the state dump if asked. SetupWorld also serves
 * the desktop path, and runs whatever RegisterWorldSetup has collected by then, so later
 * registrations are missed. The result is 2 when the input script or the scene cannot be loaded, 3
 * when a requested output is not written, and 0 otherwise.
 */
#include "engine/runner/headless.hpp"

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "engine/input/input.hpp"
#include "engine/runner/input_script.hpp"
#include "engine/runner/state_dump.hpp"
#include "engine/services/device.hpp"
#include "engine/services/prefs.hpp"
#include "engine/services/tween.hpp"
#include "engine/services/user_data.hpp"
#include "platform/backend.hpp"
#include "platform/null/null_backend.hpp"

#if defined(RAGBOX_HAVE_PHYSICS) && __has_include("engine/physics/physics_system.hpp")
#include "engine/physics/physics_system.hpp"
#define RAGBOX_INSTALL_PHYSICS 1
#endif

// The software screenshot lives in the SDL front end; a build without it
// still runs headless and says so when a screenshot is asked for.
namespace platform {
bool RenderScreenshot(eng::World& world, const std::string& pngPath, int width, int height) __attribute__((weak));
}

namespace eng {

namespace {
// Built on first use, so a registration made during another source file's static initialisation
// still finds a live map. Setups run in name order, not in the order they were registered.
std::map<std::string, std::function<void(World&)>>& Setups() {
  static std::map<std::string, std::function<void(World&)>> s;
  return s;
}
}  // namespace

void RegisterWorldSetup(const std::string& name, std::function<void(World&)> install) {
  Setups()[name] = std::move(install);
}

void SetupWorld(World& world, const AppOptions& options) {
  if (!options.dataDir.empty() && options.dataDir != UserData::Resolve()) {
    UserData::SetOverride(options.dataDir);
    PlayerPrefs::ResetForTests();  // preferences read so far came from the old folder
  }
  world.screen.width = options.width;
  world.screen.height = options.height;
  // Input first: every later system and behaviour reads this frame's snapshot.
  InputSystem::Install(world);
  TweenSystem::Install(world);
#ifdef RAGBOX_INSTALL_PHYSICS
  PhysicsSystem::Install(world);
#endif
  for (auto& [name, install] : Setups())
    if (install) install(world);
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
  // A frame count wins over seconds. With 0 frames the loop below is skipped and the outputs show
  // the scene as loaded.
  if (options.frames) frames = *options.frames;
  else if (options.seconds) frames = static_cast<int>(std::max(0LL, FramesForSeconds(*options.seconds)));

  world.time.fixedDeltaTime = kHeadlessFrameSeconds;
  // Seeded before the scene loads, so random numbers drawn during loading depend on the seed too.
  world.random.Seed(options.seed);
  Log::Info("headless: scene \"" + options.scene + "\", " + std::to_string(frames) + " frames, seed " +
            std::to_string(options.seed));
  if (!world.LoadSceneNow(options.scene)) return 2;

  ScriptPlayer player(std::move(script));
  for (int f = 0; f < frames; ++f) {
    // The time is multiplied out from the frame number instead of summed, so rounding errors do
    // not pile up over a long run.
    player.Feed(world, f, f * static_cast<double>(kHeadlessFrameSeconds));
    world.Frame(kHeadlessFrameSeconds);
  }

  int rc = 0;
  if (!options.screenshotPath.empty()) {
    if (!platform::RenderScreenshot) {
      Log::Warning("screenshot: this build has no renderer; " + options.screenshotPath + " not written");
      rc = 3;
    } else if (!platform::RenderScreenshot(world, options.screenshotPath, world.screen.width, world.screen.height)) {
      Log::Error("screenshot: cannot write " + options.screenshotPath);
      rc = 3;
    }
  }
  // Still attempted after a failed screenshot, so one missing output does not cost the other.
  if (!options.dumpPath.empty()) {
    std::string error;
    if (!WriteStateDump(world, options.dumpPath, &error)) {
      Log::Error("dump: " + error);
      rc = 3;
    }
  }
  return rc;
}

}  // namespace eng
