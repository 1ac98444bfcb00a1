#pragma once
// Every game module, registered in one call.

namespace game {
// Makes every component class of the game and the engine known by name.
void RegisterTypes();
}  // namespace game
