#pragma once
// World-wide values a scene file sets under "settings" (step length, time
// scale, gravity...). Each module registers the settings it owns from its
// RegisterTypes(): how a value is read, and the value a scene that does not
// name it gets, so no scene inherits what the previous one changed.
#include <functional>
#include <string>

#include "engine/core/reflect.hpp"

namespace eng {

class World;

struct SceneSetting {
  // Applies a scene's value; reports a bad one through ctx.Error.
  std::function<void(World& world, const Json& value, LoadContext& ctx)> apply;
  // Puts the default back (before a scene's own values are applied).
  std::function<void(World& world)> reset;
};

void RegisterSceneSetting(const std::string& name, SceneSetting setting);
const SceneSetting* FindSceneSetting(const std::string& name);
// Every registered setting back to its default.
void ResetSceneSettings(World& world);

}  // namespace eng
