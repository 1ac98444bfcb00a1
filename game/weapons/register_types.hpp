#pragma once
// The weapons module: guns, bullets, the laser, the chain saw and blades.

namespace game::weapons {
// Makes the module's component classes (and those of the modules it stands
// on) known by name to scenes and templates; calling it again does nothing new.
void RegisterTypes();
}  // namespace game::weapons
