// Controller events as SDL delivers them reach the input system: the left
// stick steers, the south button fires, and a pad may come and go.
#include <gtest/gtest.h>

#include "engine/core/world.hpp"
#include "engine/input/input.hpp"
#include "platform/sdl/gamepad.hpp"

namespace {

// Two tests drive the path from SDL controller events through FeedGamepadEvent into the input
// system, where the static Input queries read the result. The first builds events by hand and
// needs no device; the second attaches a virtual pad and drains SDL's own queue. In both, the
// world is made current before Input is queried, and a Step runs between feeding events and
// checking them.
SDL_Event Button(Uint32 type, SDL_JoystickID pad, Uint8 button) {
  SDL_Event e{};
  e.type = type;
  e.cbutton.which = pad;
  e.cbutton.button = button;
  return e;
}

SDL_Event Axis(SDL_JoystickID pad, Uint8 axis, Sint16 value) {
  SDL_Event e{};
  e.type = SDL_CONTROLLERAXISMOTION;
  e.caxis.which = pad;
  e.caxis.axis = axis;
  e.caxis.value = value;
  return e;
}

TEST(GamepadTest, ControllerEventsMoveAndFire) {
  eng::World w;
  auto& in = eng::InputSystem::Install(w);
  w.MakeCurrent();
  using platform::sdl::FeedGamepadEvent;
  EXPECT_TRUE(FeedGamepadEvent(Axis(5, SDL_CONTROLLER_AXIS_LEFTX, -32768), in));
  // SDL's vertical axis grows downward, so the sign flips: -16384 of 32768 reads as about +0.5.
  EXPECT_TRUE(FeedGamepadEvent(Axis(5, SDL_CONTROLLER_AXIS_LEFTY, -16384), in));  // pushed up
  // True means the event was taken as a controller event, even when nothing is bound to it.
  EXPECT_TRUE(FeedGamepadEvent(Axis(5, SDL_CONTROLLER_AXIS_RIGHTX, 32767), in));  // ignored
  EXPECT_TRUE(FeedGamepadEvent(Button(SDL_CONTROLLERBUTTONDOWN, 5, SDL_CONTROLLER_BUTTON_A), in));
  EXPECT_TRUE(FeedGamepadEvent(Button(SDL_CONTROLLERBUTTONDOWN, 5, SDL_CONTROLLER_BUTTON_START), in));
  w.Step();
  EXPECT_FLOAT_EQ(eng::Input::GetAxis("Horizontal"), -1);
  EXPECT_NEAR(eng::Input::GetAxis("Vertical"), 0.5f, 1e-3f);
  EXPECT_TRUE(eng::Input::GetGamepadButtonDown(eng::GamepadButton::South));
  EXPECT_TRUE(eng::Input::GetGamepadButtonDown(eng::GamepadButton::Start));
  EXPECT_TRUE(FeedGamepadEvent(Button(SDL_CONTROLLERBUTTONUP, 5, SDL_CONTROLLER_BUTTON_A), in));
  w.Step();
  EXPECT_TRUE(eng::Input::GetGamepadButtonUp(eng::GamepadButton::South));
  // Start and the left stick are still held here, so removal itself must release the button and
  // return the axis to zero.
  SDL_Event gone{};
  gone.type = SDL_CONTROLLERDEVICEREMOVED;
  gone.cdevice.which = 5;
  EXPECT_TRUE(FeedGamepadEvent(gone, in));
  w.Step();
  EXPECT_EQ(in.gamepadCount(), 0);
  EXPECT_FALSE(eng::Input::GetGamepadButton(eng::GamepadButton::Start));
  EXPECT_FLOAT_EQ(eng::Input::GetAxis("Horizontal"), 0);
  // A keyboard event is declined with false.
  SDL_Event key{};
  key.type = SDL_KEYDOWN;
  EXPECT_FALSE(FeedGamepadEvent(key, in));
  platform::sdl::CloseGamepads();
}

// A virtual joystick with a controller mapping arrives through SDL itself.
TEST(GamepadTest, VirtualControllerPlugsInThroughSdl) {
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) GTEST_SKIP() << SDL_GetError();
  eng::World w;
  auto& in = eng::InputSystem::Install(w);
  w.MakeCurrent();
  int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                        SDL_CONTROLLER_BUTTON_MAX, 0);
  if (index < 0) {
    // GTEST_SKIP returns from the test at once, so the subsystem is shut down first.
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    GTEST_SKIP() << "no virtual joysticks: " << SDL_GetError();
  }
  platform::sdl::OpenGamepads(in);
  // SDL counts opens of a joystick, so this handle is closed separately below.
  SDL_Joystick* j = SDL_JoystickOpen(index);
  ASSERT_NE(j, nullptr);
  // Virtual values are only stored until the update calls below turn them into queued events.
  SDL_JoystickSetVirtualButton(j, SDL_CONTROLLER_BUTTON_A, 1);
  SDL_JoystickSetVirtualAxis(j, SDL_CONTROLLER_AXIS_LEFTX, 32767);
  SDL_JoystickUpdate();
  SDL_GameControllerUpdate();
  SDL_Event e;
  while (SDL_PollEvent(&e)) platform::sdl::FeedGamepadEvent(e, in);
  w.Step();
  EXPECT_EQ(in.gamepadCount(), 1);
  EXPECT_TRUE(eng::Input::GetGamepadButton(eng::GamepadButton::South));
  // 32767 reads as exactly 1, just as -32768 reads as -1 above, although the raw range is uneven.
  EXPECT_FLOAT_EQ(eng::Input::GetAxis("Horizontal"), 1);
  SDL_JoystickClose(j);
  platform::sdl::CloseGamepads();
  SDL_JoystickDetachVirtual(index);
  SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

}  // namespace
