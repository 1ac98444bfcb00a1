/*
 * Copies the requested size into the world's screen and sets fixed dpi, focus and platform values,
 * opening nothing.
 */
#include "platform/null/null_backend.hpp"

#include "engine/core/world.hpp"

namespace platform::null {

void Configure(eng::World& world, const platform::LaunchOptions& options) {
  world.screen.width = options.width;
  world.screen.height = options.height;
  world.screen.dpi = 96;
  world.screen.focused = true;
  world.isMobilePlatform = false;
}

}  // namespace platform::null
