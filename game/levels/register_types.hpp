#pragma once
// The level-packs module: progression, the level flow, the pack cards and
// the events menu.

namespace game::levels {
// Makes the module's component classes (and those of the modules it stands
// on) known by name. Called once at start-up; calling it again does nothing new.
void RegisterTypes();
}  // namespace game::levels
