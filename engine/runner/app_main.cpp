/*
 * Turns the command line into one run of the game and its exit code. Help returns 0 and a bad
 * option returns 1 before any world exists; after that the headless runner or the desktop front
 * end supplies the code.
 */
#include "engine/runner/app_main.hpp"

#include <cstdio>

#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "engine/runner/cli.hpp"
#include "engine/runner/headless.hpp"
#include "engine/services/prefs.hpp"
#include "platform/backend.hpp"

// The desktop front end is optional at link time: without it the game runs headless.
namespace platform {
int RunDesktop(eng::World& world, const eng::AppOptions& options) __attribute__((weak));
}

namespace eng {

int RagboxMain(int argc, const char* const* argv) {
  ParsedCommandLine cl = ParseCommandLine(argc, argv);
  if (cl.help) {
    std::fputs(HelpText().c_str(), stdout);
    return 0;
  }
  if (!cl.ok) {
    std::fprintf(stderr, "ragbox: %s\n", cl.error.c_str());
    return 1;
  }
  AppOptions options = cl.options;
  Log::SetSink([](const LogLine& line) {
    if (line.level == LogLevel::Debug) return;
    std::fprintf(stderr, "[%s] %s\n", LogLevelName(line.level), line.text.c_str());
  });

  int rc = 0;
  {
    World world;
    if (!options.headless && !platform::RunDesktop) {
      Log::Info("this build has no desktop front end; running headless");
      options.headless = true;
    }
    if (options.headless) {
      rc = RunHeadless(world, options);
    } else {
      // RunHeadless calls SetupWorld itself, so only this branch does it here; calling it for both
      // would run each registered setup twice.
      SetupWorld(world, options);
      rc = platform::RunDesktop(world, options);
    }
    PlayerPrefs::Save();
  }
  // Dropped after the world's scope ends, so lines logged while it is destroyed still reach
  // stderr.
  Log::SetSink({});
  return rc;
}

}  // namespace eng
