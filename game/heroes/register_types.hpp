#pragma once
// The heroes module: level heroes, chasing enemies, bosses and the shooter.

namespace game::heroes {
// Makes the module's component classes (and those of the modules it stands
// on) known by name to scenes and templates. Called once at start-up by the
// executable, the tools and the test mains; calling it again does nothing new.
void RegisterTypes();
}  // namespace game::heroes
