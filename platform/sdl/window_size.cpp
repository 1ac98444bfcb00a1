#include "platform/sdl/window_size.hpp"

#include <SDL_syswm.h>
#include <dlfcn.h>

namespace platform {

bool RealWindowSize(SDL_Window* window, int& w, int& h) {
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
  // Looked up at run time in the library SDL already loaded: the game links
  // no X library of its own.
  static void* lib = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
  using GetAttributes = int (*)(Display*, Window, XWindowAttributes*);
  static auto get = lib ? reinterpret_cast<GetAttributes>(dlsym(lib, "XGetWindowAttributes")) : nullptr;
  if (!get) return false;
  XWindowAttributes a{};
  if (!get(info.info.x11.display, info.info.x11.window, &a)) return false;
  w = a.width;
  h = a.height;
  return true;
#else
  (void)window, (void)w, (void)h;
  return false;
#endif
}

}  // namespace platform
