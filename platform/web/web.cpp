#include "platform/web/web.hpp"

#include <emscripten.h>

#include <cstdlib>

EM_JS(int, ragbox_page_width, (), { return window.innerWidth | 0; });
EM_JS(int, ragbox_page_height, (), { return window.innerHeight | 0; });
EM_JS(void, ragbox_frame_stats, (float fps, float logic, float physics, float draw), {
  Module.ragboxFrame = {fps: fps, logicMs: logic, physicsMs: physics, drawMs: draw, frameMs: logic + physics + draw};
});

EM_JS(void, ragbox_view, (float x, float y, float size, int width, int height), {
  Module.ragboxView = {x: x, y: y, size: size, width: width, height: height};
});

namespace platform::web {

namespace {
void Trampoline(void* user) {
  auto* frame = static_cast<std::function<bool()>*>(user);
  if (!(*frame)()) emscripten_cancel_main_loop();
}
}  // namespace

void RunFrames(std::function<bool()> frame) {
  // Kept for the page's lifetime: the browser calls it from now on.
  auto* kept = new std::function<bool()>(std::move(frame));
  // 0 frames per second: requestAnimationFrame. The simulated infinite loop
  // leaves this call stack in place instead of unwinding it.
  emscripten_set_main_loop_arg(&Trampoline, kept, 0, 1);
  std::abort();  // not reached
}

void PageSize(int& width, int& height) {
  width = ragbox_page_width();
  height = ragbox_page_height();
}

void PublishFrameStats(float fps, float logicMs, float physicsMs, float drawMs) {
  ragbox_frame_stats(fps, logicMs, physicsMs, drawMs);
}

void PublishView(float x, float y, float size, int width, int height) { ragbox_view(x, y, size, width, height); }

}  // namespace platform::web
