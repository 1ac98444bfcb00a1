/*
 * Feeds mouse and touch input into a world and checks which handlers the pointer router tells
 * about it, and in what order. Input calls only take effect when the world steps, so each is
 * followed by a step. A press is offered to handlers by rising priority, and the answers decide
 * who hears the holds and the release. Listeners write to one shared log, so a test can compare
 * the whole sequence across handlers.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/camera/camera.hpp"
#include "engine/core/world.hpp"
#include "engine/input/input.hpp"
#include "engine/ui/pointer_router.hpp"
#include "engine/ui/ui.hpp"

namespace eng {
namespace {

// A world handler that answers presses as told and logs what it hears.
class Listener : public Behaviour, public IPointerHandler {
  // Describes the type to the engine's reflection, together with Describe and the RB_TYPE line
  // after the class.
  RB_COMPONENT(Listener, Behaviour)
 public:
  static void Describe(TypeInfo&) {}
  PointerClaim answer = PointerClaim::Watch;
  // Must be set before the first press, as Note uses it unchecked; the fixture's Add does so.
  std::vector<std::string>* log = nullptr;
  std::vector<PointerEvent> events;
  PointerClaim OnPointerPress(const PointerEvent& e) override {
    Note("press", e);
    return answer;
  }
  void OnPointerHold(const PointerEvent& e) override { Note("hold", e); }
  void OnPointerRelease(const PointerEvent& e) override { Note("release", e); }
  void OnPointerCancel(const PointerEvent& e) override { Note("cancel", e); }

 private:
  void Note(const char* what, const PointerEvent& e) {
    log->push_back(gameObject().name + " " + what);
    events.push_back(e);
  }
};
RB_TYPE(Listener)

struct PointerRouterTest : ::testing::Test {
  World w;
  InputSystem* input = nullptr;
  PointerRouter* router = nullptr;
  Camera* camera = nullptr;
  Object* canvas = nullptr;
  std::vector<std::string> log;

  // The interface needs a canvas with a raycaster and an event system to catch presses. With an
  // 800 by 600 screen, {400, 300} is the centre of the view and clear of the test button.
  void SetUp() override {
    w.screen.width = 800;
    w.screen.height = 600;
    input = &InputSystem::Install(w);
    router = &PointerRouter::Install(w);
    Object* cam = w.CreateObject("Main Camera");
    cam->tag = "MainCamera";
    cam->transform().SetPosition(Vec3{0, 0, -10});
    camera = cam->AddComponent<Camera>();
    canvas = w.CreateObject("Canvas");
    canvas->AddComponent<Canvas>();
    canvas->AddComponent<GraphicRaycaster>();
    w.CreateObject("EventSystem")->AddComponent<EventSystem>();
  }
  Listener* Add(const char* name, int priority, PointerClaim answer) {
    auto* l = w.CreateObject(name)->AddComponent<Listener>();
    l->answer = answer;
    l->log = &log;
    // Passed twice because the listener is both the handler and the component whose enabled state
    // counts.
    router->Add(l, l, priority);
    return l;
  }
  // One step each for press, move and release, so a watcher logs exactly one press, one hold and
  // one release.
  void Stroke(Vec2 from, Vec2 to) {
    input->PointerDown(from);
    w.Step();
    input->PointerMove(to);
    w.Step();
    input->PointerUp(to);
    w.Step();
  }
};

TEST_F(PointerRouterTest, AClaimEndsTheAskingAndWatchersHearTheWholeStroke) {
  Add("late", 30, PointerClaim::Watch);
  Add("first", 0, PointerClaim::Watch);
  Add("claimer", 10, PointerClaim::Claim);
  Add("pass", 5, PointerClaim::Pass);
  Stroke({400, 300}, {420, 300});
  // Asked in the order 0, 5, 10, whatever the order of adding. The claim at 10 keeps "late" at 30
  // from being asked, and "pass" hears nothing after its press.
  EXPECT_EQ(log, (std::vector<std::string>{"first press", "pass press", "claimer press", "first hold",
                                           "claimer hold", "first release", "claimer release"}));
}

TEST_F(PointerRouterTest, PressesOnTheInterfaceReachNoWorldHandler) {
  Add("hand", 0, PointerClaim::Watch);
  Object* o = w.CreateObject("Button", &canvas->transform());
  auto* rt = RectTransform::Of(*o);
  // Anchors and pivot at the corner make the button cover 0 to 100 on both axes, so {50, 50} hits
  // it.
  rt->anchorMin = rt->anchorMax = rt->pivot = {0, 0};
  rt->sizeDelta = {100, 100};
  o->AddComponent<Image>();
  // Lays the button out now, so that the very first press already finds it.
  Canvas::ForceUpdateCanvases(&w);
  // The stroke leaves the button before it ends, yet stays unheard: where the press lands decides
  // for the whole stroke.
  Stroke({50, 50}, {300, 300});
  EXPECT_TRUE(log.empty());
  Stroke({400, 300}, {400, 300});
  EXPECT_EQ(log.front(), "hand press");
}

TEST_F(PointerRouterTest, TakeOverCancelsTheOthersAndADisabledHandlerHearsNothing) {
  Listener* hand = Add("hand", 0, PointerClaim::Watch);
  Add("pan", 30, PointerClaim::Watch);
  Listener* off = Add("off", 40, PointerClaim::Watch);
  off->SetEnabled(false);
  input->PointerDown({400, 300});
  w.Step();
  // Called between press and release: "pan" gets a cancel in place of its release, while "hand"
  // carries on as if alone.
  router->TakeOver(hand);
  input->PointerUp({400, 300});
  w.Step();
  EXPECT_EQ(log, (std::vector<std::string>{"hand press", "pan press", "pan cancel", "hand release"}));
}

TEST_F(PointerRouterTest, ASecondFingerTurnsTheStrokeIntoAPinch) {
  Add("spawner", 20, PointerClaim::Watch);
  input->TouchBegin(0, {400, 300});
  w.Step();
  input->TouchBegin(1, {500, 300});
  w.Step();
  input->TouchMove(1, {520, 300});
  w.Step();
  // The first finger is still down, but the stroke does not resume for it, and lifting it brings
  // no release either.
  input->TouchEnd(1, {520, 300});
  w.Step();
  input->TouchEnd(0, {400, 300});
  w.Step();
  EXPECT_EQ(log, (std::vector<std::string>{"spawner press", "spawner cancel"})) << "a pinch is no tap";
  input->TouchBegin(0, {400, 300});
  w.Step();
  EXPECT_EQ(log.back(), "spawner press") << "the next stroke is heard again";
}

TEST_F(PointerRouterTest, PointsAreMeasuredWithThePressCameraAndWithTheViewAsItIs) {
  Listener* l = Add("hand", 0, PointerClaim::Watch);
  input->PointerDown({400, 300});
  w.Step();
  camera->transform().SetPosition(Vec3{5, 0, -10});  // the view pans under a still finger
  w.Step();
  // Press and hold, one per step; ASSERT stops the test before events[1] is read if the hold is
  // missing.
  ASSERT_EQ(l->events.size(), 2u);
  const PointerEvent& hold = l->events[1];
  // world uses the camera as it stood at the press, so a pan does not look like a drag.
  // worldInView uses the camera as it is now, which has moved 5 to the right.
  EXPECT_NEAR(hold.world.x, l->events[0].world.x, 1e-4f) << "the stroke did not move";
  EXPECT_NEAR(hold.worldInView.x, l->events[0].world.x + 5, 1e-4f) << "what lies under the finger did";
}

}  // namespace
}  // namespace eng
