/*
 * Keeps one map, shared by all worlds, from setting name to its apply and reset functions;
 * registering a name again replaces the earlier entry.
 */
#include "engine/core/scene_settings.hpp"

#include <map>

namespace eng {

namespace {
std::map<std::string, SceneSetting>& Registry() {
  // Built on first use, so registration does not depend on static initialisation order.
  static std::map<std::string, SceneSetting> r;
  return r;
}
}  // namespace

void RegisterSceneSetting(const std::string& name, SceneSetting setting) { Registry()[name] = std::move(setting); }

const SceneSetting* FindSceneSetting(const std::string& name) {
  auto it = Registry().find(name);
  return it == Registry().end() ? nullptr : &it->second;
}

void ResetSceneSettings(World& world) {
  for (auto& [name, s] : Registry())
    if (s.reset) s.reset(world);
}

}  // namespace eng
