#pragma once
// The random-events module: world events bought with a rewarded advert.

namespace game::events {
// Makes the module's component classes (and those of the modules it stands
// on) known by name. Called once at start-up; calling it again does nothing new.
void RegisterTypes();
}  // namespace game::events
