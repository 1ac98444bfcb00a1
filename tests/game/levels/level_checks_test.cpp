/*
 * Runs the content validator over copies of a generated level, each changed in one way, and looks
 * for the error that change should cause. The content is copied to a temporary folder and the
 * content root pointed there, so the real files stay untouched. Each row edits the parsed scene,
 * which is written back over the copy and then checked.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "engine/content/content.hpp"
#include "engine/core/json_map.hpp"
#include "game/levels/level_checks.hpp"

namespace game::testing {
namespace {

namespace fs = std::filesystem;

// The validator's level rules on broken copies of a generated level.
TEST(LevelChecks, EveryLevelFlowButtonAndSettingIsChecked) {
  const std::string original = eng::content::Root();
  const fs::path root = fs::temp_directory_path() / "ragbox-level-checks";
  // Leftovers from an interrupted run have to go, because the copy below fails on files that
  // already exist.
  fs::remove_all(root);
  fs::copy(original, root, fs::copy_options::recursive);
  const fs::path scene = root / "scenes" / "levels" / "Sample_Level_1.json";
  eng::Json clean;
  std::ifstream(scene) >> clean;

  // Returns a reference into the document, so a row's change lands in it. An unknown name throws,
  // so that a renamed object can't make a row pass unnoticed.
  auto object = [](eng::Json& doc, const std::string& name) -> eng::Json& {
    for (auto& o : doc["objects"])
      if (o["name"] == name) return o;
    throw std::runtime_error(name);
  };
  auto child = [](eng::Json& o, const std::string& name) -> eng::Json& {
    for (auto& c : o["children"])
      if (c["name"] == name) return c;
    throw std::runtime_error(name);
  };
  struct Row {
    const char* what;
    std::function<void(eng::Json&)> change;
    const char* error;  // null: clean
  };
  // Components are picked by position, so these rows depend on the order in which the level was
  // generated. Level 2 exists in the pack but belongs in another file, while 3 is out of range,
  // hence two different errors.
  const Row rows[] = {
      {"as generated", [](eng::Json&) {}, nullptr},
      {"no back button", [&](eng::Json& d) { child(object(d, "Canvas"), "BackButton")["components"][2]["onClick"] = eng::Json::array(); },
       "needs a back button that calls BackButtonClick"},
      {"next button bound to nothing",
       [&](eng::Json& d) { child(object(d, "Canvas"), "NextButton")["components"][2]["onClick"] = eng::Json::array(); },
       "completeLevelButton \"NextButton\" does not call NextLevelButtonClick"},
      {"restart button bound elsewhere",
       [&](eng::Json& d) { child(object(d, "Canvas"), "RestartButton")["components"][2]["onClick"][0]["method"] = "BackButtonClick"; },
       "restartButton \"RestartButton\" does not call RestartButtonClick"},
      {"another level's number", [&](eng::Json& d) { object(d, "Level")["components"][1]["level"] = 2; },
       "level 2 of \"Sample\" belongs in the scene Sample_Level_2.json"},
      {"a level the pack does not have", [&](eng::Json& d) { object(d, "Level")["components"][1]["level"] = 3; },
       "\"level\": 3 is outside 1..2"},
      {"an unknown pack", [&](eng::Json& d) { object(d, "Level")["components"][1]["pack"] = "Nope"; },
       "no level pack is called \"Nope\""},
      {"the wrong music", [&](eng::Json& d) { child(object(d, "Audio"), "Music")["components"][1]["currentTrackIndex"] = 4; },
       "plays track 1"},
  };
  eng::content::SetRoot(root.string());
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    // A fresh copy for each row, so that changes don't add up.
    eng::Json doc = clean;
    r.change(doc);
    std::ofstream(scene) << doc.dump(1);
    std::string all;
    // Joined into one text, so neither the number nor the order of errors matters to the search.
    for (auto& e : eng::content::CheckScene("Sample_Level_1")) all += e + "\n";
    if (!r.error) EXPECT_EQ(all, "");
    else EXPECT_NE(all.find(r.error), std::string::npos) << all;
  }
  // Put back before the folder is deleted, so the root never points at missing content.
  eng::content::SetRoot(original);
  fs::remove_all(root);
}

}  // namespace
}  // namespace game::testing
