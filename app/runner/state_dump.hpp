#pragma once
// A JSON picture of the world for headless checks: every object (path,
// active state, layer, tag, transform, rigid body state when it has one,
// every declared setting of every component), the preferences, sections
// added by game modules and the log lines of the run.
#include <functional>
#include <string>

#include "engine/core/reflect.hpp"

namespace eng {

class World;

Json DumpState(World& world);

// Game modules add their own part of the picture (the save file, balances)
// under a top-level key; sections are written in name order.
void RegisterDumpSection(const std::string& key, std::function<Json(World&)> section);
bool WriteStateDump(World& world, const std::string& path, std::string* error = nullptr);

}  // namespace eng
