/*
 * Turns the press and release points of a touch into class-wide direction flags that other code
 * can poll. The pointer handlers only record positions and mark the stroke as ended; Update
 * classifies it, raising a flag that lasts until the next Update.
 */
#include "game/sandbox/swipe_input.hpp"

#include <utility>

#include "engine/core/log.hpp"
#include "engine/input/input.hpp"

namespace game {

RB_TYPE(SwipeInput)

SwipeDirection SwipeInput::Classify(eng::Vec2 from, eng::Vec2 to) {
  eng::Vec2 d = (to - from).Normalized();
  // A unit vector with x between -0.5 and 0.5 lies within 30 degrees of vertical, and likewise y
  // for horizontal, which leaves gaps around the diagonals: a move of (1, 3) becomes about (0.32,
  // 0.95) and is Up, while (3, 4) becomes (0.6, 0.8) and is None.
  bool narrowX = d.x > -0.5f && d.x < 0.5f;
  bool narrowY = d.y > -0.5f && d.y < 0.5f;
  if (d.y > 0 && narrowX) return SwipeDirection::Up;
  if (d.y < 0 && narrowX) return SwipeDirection::Down;
  if (d.x < 0 && narrowY) return SwipeDirection::Left;
  if (d.x > 0 && narrowY) return SwipeDirection::Right;
  return SwipeDirection::None;
}

void SwipeInput::Start() { eng::PointerRouter::Install(world()).Add(this, this, eng::PointerPriority::kGestures); }

void SwipeInput::OnDestroy() {
  // The flags are static and outlive this component, so one still raised here would otherwise stay
  // true.
  ClearFlags();
  if (auto* router = eng::PointerRouter::Find(world())) router->Remove(this);
}

eng::PointerClaim SwipeInput::OnPointerPress(const eng::PointerEvent& e) {
  if (!e.touch) return eng::PointerClaim::Pass;
  firstPressPos = e.screen;
  return eng::PointerClaim::Watch;
}

void SwipeInput::OnPointerRelease(const eng::PointerEvent& e) {
  secondPressPos = e.screen;
  ended_ = true;
}

void SwipeInput::Update() {
  ClearFlags();
  // Reading the mark also resets it, so a release is classified in one Update only.
  if (std::exchange(ended_, false)) {
    currentSwipe = (secondPressPos - firstPressPos).Normalized();
    switch (Classify(firstPressPos, secondPressPos)) {
      case SwipeDirection::Up: eng::Log::Info("up swipe"); swipedUp = true; break;
      case SwipeDirection::Down: eng::Log::Info("down swipe"); swipedDown = true; break;
      case SwipeDirection::Left: eng::Log::Info("left swipe"); swipedLeft = true; break;
      case SwipeDirection::Right: eng::Log::Info("right swipe"); swipedRight = true; break;
      case SwipeDirection::None: break;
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
