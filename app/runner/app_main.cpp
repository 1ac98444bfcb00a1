/*
 * Turns a command line into one run and its exit code: help and bad arguments end it before any
 * world exists, then either the headless runner or the desktop front end drives a single World.
 * The log sink is cleared only after that world is destroyed, so its teardown can still log.
 */
#include "app/runner/app_main.hpp"

#include <cstdio>

#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "app/runner/cli.hpp"
#include "app/runner/headless.hpp"
#include "app/runner/state_dump.hpp"
#include "engine/services/prefs.hpp"
#include "platform/backend.hpp"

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
    if (options.headless) {
      rc = RunHeadless(world, options);
    } else {
      if (PrepareWindowedRun(options)) {
        // Comes after PrepareWindowedRun, which may replace the data folder, services and screen
        // size applied here.
        SetupWorld(world, options);
        rc = platform::RunDesktop(world, options);
        FinishWindowedRun();
        // The state the window closed on, to set beside a headless replay's.
        if (std::string error; rc == 0 && !options.dumpPath.empty() && !WriteStateDump(world, options.dumpPath, &error)) {
          Log::Error("dump: " + error);
          rc = 3;
        }
      } else {
        rc = 2;
      }
    }
    // Reached after failed runs too, while the world still exists.
    PlayerPrefs::Save();
  }
  Log::SetSink({});
  return rc;
}

}  // namespace eng
