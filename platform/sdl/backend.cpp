// The desktop front end: window, main loop, input, sound device, debug
// overlay and screenshots; and the window-less screenshot path.
#include "platform/backend.hpp"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <sstream>
#include <vector>

#include "engine/audio/audio.hpp"
#include "engine/audio/mixer.hpp"
#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "engine/input/input.hpp"
#include "engine/services/display.hpp"
#include "engine/physics/physics_system.hpp"

#include <box2d/box2d.h>
#include "engine/render/interpolation.hpp"
#include "engine/core/bounded_read.hpp"
#include "engine/services/atomic_file.hpp"
#include "engine/services/prefs.hpp"
#include "engine/services/recording.hpp"
#include "engine/services/user_data.hpp"
#include "platform/sdl/gamepad.hpp"
#include "platform/sdl/painter.hpp"
#include "platform/sdl/window_size.hpp"

#ifdef __EMSCRIPTEN__
#include "platform/web/web.hpp"
#endif

namespace platform {

using eng::KeyCode;
using eng::Log;

namespace {

KeyCode MapKey(SDL_Keycode k) {
  if (k >= SDLK_a && k <= SDLK_z) return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (k - SDLK_a));
  if (k >= SDLK_0 && k <= SDLK_9) return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (k - SDLK_0));
  if (k >= SDLK_F1 && k <= SDLK_F12) return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (k - SDLK_F1));
  if (k >= SDLK_KP_1 && k <= SDLK_KP_9) return static_cast<KeyCode>(static_cast<int>(KeyCode::Keypad1) + (k - SDLK_KP_1));
  switch (k) {
    case SDLK_KP_0: return KeyCode::Keypad0;
    case SDLK_KP_PLUS: return KeyCode::KeypadPlus;
    case SDLK_KP_MINUS: return KeyCode::KeypadMinus;
    case SDLK_KP_MULTIPLY: return KeyCode::KeypadMultiply;
    case SDLK_KP_DIVIDE: return KeyCode::KeypadDivide;
    case SDLK_KP_ENTER: return KeyCode::KeypadEnter;
    case SDLK_KP_PERIOD: return KeyCode::KeypadPeriod;
    case SDLK_EQUALS: return KeyCode::Equals;
    case SDLK_MINUS: return KeyCode::Minus;
    case SDLK_PLUS: return KeyCode::Plus;
    case SDLK_COMMA: return KeyCode::Comma;
    case SDLK_PERIOD: return KeyCode::Period;
    case SDLK_SLASH: return KeyCode::Slash;
    case SDLK_BACKSLASH: return KeyCode::Backslash;
    case SDLK_SEMICOLON: return KeyCode::Semicolon;
    case SDLK_QUOTE: return KeyCode::Quote;
    case SDLK_BACKQUOTE: return KeyCode::BackQuote;
    case SDLK_LEFTBRACKET: return KeyCode::LeftBracket;
    case SDLK_RIGHTBRACKET: return KeyCode::RightBracket;
    case SDLK_UP: return KeyCode::UpArrow;
    case SDLK_DOWN: return KeyCode::DownArrow;
    case SDLK_LEFT: return KeyCode::LeftArrow;
    case SDLK_RIGHT: return KeyCode::RightArrow;
    case SDLK_SPACE: return KeyCode::Space;
    case SDLK_ESCAPE: return KeyCode::Escape;
    case SDLK_AC_BACK: return KeyCode::Escape;  // the phone's back button
    case SDLK_RETURN: return KeyCode::Return;
    case SDLK_BACKSPACE: return KeyCode::Backspace;
    case SDLK_TAB: return KeyCode::Tab;
    case SDLK_DELETE: return KeyCode::Delete;
    case SDLK_INSERT: return KeyCode::Insert;
    case SDLK_HOME: return KeyCode::Home;
    case SDLK_END: return KeyCode::End;
    case SDLK_PAGEUP: return KeyCode::PageUp;
    case SDLK_PAGEDOWN: return KeyCode::PageDown;
    case SDLK_LSHIFT: return KeyCode::LeftShift;
    case SDLK_RSHIFT: return KeyCode::RightShift;
    case SDLK_LCTRL: return KeyCode::LeftControl;
    case SDLK_RCTRL: return KeyCode::RightControl;
    case SDLK_LALT: return KeyCode::LeftAlt;
    case SDLK_RALT: return KeyCode::RightAlt;
    default: return KeyCode::None;
  }
}

int MouseButton(Uint8 b) {
  if (b == SDL_BUTTON_LEFT) return 0;
  if (b == SDL_BUTTON_RIGHT) return 1;
  if (b == SDL_BUTTON_MIDDLE) return 2;
  return -1;
}

// The window's size between runs, in a small file of its own in the user data folder.
struct WindowMemory {
  static std::string Path() { return eng::UserData::PathFor("window.json"); }
  static bool Load(int& w, int& h) {
    eng::Json j;
    std::string error;
    eng::ReadLimits limits;
    limits.maxBytes = 4096;
    eng::ReadResult r = eng::ReadJsonFileBounded(Path(), j, error, limits);
    if (r == eng::ReadResult::Missing) return false;
    if (r == eng::ReadResult::Failed) {
      Log::Warning("window size not restored: " + error);
      return false;
    }
    const eng::Json* jw = j.is_object() && j.contains("width") ? &j["width"] : nullptr;
    const eng::Json* jh = j.is_object() && j.contains("height") ? &j["height"] : nullptr;
    auto side = [](const eng::Json* v, int lo) {
      return v && v->is_number_integer() && v->get<long long>() >= lo && v->get<long long>() <= kMaxScreenSide;
    };
    if (!side(jw, 320) || !side(jh, 240)) {
      Log::Warning("window size not restored: " + Path() + ": expected {\"width\": 320 to " +
                   std::to_string(kMaxScreenSide) + ", \"height\": 240 to " + std::to_string(kMaxScreenSide) +
                   "}");
      return false;
    }
    w = jw->get<int>();
    h = jh->get<int>();
    return true;
  }
  static void Save(int w, int h) {
    std::string error;
    if (!eng::WriteFileAtomically(Path(), "{\"width\": " + std::to_string(w) + ", \"height\": " + std::to_string(h) + "}\n", error))
      Log::Warning("window size not saved: " + error);
  }
};

// The sound device pulls mixed samples from the world's mixer.
struct SoundDevice {
  SDL_AudioDeviceID id = 0;
  eng::Mixer* mixer = nullptr;
  static void Callback(void* user, Uint8* stream, int len) {
    auto* self = static_cast<SoundDevice*>(user);
    int frames = len / static_cast<int>(2 * sizeof(float));
    self->mixer->Render(reinterpret_cast<float*>(stream), frames);
  }
  void Open(eng::Mixer& m) {
    mixer = &m;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      Log::Warning(std::string("no sound: ") + SDL_GetError());
      return;
    }
    SDL_AudioSpec want{}, have{};
    want.freq = 44100;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = &SoundDevice::Callback;
    want.userdata = this;
    id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (!id) {
      Log::Warning(std::string("no sound device, playing silently: ") + SDL_GetError());
      return;
    }
    m.SetSampleRate(have.freq);
    m.SetOutputOpen(true);
    SDL_PauseAudioDevice(id, 0);
  }
  ~SoundDevice() {
    if (id) SDL_CloseAudioDevice(id);
  }
};

double Seconds() {
  return static_cast<double>(SDL_GetPerformanceCounter()) / static_cast<double>(SDL_GetPerformanceFrequency());
}

// Brackets the physics system's step so the overlay can tell physics from the rest of the logic.
struct PhysicsClock {
  double began = 0, spent = 0;
  struct Start : eng::System {
    PhysicsClock* c;
    explicit Start(PhysicsClock* clock) : c(clock) {}
    void FixedStep(eng::World&, float) override { c->began = Seconds(); }
  } start{this};
  struct Stop : eng::System {
    PhysicsClock* c;
    explicit Stop(PhysicsClock* clock) : c(clock) {}
    void FixedStep(eng::World&, float) override { c->spent += Seconds() - c->began; }
  } stop{this};
  void Install(eng::World& w) {
    auto* physics = eng::PhysicsSystem::Find(w);
    if (!physics) return;
    w.RemoveSystem(physics);
    w.AddSystem(&start);
    w.AddSystem(physics);
    w.AddSystem(&stop);
  }
  void Remove(eng::World& w) {
    w.RemoveSystem(&start);
    w.RemoveSystem(&stop);
  }
};

std::string NextScreenshotPath() {
  for (int i = 1; i < 100000; ++i) {
    char name[64];
    std::snprintf(name, sizeof name, "screenshot-%04d.png", i);
    std::string p = eng::UserData::PathFor(name);
    std::error_code ec;
    if (!std::filesystem::exists(p, ec)) return p;  // asked, not opened: a pipe there would block
  }
  return eng::UserData::PathFor("screenshot.png");
}

bool SaveRendererPng(SDL_Renderer* r, int w, int h, const std::string& path, std::string& error) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
  if (!s) {
    error = std::string("no memory for the pixels: ") + SDL_GetError();
    return false;
  }
  bool ok = SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_RGBA32, s->pixels, s->pitch) == 0;
  if (!ok) error = std::string("cannot read the frame back: ") + SDL_GetError();
  else if (!(ok = IMG_SavePNG(s, path.c_str()) == 0)) error = IMG_GetError();
  SDL_FreeSurface(s);
  return ok;
}

// An OpenGL renderer whose driver draws on the CPU (Mesa's llvmpipe and the
// like). A renderer the player named in SDL_RENDER_DRIVER is kept as it is.
bool SoftwareOpenGL(SDL_Renderer* r) {
#ifdef __EMSCRIPTEN__
  (void)r;
  return false;
#else
  if (SDL_GetHint(SDL_HINT_RENDER_DRIVER)) return false;
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(r, &info) != 0 || !info.name || std::strncmp(info.name, "opengl", 6) != 0) return false;
  using GetString = const unsigned char* (*)(unsigned);
  auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  const unsigned char* name = getString ? getString(0x1F01 /* GL_RENDERER */) : nullptr;
  if (!name) return false;
  const std::string driver(reinterpret_cast<const char*>(name));
  for (const char* cpu : {"llvmpipe", "softpipe", "Software Rasterizer"})
    if (driver.find(cpu) != std::string::npos) return true;
  return false;
#endif
}

}  // namespace

bool RenderScreenshot(eng::World& world, const std::string& pngPath, int width, int height, bool withInterface) {
  if (width <= 0 || height <= 0 || width > kMaxScreenSide || height > kMaxScreenSide) {
    Log::Error("screenshot: " + std::to_string(width) + "x" + std::to_string(height) + " is not a size from 1x1 to " +
               std::to_string(kMaxScreenSide) + "x" + std::to_string(kMaxScreenSide));
    return false;
  }
  // No window: a software renderer drawing into a plain surface works on any
  // machine, including SDL_VIDEODRIVER=dummy.
  SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
  if (!target) {
    Log::Error(std::string("screenshot: ") + SDL_GetError());
    return false;
  }
  SDL_Renderer* r = SDL_CreateSoftwareRenderer(target);
  if (!r) {
    Log::Error(std::string("screenshot: ") + SDL_GetError());
    SDL_FreeSurface(target);
    return false;
  }
  bool ok;
  {
    Painter painter(r);
    painter.SetInterface(withInterface);
    painter.DrawFrame(world, width, height);
    SDL_RenderPresent(r);
    ok = IMG_SavePNG(target, pngPath.c_str()) == 0;
    if (!ok) Log::Error("screenshot: cannot write " + pngPath + ": " + IMG_GetError());
  }
  SDL_DestroyRenderer(r);
  SDL_FreeSurface(target);
  return ok;
}

int RunDesktop(eng::World& world, const platform::LaunchOptions& options) {
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
    Log::Error(std::string("cannot start SDL video: ") + SDL_GetError());
    return 1;
  }
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");  // touches arrive as touches; input makes the mouse from them
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  TTF_Init();

  int w = options.width, h = options.height;
#ifdef __EMSCRIPTEN__
  // The game fills the page; the canvas follows the page's size from here on.
  if (!options.sizeGiven) web::PageSize(w, h);
#else
  if (!options.sizeGiven) WindowMemory::Load(w, h);
#endif
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  bool fullscreen = options.fullscreen && !options.windowed;
  eng::DisplaySettings& display = eng::DisplaySettings::Main();
  display.fullscreenFromCommandLine = options.fullscreen || options.windowed;
  display.fullscreen = fullscreen;
  display.quitRequested = false;
  if (fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  SDL_Window* window = SDL_CreateWindow("Ragbox", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
  if (!window) {
    Log::Error(std::string("cannot open a window: ") + SDL_GetError());
    SDL_Quit();
    return 1;
  }
  SDL_SetWindowMinimumSize(window, 320, 240);
  // The software renderer hands its pixels to the window directly (shared
  // memory on X11); by default SDL would upload them through OpenGL even
  // where OpenGL itself is drawn by the CPU, which doubles the cost of
  // every frame. An environment setting still wins.
  SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
  SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  if (renderer && SoftwareOpenGL(renderer)) {
    // OpenGL drawn by the CPU (a machine without a graphics driver, a
    // virtual display): our own software path draws the same scene in
    // well under half the time.
    Log::Info("OpenGL is drawn in software here; using the software renderer");
    SDL_DestroyRenderer(renderer);
    renderer = nullptr;
  }
  if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  if (!renderer) {
    Log::Error(std::string("cannot create a renderer: ") + SDL_GetError());
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 1;
  }
  SDL_RendererInfo info{};
  SDL_GetRendererInfo(renderer, &info);
  Log::Info(std::string("renderer: ") + info.name);

  world.MakeCurrent();
  auto& input = eng::InputSystem::Install(world);
  PhysicsClock physicsClock;
  physicsClock.Install(world);
  eng::RenderInterpolation::Ensure(world);  // after physics, so it keeps the poses physics wrote
  world.random.Seed(options.seed);
  world.screen.width = w;
  world.screen.height = h;
  if (!world.LoadSceneNow(options.scene)) {
    Log::Error("cannot load the scene \"" + options.scene + "\"");
    physicsClock.Remove(world);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    TTF_Quit();
    SDL_Quit();
    return 2;
  }
  Log::Info("scene \"" + options.scene + "\" loaded");
  // A pad plugged in later arrives as an added event; one that fails to start costs only the pad.
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0) sdl::OpenGamepads(input);
  else Log::Warning(std::string("gamepads unavailable: ") + SDL_GetError());
  SoundDevice sound;
  sound.Open(eng::AudioSystem::Ensure(world).mixer());

  int pw = 0, ph = 0;
  {
    Painter painter(renderer);
    painter.SetInterpolation(true);
    bool running = true, overlay = false, minimised = false;
    // False from a full-screen switch until the window has kept one size for a moment.
    bool windowSizeSettled = true;
    double settleAt = 0;
    // A short note on the screen, such as after a screenshot.
    std::string toast;
    double toastUntil = 0;
    double last = Seconds();
    FramePacer pacer;
    eng::InputSystem ignoredInput;
    double fpsTimer = 0;
    int fpsFrames = 0;
    float fps = 0, logicMs = 0, physicsMs = 0, drawMs = 0;
    int frame = 0;
    // Each frame's work (the world's frame plus drawing, without the wait
    // for the frame cap), for the line the log gets when the window closes;
    // kept in its parts, so that line can say what the slowest frames spent
    // their time on, not only the mean.
    struct FrameWork {
      float logic, physics, drawing;
      float total() const { return logic + physics + drawing; }
    };
    std::vector<FrameWork> workMs;
    const double firstFrameAt = last;
    bool held = false;  // --frames reached in the browser: the picture stays, the world stops
#ifdef __EMSCRIPTEN__
    double prefsSaved = last;
#endif

    // Without a window manager the request may be ignored or half done: the
    // window keeps its size, or its size changes while it stays a window. It
    // counts as full screen only when it covers its display; otherwise it
    // goes back to the window it was, and that size is what is remembered.
    int windowedW = w, windowedH = h, windowedX = 0, windowedY = 0;
    bool borderless = false;  // full screen made by hand: a bare window over the whole display
    auto coversDisplay = [&] {
      SDL_Rect bounds{};
      int ww = 0, wh = 0;
      if (!RealWindowSize(window, ww, wh)) SDL_GetWindowSize(window, &ww, &wh);
      return SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(window), &bounds) == 0 && ww >= bounds.w && wh >= bounds.h;
    };
    // Asked for by F11 and Alt+Enter and by the settings (display.fullscreen).
    auto applyFullscreen = [&] {
      if (display.fullscreen == fullscreen) return;
      if (!fullscreen) {
        SDL_GetWindowSize(window, &windowedW, &windowedH);
        SDL_GetWindowPosition(window, &windowedX, &windowedY);
        SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP);
        // The server answers asynchronously; give it a moment before judging.
        for (int i = 0; i < 20 && !coversDisplay(); ++i) {
          SDL_PumpEvents();
          SDL_Delay(10);
        }
        fullscreen = coversDisplay();
        if (!fullscreen) {
          // No window manager took the request: cover the display by hand.
          SDL_SetWindowFullscreen(window, 0);
          SDL_Rect bounds{};
          if (SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(window), &bounds) == 0) {
            SDL_SetWindowBordered(window, SDL_FALSE);
            SDL_SetWindowPosition(window, bounds.x, bounds.y);
            SDL_SetWindowSize(window, bounds.w, bounds.h);
            for (int i = 0; i < 20 && !coversDisplay(); ++i) {
              SDL_PumpEvents();
              SDL_Delay(10);
            }
            borderless = fullscreen = coversDisplay();
          }
        }
        if (!fullscreen) {
          Log::Warning("full screen is not available here; staying in a window");
          SDL_SetWindowBordered(window, SDL_TRUE);
          SDL_SetWindowPosition(window, windowedX, windowedY);
          SDL_SetWindowSize(window, windowedW, windowedH);
        }
      } else {
        fullscreen = false;
        if (!borderless) SDL_SetWindowFullscreen(window, 0);
        borderless = false;
        SDL_SetWindowBordered(window, SDL_TRUE);
        SDL_SetWindowPosition(window, windowedX, windowedY);
        SDL_SetWindowSize(window, windowedW, windowedH);
      }
      windowSizeSettled = false;
      display.fullscreen = fullscreen;  // what the window really is, failed or not
    };
    auto toggleFullscreen = [&] {
      display.fullscreen = !fullscreen;
      applyFullscreen();
    };
    // Window points to renderer pixels, flipped so the origin is bottom-left as the engine expects.
    auto toScreen = [&](float x, float y) {
      int ww = 1, wh = 1;
      SDL_GetWindowSize(window, &ww, &wh);
      float sx = pw > 0 ? static_cast<float>(pw) / ww : 1, sy = ph > 0 ? static_cast<float>(ph) / wh : 1;
      return eng::Vec2(x * sx, ph - y * sy);
    };

    // One frame: events, a step of the world, drawing. The desktop calls it
    // in a loop; in the browser the page calls it at each animation frame.
    auto runFrame = [&]() -> bool {
      SDL_GetRendererOutputSize(renderer, &pw, &ph);
      // Scripted, replayed and recorded runs step the world in whole fixed
      // frames kept to the clock: the same input then lands on the same
      // steps in every run, whatever this machine's frame rate.
      SessionFrame session;
      session.paced = static_cast<bool>(options.script);
      if (options.session) {
        session = options.session(world);
        if (!session.note.empty()) {
          toast = session.note;
          toastUntil = Seconds() + 3.0;
        }
      }
      const bool paced = session.paced;
      // While a replay plays, the player's own input goes nowhere.
      eng::InputSystem& in = session.playerInput ? input : ignoredInput;
      double now = Seconds();
      float dt = static_cast<float>(now - last);
      const float realDt = dt;
      last = now;
      int steps = pacer.Steps(paced, realDt, options.scriptFrameSeconds);
      if (paced) dt = options.scriptFrameSeconds;
      SDL_Event e;
      // A press or release ends this frame's events: the moves after it wait
      // for the next frame, so the frame of the press sees the pointer where
      // the press happened (a quick flick would otherwise pick at its end).
      // A paced frame without a step leaves them all for the next one.
      bool pointerEdge = steps == 0;
      while (!pointerEdge && SDL_PollEvent(&e)) {
        switch (e.type) {
          case SDL_QUIT: running = false; break;
          case SDL_WINDOWEVENT:
            switch (e.window.event) {
              case SDL_WINDOWEVENT_FOCUS_GAINED: world.screen.focused = true; world.SendApplicationFocus(true); break;
              case SDL_WINDOWEVENT_FOCUS_LOST:
                world.screen.focused = false;
                in.ReleaseAll();
                world.SendApplicationFocus(false);
                break;
              case SDL_WINDOWEVENT_MINIMIZED: minimised = true; world.SendApplicationPause(true); break;
              case SDL_WINDOWEVENT_RESTORED:
                if (minimised) { minimised = false; world.SendApplicationPause(false); }
                break;
              case SDL_WINDOWEVENT_SIZE_CHANGED:
#ifndef __EMSCRIPTEN__
                // Sizes seen around a full-screen switch are the switch's, not the player's.
                if (!fullscreen && windowSizeSettled && !(SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN))
                  WindowMemory::Save(e.window.data1, e.window.data2);
#endif
                break;
            }
            break;
          case SDL_KEYDOWN: {
            SDL_Keycode k = e.key.keysym.sym;
            if (k == SDLK_F11 && !e.key.repeat) { toggleFullscreen(); break; }
            if (k == SDLK_RETURN && (e.key.keysym.mod & KMOD_ALT) && !e.key.repeat) { toggleFullscreen(); break; }
            if (k == SDLK_F3 && !e.key.repeat) { overlay = !overlay; break; }
            if (k == SDLK_F9 && !e.key.repeat) { eng::RecordingSwitch::Toggle(); break; }
            if (k == SDLK_F12 && !e.key.repeat) {
              std::string path = NextScreenshotPath();
              painter.DrawFrame(world, pw, ph);
              std::string why;
              if (SaveRendererPng(renderer, pw, ph, path, why)) {
                Log::Info("screenshot saved to " + path);
                toast = "Screenshot saved";
              } else {
                Log::Error("screenshot not saved to " + path + ": " + why);
                toast = "Screenshot failed";
              }
              toastUntil = Seconds() + 2.0;
              break;
            }
            if (e.key.repeat) break;
            if (KeyCode kc = MapKey(k); kc != KeyCode::None) in.KeyDown(kc);
            break;
          }
          case SDL_KEYUP: {
            // The front end's own keys never reach the game, nor a recording.
            SDL_Keycode k = e.key.keysym.sym;
            if (k == SDLK_F3 || k == SDLK_F9 || k == SDLK_F11 || k == SDLK_F12) break;
            if (KeyCode kc = MapKey(k); kc != KeyCode::None) in.KeyUp(kc);
            break;
          }
          case SDL_MOUSEMOTION:
            if (e.motion.which != SDL_TOUCH_MOUSEID) in.PointerMove(toScreen(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
            break;
          case SDL_MOUSEBUTTONDOWN:
          case SDL_MOUSEBUTTONUP: {
            if (e.button.which == SDL_TOUCH_MOUSEID) break;
            int b = MouseButton(e.button.button);
            if (b < 0) break;
            auto p = toScreen(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
            if (e.type == SDL_MOUSEBUTTONDOWN) in.PointerDown(p, b);
            else in.PointerUp(p, b);
            pointerEdge = true;
            break;
          }
          case SDL_MOUSEWHEEL: {
            float dy = e.wheel.preciseY, dx = e.wheel.preciseX;
            if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) { dx = -dx; dy = -dy; }
            in.Wheel({dx, dy});
            break;
          }
          case SDL_FINGERDOWN:
          case SDL_FINGERMOTION:
          case SDL_FINGERUP: {
            // Touch coordinates are normalised to the window.
            eng::Vec2 p{e.tfinger.x * pw, (1 - e.tfinger.y) * ph};
            int id = static_cast<int>(e.tfinger.fingerId);
            if (e.type == SDL_FINGERDOWN) in.TouchBegin(id, p);
            else if (e.type == SDL_FINGERMOTION) in.TouchMove(id, p);
            else in.TouchEnd(id, p);
            pointerEdge = e.type != SDL_FINGERMOTION;
            break;
          }
          default: sdl::FeedGamepadEvent(e, in); break;
        }
      }
      if (!running) return false;
      if (!windowSizeSettled) {
        if (settleAt == 0) settleAt = Seconds() + 0.5;
        if (Seconds() >= settleAt) {
          windowSizeSettled = true;
          settleAt = 0;
        }
      }

      world.screen.width = pw;
      world.screen.height = ph;
      double t0 = Seconds();
      physicsClock.spent = 0;
      for (int step = 0; step < steps; ++step) {
        if (options.frameLimit > 0 && frame == options.frameLimit && !held) {
          Log::Info("ran " + std::to_string(frame) + " frames");
#ifdef __EMSCRIPTEN__
          held = true;
#else
          return false;
#endif
        }
        if (held) break;
        if (options.script) options.script(world, frame);
        world.Frame(dt);
        ++frame;
      }
      applyFullscreen();  // the settings may have changed it this frame
#ifdef __EMSCRIPTEN__
      display.quitRequested = false;  // a page has nothing to quit to; closing the tab ends it
#else
      if (display.quitRequested) running = false;
#endif
      double t1 = Seconds();
      if (!minimised) {
        painter.DrawFrame(world, pw, ph);
        if (overlay) {
          char line[256];
          std::snprintf(line, sizeof line, "%.0f fps  frame %.1f ms  logic %.1f ms  physics %.1f ms  drawing %.1f ms", fps,
                        fps > 0 ? 1000 / fps : 0, logicMs, physicsMs, drawMs);
          // Bottom left: the item bar and the tool buttons live along the top and the sides.
          painter.DrawOverlayText(line, 8, ph - 52, 16, {255, 255, 255, 255});
          auto& st = painter.stats();
          int bodies = 0, contacts = 0;
          if (auto* ph = eng::PhysicsSystem::Find(world)) {
            bodies = ph->b2().GetBodyCount();
            contacts = ph->b2().GetContactCount();
          }
          std::snprintf(line, sizeof line, "objects %zu  bodies %d  contacts %d  sprites %d  particles %d  lines %d  ui %d",
                        world.Objects().size(), bodies, contacts, st.sprites, st.particles, st.lines, st.graphics);
          painter.DrawOverlayText(line, 8, ph - 30, 16, {255, 255, 255, 255});
        }
        if (!toast.empty() && Seconds() < toastUntil) {
          int px = std::max(14, ph / 40);
          SDL_Point size = painter.MeasureText(toast, px, false, 0);
          painter.DrawOverlayText(toast, (pw - size.x) / 2, ph - ph / 6, px, {255, 255, 255, 255});
        }
        if (eng::RecordingSwitch::recording()) {
          // Kept in sight for as long as it records; never part of a screenshot.
          int px = std::max(16, ph / 30);
          SDL_Point size = painter.MeasureText("REC", px, false, 0);
          painter.DrawOverlayText("REC", pw - size.x - 20, ph - size.y - 16, px, {235, 50, 50, 255});
        }
        if (display.showFps && !overlay) {
          char line[32];
          std::snprintf(line, sizeof line, "%.0f fps", fps);
          painter.DrawOverlayText(line, 8, ph - 28, 16, {255, 255, 255, 255});
        }
        SDL_RenderPresent(renderer);
      }
      double t2 = Seconds();
      if (workMs.size() < (size_t{1} << 20))
        workMs.push_back({static_cast<float>((t1 - t0 - physicsClock.spent) * 1000),
                          static_cast<float>(physicsClock.spent * 1000), static_cast<float>((t2 - t1) * 1000)});
      logicMs = logicMs * 0.9f + static_cast<float>((t1 - t0 - physicsClock.spent) * 1000) * 0.1f;
      physicsMs = physicsMs * 0.9f + static_cast<float>(physicsClock.spent * 1000) * 0.1f;
      drawMs = drawMs * 0.9f + static_cast<float>((t2 - t1) * 1000) * 0.1f;
      ++fpsFrames;
      fpsTimer += realDt;
      if (fpsTimer >= 0.5) {
        fps = static_cast<float>(fpsFrames / fpsTimer);
        fpsFrames = 0;
        fpsTimer = 0;
      }
#ifdef __EMSCRIPTEN__
      // A page never exits cleanly: changed preferences are written every few
      // seconds instead of on quit.
      if (now - prefsSaved > 2) {
        eng::PlayerPrefs::Save();
        prefsSaved = now;
      }
      web::PublishFrameStats(fps, logicMs, physicsMs, drawMs);
#else
      // The player's frame cap (60 unless changed), for when vsync is off or
      // the window is hidden; a hidden window never runs uncapped.
      int cap = display.frameCap > 0 ? display.frameCap : (minimised ? 60 : 0);
      double spent = Seconds() - now;
      if (cap > 0 && spent < 1.0 / cap) SDL_Delay(static_cast<Uint32>((1.0 / cap - spent) * 1000));
#endif
      return true;
    };
#ifdef __EMSCRIPTEN__
    web::RunFrames(runFrame);  // never returns: the page owns the loop from here
#else
    while (runFrame()) {
    }
#endif
    if (!workMs.empty()) {
      const double seconds = Seconds() - firstFrameAt;
      // Mean of each part over frames [from, end) of the sorted list.
      auto means = [](const std::vector<FrameWork>& v, size_t from, double out[4]) {
        out[0] = out[1] = out[2] = out[3] = 0;
        for (size_t i = from; i < v.size(); ++i) {
          out[0] += v[i].total();
          out[1] += v[i].logic;
          out[2] += v[i].physics;
          out[3] += v[i].drawing;
        }
        const double k = static_cast<double>(v.size() - from);
        for (int i = 0; i < 4; ++i) out[i] /= k;
      };
      std::vector<FrameWork> sorted = workMs;
      std::sort(sorted.begin(), sorted.end(), [](const FrameWork& a, const FrameWork& b) { return a.total() < b.total(); });
      const size_t p95 = sorted.size() * 95 / 100;
      double all[4], slowest[4];
      means(sorted, 0, all);
      means(sorted, p95, slowest);
      const double n = static_cast<double>(workMs.size());
      char line[320];
      std::snprintf(line, sizeof line,
                    "window: %zu frames in %.1f s (%.1f fps), work per frame mean %.2f ms (logic %.2f, physics %.2f, "
                    "drawing %.2f), p95 %.2f ms; the slowest 5%% average %.2f ms (logic %.2f, physics %.2f, drawing %.2f)",
                    workMs.size(), seconds, seconds > 0 ? n / seconds : 0.0, all[0], all[1], all[2], all[3],
                    static_cast<double>(sorted[p95].total()), slowest[0], slowest[1], slowest[2], slowest[3]);
      Log::Info(line);
    }
  }
  if (!fullscreen) {
    SDL_GetWindowSize(window, &w, &h);
    WindowMemory::Save(w, h);
  }
  physicsClock.Remove(world);
  sdl::CloseGamepads();
  SDL_DestroyRenderer(renderer);
  SDL_DestroyWindow(window);
  TTF_Quit();
  SDL_Quit();
  return 0;
}

}  // namespace platform

