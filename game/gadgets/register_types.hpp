#pragma once
// The gadgets module: machines, hazards and small physics pieces.

namespace game::gadgets {
// Makes the module's component classes (and those of the modules it stands
// on) known by name to scenes and templates. Calling it again does nothing new.
void RegisterTypes();
}  // namespace game::gadgets
