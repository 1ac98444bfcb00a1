#include "game/sandbox/swipe_input.hpp"

#include "engine/core/log.hpp"
#include "engine/input/input.hpp"

namespace game {

RB_TYPE(SwipeInput)

SwipeDirection SwipeInput::Classify(eng::Vec2 from, eng::Vec2 to) {
  eng::Vec2 d = (to - from).Normalized();
  bool narrowX = d.x > -0.5f && d.x < 0.5f;
  bool narrowY = d.y > -0.5f && d.y < 0.5f;
  if (d.y > 0 && narrowX) return SwipeDirection::Up;
  if (d.y < 0 && narrowX) return SwipeDirection::Down;
  if (d.x < 0 && narrowY) return SwipeDirection::Left;
  if (d.x > 0 && narrowY) return SwipeDirection::Right;
  return SwipeDirection::None;
}

void SwipeInput::Update() {
  ClearFlags();
  if (eng::Input::touchCount() > 0) {
    eng::Touch t = eng::Input::GetTouch(0);
    if (t.phase == eng::TouchPhase::Began) firstPressPos = t.position;
    if (t.phase == eng::TouchPhase::Ended) {
      secondPressPos = t.position;
      currentSwipe = (secondPressPos - firstPressPos).Normalized();
      switch (Classify(firstPressPos, secondPressPos)) {
        case SwipeDirection::Up: eng::Log::Info("up swipe"); swipedUp = true; break;
        case SwipeDirection::Down: eng::Log::Info("down swipe"); swipedDown = true; break;
        case SwipeDirection::Left: eng::Log::Info("left swipe"); swipedLeft = true; break;
        case SwipeDirection::Right: eng::Log::Info("right swipe"); swipedRight = true; break;
        case SwipeDirection::None: break;
      }
    }
  }
  if (debugWithArrowKeys) {
    if (eng::Input::GetKeyDown(eng::KeyCode::RightArrow)) swipedRight = true;
    if (eng::Input::GetKeyDown(eng::KeyCode::LeftArrow)) swipedLeft = true;
    if (eng::Input::GetKeyDown(eng::KeyCode::UpArrow)) swipedUp = true;
    if (eng::Input::GetKeyDown(eng::KeyCode::DownArrow)) swipedDown = true;
  }
}

}  // namespace game
