#pragma once
// The size the window server really gave a window.
#include <SDL.h>

namespace platform {

// SDL reports the size it asked for, which under X11 without a window
// manager is not what the window got when it asked for full screen. False
// when the real size cannot be told (another video driver).
bool RealWindowSize(SDL_Window* window, int& w, int& h);

}  // namespace platform
