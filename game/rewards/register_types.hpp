#pragma once
// The rewards module: the lucky button and its roulette, the random item
// unlock and the daily rewards.

namespace game::rewards {
// Makes the module's component classes (and those of the modules it stands
// on) known by name to scenes and templates. Called once at start-up by the
// executable, the tools and the test mains; calling it again does nothing new.
void RegisterTypes();
}  // namespace game::rewards
