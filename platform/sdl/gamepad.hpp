#pragma once
// Game controllers through SDL's game controller API: pads are opened as
// they are plugged in (and those already there at start), closed when they
// go, and their left stick, face buttons, start, back, shoulders and d-pad
// are fed to the input system under SDL's instance id.
#include <SDL.h>

#include "engine/input/input.hpp"

namespace platform::sdl {

// Opens every controller already connected; call once SDL's game controller
// subsystem is up.
void OpenGamepads(eng::InputSystem& in);
// Feeds a controller event; false for any other event.
bool FeedGamepadEvent(const SDL_Event& e, eng::InputSystem& in);
// Closes every controller this module opened.
void CloseGamepads();

}  // namespace platform::sdl
