#pragma once
// The content folder: where templates and scenes live, the project tables
// (layers, build order), scene building and scene settings.
//
// The root comes from the environment variable RAGBOX_CONTENT_DIR, else from
// the build's RAGBOX_CONTENT_DIR definition; tests may point it elsewhere.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/reflect.hpp"

namespace eng {
class Object;
class World;
struct Template;
}

namespace eng::content {

const std::string& Root();
// Forgets cached templates and indexes, then reloads the project tables from `dir`.
void SetRoot(const std::string& dir);

// Reads layers.json into World::SetLayerNames and scenes/build.json into
// World::BuildOrder. Runs at start-up and on SetRoot; returns the errors found.
std::vector<std::string> LoadProjectTables();

// Files by unique name: templates/**/<Name>.json and scenes/**/<Name>.json.
// Empty when there is no such name.
std::string TemplateFile(const std::string& name);
std::string SceneFile(const std::string& name);
std::vector<std::string> TemplateNames();
std::vector<std::string> SceneNames();
// Problems of the indexes themselves (a name used by two files).
std::vector<std::string> IndexErrors();
// A path relative to the root, as messages name files.
std::string RelativeName(const std::string& absolutePath);

// Scene settings ("settings" of a scene file) are applied by handlers that
// modules register with eng::RegisterSceneSetting (engine/core/scene_settings.hpp),
// so the loader needs no module but the core.

// Gives the World its scene builder and reads the project tables (layers,
// build order). Part of RegisterTypes(); idempotent.
void Install();

struct SceneLoad {
  bool found = false;  // the file exists and is a scene document
  std::vector<std::string> errors;
};
// Builds scene `name` into `world` (without clearing it). World::LoadScene
// uses this through World::SceneBuilder, logging the errors.
SceneLoad BuildScene(World& world, const std::string& name);
// Builds scene `name` in a scratch world and returns its problems, each
// naming the file and the field; empty when the scene would load cleanly.
std::vector<std::string> CheckScene(const std::string& name);

// Checks every file under the root: templates and scenes are built into a
// scratch world without waking any component. Returns every error.
std::vector<std::string> ValidateAll();

// The validator's checks of one template: built into a scratch world
// without waking any component, then each component's word on where it
// stands. Empty when it would load cleanly. `inspect` sees the built copy
// (never woken) before the scratch world goes.
std::vector<std::string> CheckTemplate(const Template& t, const std::function<void(Object& root)>& inspect = {});

// A whole-scene rule of a game module (unique ids across a scene, say),
// run by ValidateAll and CheckScene over each built scene. `roots` are the
// scene's top objects; `file` is the scene's file for messages. Adding the
// same name twice keeps one.
using SceneCheck = std::function<void(const std::vector<Object*>& roots, const std::string& file,
                                      std::vector<std::string>& errors)>;
void AddSceneCheck(const std::string& name, SceneCheck check);

}  // namespace eng::content
