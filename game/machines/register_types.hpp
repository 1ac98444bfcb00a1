#pragma once
// The machines module: the catapult, the vehicles and the sling they share
// with the launch levels.

namespace game::machines {
// Makes the module's component classes (and those of the modules it stands
// on) known by name to scenes and templates.
void RegisterTypes();
}  // namespace game::machines
