#pragma once
// A JSON picture of the world for headless checks: every object (path,
// active state, layer, tag, transform, rigid body state when it has one,
// every declared setting of every component) and the log lines of the run.
#include <string>

#include "engine/core/reflect.hpp"

namespace eng {

class World;

Json DumpState(World& world);
bool WriteStateDump(World& world, const std::string& path, std::string* error = nullptr);

}  // namespace eng
