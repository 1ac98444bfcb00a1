#pragma once
// The entry functions the fuzz targets and the regression test share: each
// takes the raw bytes of one file and runs it through the same path the game
// reads that file on. A broken invariant (a save that does not load back, a
// dump that is not JSON) traps, so libFuzzer and the test both see it.
#include <string>
#include <string_view>
#include <vector>

namespace fuzz {

struct Outcome {
  bool accepted = false;            // the reader took the file as valid
  std::vector<std::string> errors;  // what it reported when it did not
};

// data.json read by the save store, every key read back as each value type,
// then saved and loaded again.
Outcome SaveStore(std::string_view bytes);
// prefs.json read by the engine preferences, dumped, saved and loaded again.
Outcome Prefs(std::string_view bytes);
// A template document parsed and instantiated into a world that then steps.
Outcome TemplateDoc(std::string_view bytes);
// A scene document built into a world that then steps.
Outcome SceneDoc(std::string_view bytes);
// A headless input script parsed and played into a world with a camera.
Outcome InputScriptDoc(std::string_view bytes);
// One template file of a mod in the data folder: the mod loaded as the game
// loads it, and each of its items spawned into the sandbox, which then steps.
Outcome ModDoc(std::string_view bytes);
// A sandbox save restored into the sandbox scene, which then steps; a
// restored save must capture back to a document that passes the check.
Outcome SandboxSaveDoc(std::string_view bytes);
// The remote configuration's values applied; every value the game takes
// from it stays within its bounds.
Outcome RemoteConfigDoc(std::string_view bytes);
// An SVG (or, from its signature, a PNG) drawn as a sprite by the software renderer.
Outcome ImageDoc(std::string_view bytes);
// Raw bytes read as numbers (sizes, scales, masses, positions, speeds) put
// into a physical template, spawned and stepped.
Outcome PhysicsNumbers(std::string_view bytes);

struct Target {
  const char* name;  // also the folder name under corpus/ and regressions/
  Outcome (*run)(std::string_view);
};
const std::vector<Target>& Targets();

}  // namespace fuzz
