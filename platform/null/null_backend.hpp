#pragma once
// The backend of headless runs: no window, no audio, a fixed screen.
#include "platform/backend.hpp"

namespace eng {
class World;
}

namespace platform::null {

// Gives the world the screen of the options (default 1280x720, 96 dpi,
// focused) and marks the run as a desktop one.
void Configure(eng::World& world, const platform::LaunchOptions& options);

}  // namespace platform::null
