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

struct Target {
  const char* name;  // also the folder name under corpus/ and regressions/
  Outcome (*run)(std::string_view);
};
const std::vector<Target>& Targets();

}  // namespace fuzz
