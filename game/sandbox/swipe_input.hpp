#pragma once
// Classifies a finished touch as a swipe in one of four directions. The
// flags are class-wide and true only for the frame the swipe ended.
#include "engine/core/object.hpp"
#include "engine/ui/pointer_router.hpp"

namespace game {

enum class SwipeDirection { None, Up, Down, Left, Right };

class SwipeInput : public eng::Behaviour, public eng::IPointerHandler {
  RB_COMPONENT(SwipeInput, eng::Behaviour)
 public:
  bool debugWithArrowKeys = true;
  eng::Vec2 firstPressPos;
  eng::Vec2 secondPressPos;
  eng::Vec2 currentSwipe;

  static inline bool swipedRight = false;
  static inline bool swipedLeft = false;
  static inline bool swipedUp = false;
  static inline bool swipedDown = false;

  static void Describe(eng::TypeInfo& t) { t.field("debugWithArrowKeys", &SwipeInput::debugWithArrowKeys); }

  // The direction of a swipe from `from` to `to`; a tap (no movement) and a
  // diagonal are no swipe.
  static SwipeDirection Classify(eng::Vec2 from, eng::Vec2 to);
  static void ClearFlags() { swipedRight = swipedLeft = swipedUp = swipedDown = false; }

  void Start() override;
  void Update() override;
  void OnDestroy() override;
  // Only strokes of a finger are swipes.
  eng::PointerClaim OnPointerPress(const eng::PointerEvent& e) override;
  void OnPointerRelease(const eng::PointerEvent& e) override;

 private:
  bool ended_ = false;  // a stroke ended since the last Update
};

}  // namespace game
