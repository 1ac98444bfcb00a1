#pragma once
// Zoom of the main camera: two fingers, the mouse wheel, the equals and minus
// keys, and a zoom slider.
#include "engine/core/object.hpp"
#include "engine/camera/camera.hpp"
#include "engine/ui/pointer_router.hpp"
#include "engine/ui/widgets.hpp"


namespace game {

// Keeps the main camera's view inside the world after a zoom (the scene's
// CameraMovement knows the world; without one nothing changes).
void KeepViewInWorld(eng::World& w);
// Moves the camera so the world point that was at `screenBefore` with view
// size `sizeBefore` is at `screenAfter` with `sizeAfter` (pixels).
void HoldWorldPoint(eng::Camera& cam, eng::Vec2 screenBefore, eng::Vec2 screenAfter, float sizeBefore, float sizeAfter);

class PinchZoom : public eng::Behaviour, public eng::IPointerHandler {
  RB_COMPONENT(PinchZoom, eng::Behaviour)
 public:
  eng::Ref<eng::Camera> mainCamera;
  bool zoomActive = true;
  float minZoom = 3;
  float maxZoom = 15;
  float zoomModifierSpeed = 0.1f;

  float touchesPrevPosDifference = 0;
  float touchesCurPosDifference = 0;
  float zoomModifier = 0;
  eng::Vec2 firstTouchPrevPos;
  eng::Vec2 secondTouchPrevPos;

  static void Describe(eng::TypeInfo& t) {
    t.field("zoomActive", &PinchZoom::zoomActive);
    t.field("minZoom", &PinchZoom::minZoom);
    t.field("maxZoom", &PinchZoom::maxZoom);
    t.field("zoomModifierSpeed", &PinchZoom::zoomModifierSpeed);
  }
  void Start() override;
  void OnDestroy() override;
  void Update() override;
  eng::PointerClaim OnPointerPress(const eng::PointerEvent&) override { return eng::PointerClaim::Pass; }
  void OnPinch(const eng::PinchEvent& e) override;

 private:
  bool pinchPending_ = false;
  eng::PinchEvent pinch_;
};

// On a scrollbar: maps its value onto the camera's view size.
class ChangeZoom : public eng::Behaviour {
  RB_COMPONENT(ChangeZoom, eng::Behaviour)
 public:
  float minZoom = 3;
  float maxZoom = 15;
  eng::Ref<eng::Scrollbar> _scrollBar;
  // The view size the handle last showed; negative until the first frame.
  float _shownSize = -1;

  static void Describe(eng::TypeInfo& t) {
    t.field("minZoom", &ChangeZoom::minZoom);
    t.field("maxZoom", &ChangeZoom::maxZoom);
    t.method("Change", &ChangeZoom::Change);
  }
  void Awake() override;
  void LateUpdate() override;
  void Change();
};

}  // namespace game
