#pragma once
// The menus module: the screens over the item bar, their router, the shop
// and the tickets on screen.

namespace game::menus {
// Makes the module's component classes (and those of the modules it stands
// on) known by name to scenes and templates. Called once at start-up by the
// executable, the tools and the test mains; calling it again does nothing new.
void RegisterTypes();
}  // namespace game::menus
