#pragma once
// The interface module: time control, undo and redo, the pause menu.

namespace game::ui {
// Makes the module's component classes (and those of the modules it stands
// on) known by name to scenes and templates. Called once at start-up by the
// executable, the tools and the test mains; calling it again does nothing new.
void RegisterTypes();
}  // namespace game::ui
