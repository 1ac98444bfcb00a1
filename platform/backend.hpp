#pragma once
// What the executable needs from a front end. The SDL2 desktop front end and
// the software screenshot path live in platform/sdl; headless runs use the
// null backend in platform/null.
#include <string>

#include "engine/runner/options.hpp"

namespace eng {
class World;
}

namespace platform {

// Opens the window and runs the game until the player quits; returns the exit code.
int RunDesktop(eng::World& world, const eng::AppOptions& options);

// Draws the world's current frame with the software renderer into a PNG file.
bool RenderScreenshot(eng::World& world, const std::string& pngPath, int width, int height);

}  // namespace platform
