#pragma once
// A seeded "monkey" that plays the sandbox scene "Game" headless the way a
// careless player would: picks items from the item bar, taps, drags and
// flings bodies, switches tools, freezes, erases, clears everything, zooms
// and pans. Everything goes through the engine's input feed and interface
// clicks, one 0.02 s frame at a time. Between actions it checks the world:
// every transform and velocity finite, the item cap kept; at the end the
// save file must still read.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace soak {

struct SoakOptions {
  uint64_t seed = 1;
  double minutes = 1;        // simulated
  int checkEveryFrames = 25; // how often the world is checked during the run
  bool verbose = false;      // a progress line every simulated minute on stderr
  // 0: the scene's own item cap, and now and then a clear-all. Above 0: the
  // cap is lifted to this many, the monkey fills the sandbox up to it first
  // and never clears it, so the whole run plays with a full sandbox.
  int items = 0;
};

struct SoakReport {
  bool sceneLoaded = false;
  int frames = 0;
  std::vector<std::string> failures;  // empty when the run was clean; the first ones only
  std::map<std::string, int> actions; // how often each kind of action ran
  size_t peakObjects = 0;             // live objects at the busiest check
  size_t peakCounted = 0;             // items counting toward the cap at the busiest check
  int cap = 0;                        // the scene's item cap
  int spawned = 0;                    // items the spawner created over the run
  // With SoakOptions::items: the fewest items counted at a check once the sandbox was full.
  size_t leastCountedWhenFull = 0;
  int fullAtFrame = -1;               // the frame the sandbox first held `items` items
  // Peak resident memory (MiB) of the first and the last third of the run, sampled at every check.
  double peakRssFirstMiB = 0, peakRssLastMiB = 0;
};

// Runs the monkey in a fresh world. `dataDir` becomes the user data folder
// (preferences and data.json), so a run never touches the player's own.
SoakReport RunSoak(const SoakOptions& options, const std::string& dataDir);

}  // namespace soak
