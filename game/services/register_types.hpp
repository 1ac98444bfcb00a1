#pragma once
// The services module: the advert facade over the simulated platform
// services, tickets, and the sandbox's interstitial pacing.

namespace game::services {
// Makes the module's component classes (and those of the modules it stands
// on) known by name, and answers the input scripts' advert signals. Called
// once at start-up by the executable, the tools and the test mains.
void RegisterTypes();
}  // namespace game::services
