#pragma once
// The browser's side of the desktop front end (platform/sdl): the page owns
// the frame loop, and the page's size is the window's.
#include <functional>

namespace platform::web {

// Hands the frame loop to the browser: `frame` runs at each animation frame
// (the display's rate; none while the tab is hidden) until it returns false.
// Never returns; the caller's locals stay alive for the frames to use.
[[noreturn]] void RunFrames(std::function<bool()> frame);

// The page's inner size in CSS pixels.
void PageSize(int& width, int& height);

// The frame split of the last frames, for the page (Module.ragboxFrame).
void PublishFrameStats(float fps, float logicMs, float physicsMs, float drawMs);

// The main camera's centre and half height (world units) and the canvas in
// device pixels, for the page (Module.ragboxView): what is under a finger.
void PublishView(float x, float y, float size, int width, int height);

}  // namespace platform::web
