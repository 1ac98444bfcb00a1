#pragma once
// The war module: characters that fight each other at a tap.

namespace game::war {
// Makes the module's component classes known by name; calling it again does nothing new.
void RegisterTypes();
}  // namespace game::war
