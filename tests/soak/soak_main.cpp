// The long soak: ragbox_soak --minutes 30 --seed N [--items N] [--quiet]. Exits 0 when the
// run was clean, 1 with the failures listed, 2 on a bad command line, 77 when
// the scene "Game" cannot be loaded.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "game/register_types.hpp"
#include "tests/soak/monkey.hpp"

// Turns the command line into SoakOptions, plays one soak through RunSoak and prints its report on
// stdout, with errors on stderr. Options are read left to right, so a repeated one keeps its last
// value, and the range checks wait until all are read. The types are registered before the run
// starts.
int main(int argc, char** argv) {
  game::RegisterTypes();
  soak::SoakOptions options;
  options.minutes = 30;
  options.verbose = true;
  std::string dataDir;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    // Advances the loop's own i, so a value is not parsed as an option: for "--seed 7" at i = 1 it
    // returns argv[2] and the loop resumes at 3.
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "ragbox_soak: %s needs a value\n", a.c_str());
        std::exit(2);
      }
      return argv[++i];
    };
    if (a == "--minutes") options.minutes = std::atof(value().c_str());
    else if (a == "--seed") options.seed = std::strtoull(value().c_str(), nullptr, 10);
    else if (a == "--items") options.items = std::atoi(value().c_str());
    else if (a == "--data-dir") dataDir = value();
    else if (a == "--quiet") options.verbose = false;
    else {
      std::fprintf(stderr, "usage: ragbox_soak [--minutes M] [--seed N] [--items N] [--data-dir DIR] [--quiet]\n");
      return 2;
    }
  }
  if (options.items < 0) {
    std::fprintf(stderr, "ragbox_soak: --items must be 0 or more\n");
    return 2;
  }
  // The negated test also rejects NaN, which atof can return; text that is no number gives 0 and
  // stops here too.
  if (!(options.minutes > 0)) {
    std::fprintf(stderr, "ragbox_soak: --minutes must be above 0\n");
    return 2;
  }
  bool ownDir = dataDir.empty();
  // The process id keeps runs going at the same time apart.
  if (ownDir) dataDir = (std::filesystem::temp_directory_path() / ("ragbox-soak-" + std::to_string(::getpid()))).string();
  soak::SoakReport r = soak::RunSoak(options, dataDir);
  // Comes before the 77 return so that path cleans up too; a folder given with --data-dir is kept.
  if (ownDir) std::filesystem::remove_all(dataDir);
  if (!r.sceneLoaded) {
    std::fprintf(stderr, "ragbox_soak: the scene \"Game\" does not load\n");
    return 77;
  }
  std::printf("soak: seed %llu, %d frames (%.1f simulated minutes), %d items spawned, peak %zu objects, "
              "peak %zu/%d counted items\n",
              static_cast<unsigned long long>(options.seed), r.frames, r.frames * 0.02 / 60.0, r.spawned,
              r.peakObjects, r.peakCounted, r.cap);
  if (options.items > 0) {
    if (r.fullAtFrame < 0) std::printf("items: the sandbox never held %d items\n", options.items);
    else
      std::printf("items: %d reached after %.1f simulated minutes, then never fewer than %zu\n", options.items,
                  r.fullAtFrame * 0.02 / 60.0, r.leastCountedWhenFull);
  }
  // 200 MiB then 210 MiB prints +5.0%; a zero first figure prints 0 instead of dividing by it.
  std::printf("memory: peak resident %.1f MiB in the first third, %.1f MiB in the last third (%+.1f%%)\n",
              r.peakRssFirstMiB, r.peakRssLastMiB,
              r.peakRssFirstMiB > 0 ? (r.peakRssLastMiB / r.peakRssFirstMiB - 1) * 100 : 0.0);
  for (auto& [kind, n] : r.actions) std::printf("  %-12s %d\n", kind.c_str(), n);
  for (auto& f : r.failures) std::printf("FAIL: %s\n", f.c_str());
  std::printf(r.failures.empty() ? "soak: clean\n" : "soak: FAILED\n");
  // Memory growth or an unfilled sandbox does not change the exit code here; only the failure list
  // does.
  return r.failures.empty() ? 0 : 1;
}
