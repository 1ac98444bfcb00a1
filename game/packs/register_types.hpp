#pragma once
// The packs module: the Vuzididuz, witch and volcano climb levels' controllers.

namespace game::packs {
// Makes the module's component classes known by name to scenes and
// templates. Called once at start-up; calling it again does nothing new.
void RegisterTypes();
}  // namespace game::packs
