/*
 * Parses input scripts from JSON text and plays them into a world. ParseText fills an InputScript
 * or gives an error that names the event by index and the field; a ScriptPlayer then takes the
 * script and, when Feed is called with a frame number and a time, sends out the events that have
 * become due. Pointer, key and wheel events reach the InputSystem, signals reach actions
 * registered by name, and clock events shift the time that Device reports. Feed has to come before
 * the world's frame for that frame to see the input.
 */
#include <gtest/gtest.h>

#include "engine/camera/camera.hpp"
#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "engine/input/input.hpp"
#include "app/runner/input_script.hpp"
#include "engine/services/service_options.hpp"

#include "engine/ui/widgets.hpp"

namespace eng {
namespace {

TEST(InputScriptParse, ErrorsNameIndexAndField) {
  struct Row {
    const char* text;
    const char* error;
  };
  // A time is either "t" or "frame" and a place either "world" or "screen"; giving both is an
  // error just like giving neither, and with no place at all the message names "screen". A field
  // the event type has no use for is refused too, as "speed" is on a wheel, so a slip in a script
  // cannot pass unnoticed.
  const Row rows[] = {
      {R"({"t": 0})", "expected a list of events"},
      {R"([1])", "event 0: expected an object"},
      {R"([{"type": "key_down", "key": "Q"}])", "event 0: \"t\": missing"},
      {R"([{"t": 0, "frame": 1, "type": "wheel", "delta": [0, 1]}])", "event 0: \"frame\": give either"},
      {R"([{"t": -1, "type": "wheel", "delta": [0, 1]}])", "event 0: \"t\":"},
      {R"([{"frame": 1.5, "type": "wheel", "delta": [0, 1]}])", "event 0: \"frame\":"},
      {R"([{"t": 0, "type": "wheel", "delta": [0, 1]}, {"t": 1, "type": "jump"}])", "event 1: \"type\": unknown type \"jump\""},
      {R"([{"t": 0}])", "event 0: \"type\": missing"},
      {R"([{"t": 0, "type": "key_down"}])", "event 0: \"key\": missing"},
      {R"([{"t": 0, "type": "key_down", "key": "Qq"}])", "event 0: \"key\": unknown key \"Qq\""},
      {R"([{"t": 0, "type": "pointer_down"}])", "event 0: \"screen\": missing"},
      {R"([{"t": 0, "type": "pointer_down", "screen": [1]}])", "event 0: \"screen\": expected [x, y]"},
      {R"([{"t": 0, "type": "pointer_down", "world": ["a", 2]}])", "event 0: \"world\": expected [x, y]"},
      {R"([{"t": 0, "type": "pointer_down", "world": [1, 2], "screen": [1, 2]}])", "event 0: \"world\": give either"},
      {R"([{"t": 0, "type": "wheel"}])", "event 0: \"delta\": missing"},
      {R"([{"t": 0, "type": "click"}])", "event 0: \"path\": missing"},
      {R"([{"t": 0, "type": "click", "path": ""}])", "event 0: \"path\":"},
      {R"([{"t": 0, "type": "touch_begin", "screen": [1, 2], "finger": -1}])", "event 0: \"finger\":"},
      {R"([{"t": 0, "type": "pointer_up", "screen": [1, 2], "button": 7}])", "event 0: \"button\":"},
      {R"([{"t": 0, "type": "wheel", "delta": [0, 1], "speed": 3}])", "event 0: \"speed\": unknown field"},
      {R"([{"t": 0, "type": "signal"}])", "event 0: \"name\": expected the name of a game action"},
      {R"([{"t": 0,)", "malformed JSON"},
  };
  for (auto& r : rows) {
    InputScript s;
    std::string error;
    EXPECT_FALSE(InputScript::ParseText(r.text, s, error)) << r.text;
    EXPECT_NE(error.find(r.error), std::string::npos) << r.text << "\n  got: " << error;
  }
}

TEST(InputScriptParse, LoadNamesTheFile) {
  InputScript s;
  std::string error;
  EXPECT_FALSE(InputScript::Load("/nonexistent/script.json", s, error));
  EXPECT_NE(error.find("/nonexistent/script.json"), std::string::npos);
}

// Events reach the input system at the frame they are due; "world" points go
// through the main camera.
TEST(InputScriptPlay, FeedsEventsAtTheirFrame) {
  World w;
  w.screen = {1000, 500};
  Object* camObj = w.CreateObject("Main Camera");
  camObj->tag = "MainCamera";
  camObj->transform().SetPosition(Vec3{0, 0, -10});
  camObj->AddComponent<Camera>()->orthographicSize = 5;  // 20 x 10 world units

  InputScript s;
  std::string error;
  // The list is out of order on purpose: the event for frame 3 stands before the one at 0.04
  // seconds, which is frame 2. The key at 0.1 seconds falls on frame 5 together with the wheel.
  ASSERT_TRUE(InputScript::ParseText(R"([
    {"frame": 3, "type": "pointer_up", "screen": [10, 10]},
    {"t": 0.04, "type": "pointer_down", "world": [5, 0]},
    {"t": 0.1, "type": "key_down", "key": "Equals"},
    {"frame": 5, "type": "wheel", "delta": [0, -2]}
  ])", s, error)) << error;
  ScriptPlayer player(std::move(s));
  InputSystem& in = InputSystem::Install(w);
  std::vector<std::string> seen;
  for (int f = 0; f < 8; ++f) {
    player.Feed(w, f, f * 0.02);
    w.Frame(0.02f);
    if (in.GetMouseButtonDown(0)) seen.push_back("down@" + std::to_string(f));
    if (in.GetMouseButtonUp(0)) seen.push_back("up@" + std::to_string(f));
    if (in.GetKeyDown(KeyCode::Equals)) seen.push_back("equals@" + std::to_string(f));
    if (in.mouseScrollDelta().y == -2) seen.push_back("wheel@" + std::to_string(f));
    if (f == 2) {
      // 1000 by 500 pixels show 20 by 10 units, 50 pixels to a unit. World (5, 0) is therefore 500
      // + 5 * 50 = 750 across and, level with the camera, 250 up.
      EXPECT_EQ(in.mousePosition(), Vec3(750, 250, 0));
    }
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"down@2", "up@3", "equals@5", "wheel@5"}));
  EXPECT_TRUE(player.Finished());
}

TEST(InputScriptPlay, ClickGoesToTheFirstHandlerThatTakesIt) {
  World w;
  Object* canvas = w.CreateObject("Canvas");
  w.CreateObject("Button", &canvas->transform());
  std::vector<std::string> clicked;
  // This handler declines, so the click moves on to the next one; returning true here would keep
  // it from b.
  int a = RegisterClickHandler([](Object& o) { return false; });
  int b = RegisterClickHandler([&](Object& o) {
    clicked.push_back(o.name);
    return true;
  });
  EXPECT_TRUE(DispatchClick(w, "Canvas/Button"));
  EXPECT_EQ(clicked, std::vector<std::string>{"Button"});
  Log::Clear();
  EXPECT_FALSE(DispatchClick(w, "Canvas/Missing"));
  EXPECT_TRUE(Log::Contains("no object at \"Canvas/Missing\""));
  // The handlers are global and b holds a reference to the local clicked, so both must be gone
  // before the test ends. After that the object has no taker left and the click reports false.
  UnregisterClickHandler(a);
  UnregisterClickHandler(b);
  EXPECT_FALSE(DispatchClick(w, "Canvas/Button"));
}

TEST(InputScriptPlay, SignalsReachTheActionRegisteredUnderTheirName) {
  World w;
  std::vector<std::string> done;
  eng::ServiceSignals::Register("test_first", [&](World&) { done.push_back("first"); });
  // Registering a name again replaces its action, so "first" must not turn up below.
  eng::ServiceSignals::Register("test_first", [&](World&) { done.push_back("replaced"); });
  InputScript s;
  std::string error;
  ASSERT_TRUE(InputScript::ParseText(R"([{"frame": 1, "type": "signal", "name": "test_first"},
                                         {"frame": 1, "type": "signal", "name": "test_unknown"}])",
                                     s, error))
      << error;
  ScriptPlayer player(s);
  Log::Clear();
  player.Feed(w, 0, 0);
  EXPECT_TRUE(done.empty());
  player.Feed(w, 1, 0.02);
  EXPECT_EQ(done, std::vector<std::string>{"replaced"});
  EXPECT_TRUE(Log::Contains("signal: nothing answers \"test_unknown\""));
}

TEST(InputScriptPlay, ClickPressesTheInterfaceButton) {
  World w;
  Object* canvas = w.CreateObject("Canvas");
  Object* o = w.CreateObject("Button", &canvas->transform());
  auto* button = o->AddComponent<Button>();
  int clicks = 0;
  button->onClick.AddListener([&] { ++clicks; });
  // This test registers no handler: the Button component takes the click by itself. In the handler
  // test above the object is only named "Button" and has no such component, hence the false at its
  // end.
  EXPECT_TRUE(DispatchClick(w, "Canvas/Button"));
  EXPECT_EQ(clicks, 1);
  o->SetActive(false);
  EXPECT_TRUE(DispatchClick(w, "Canvas/Button"));  // taken, but an inactive button does nothing
  EXPECT_EQ(clicks, 1);
}

}  // namespace
}  // namespace eng

namespace eng {
namespace {

TEST(InputScriptPlay, ClockEventsMoveTheWallClock) {
  // Three ways to get "advance" wrong: left out, given as text, or put on an event that is not a
  // clock.
  for (const char* bad : {R"([{"t": 0, "type": "clock"}])", R"([{"t": 0, "type": "clock", "advance": "1d"}])",
                          R"([{"t": 0, "type": "key_down", "key": "Q", "advance": 5}])"}) {
    InputScript s;
    std::string error;
    EXPECT_FALSE(InputScript::ParseText(bad, s, error)) << bad;
    EXPECT_NE(error.find("\"advance\""), std::string::npos) << error;
  }
  World w;
  Device::Reset();
  // The source clock stands still at 1000 hours, so a change in Now can only come from the script.
  Device::SetClock([] { return std::chrono::system_clock::time_point(std::chrono::hours(1000)); });
  InputScript s;
  std::string error;
  ASSERT_TRUE(InputScript::ParseText(R"([{"t": 2, "type": "clock", "advance": 86400},
                                         {"t": 3, "type": "clock", "advance": -60}])", s, error)) << error;
  ScriptPlayer player(s);
  auto hours = [] { return std::chrono::duration<double, std::ratio<3600>>(Device::Now().time_since_epoch()).count(); };
  player.Feed(w, 0, 0);
  EXPECT_DOUBLE_EQ(hours(), 1000);
  player.Feed(w, 100, 2);
  // 86400 seconds are 24 hours, and 1000 + 24 is 1024. The second event adds to this sum and not
  // to the start; its -60 seconds take off 1/60 of an hour, so the clock may also go back.
  EXPECT_DOUBLE_EQ(hours(), 1024);
  player.Feed(w, 150, 3);
  EXPECT_DOUBLE_EQ(hours(), 1024 - 1.0 / 60);
  // Without this, later tests in the same process would run with the clock standing still.
  Device::Reset();
}

}  // namespace
}  // namespace eng
