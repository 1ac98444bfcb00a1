#pragma once
// The economy module: the stars balance and everything that shows it moving.

namespace game::economy {
// Makes the module's component classes (and those of the modules it stands
// on) known by name. Called once at start-up by the executable, the tools and
// the test mains; calling it again does nothing new.
void RegisterTypes();
}  // namespace game::economy
