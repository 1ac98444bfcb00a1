#include "game/sandbox/pinch_zoom.hpp"

#include "engine/camera/camera.hpp"
#include "engine/input/input.hpp"
#include "engine/ui/widgets.hpp"

namespace game {

RB_REGISTER(PinchZoom)
RB_REGISTER(ChangeZoom)

void PinchZoom::Start() { mainCamera = eng::Camera::main(); }

void PinchZoom::Update() {
  if (!zoomActive) return;
  // The main camera is looked up again when the one we took has gone.
  if (!mainCamera) mainCamera = eng::Camera::main();
  eng::Camera* cam = mainCamera.get();
  if (!cam) return;
  float size = cam->orthographicSize;

  if (eng::Input::touchCount() == 2) {
    eng::Touch a = eng::Input::GetTouch(0);
    eng::Touch b = eng::Input::GetTouch(1);
    firstTouchPrevPos = a.position - a.deltaPosition;
    secondTouchPrevPos = b.position - b.deltaPosition;
    touchesPrevPosDifference = (firstTouchPrevPos - secondTouchPrevPos).Length();
    touchesCurPosDifference = (a.position - b.position).Length();
    zoomModifier = (a.deltaPosition - b.deltaPosition).Length() * zoomModifierSpeed;
    if (touchesPrevPosDifference > touchesCurPosDifference) size += zoomModifier;
    if (touchesPrevPosDifference < touchesCurPosDifference) size -= zoomModifier;
  }
  size -= eng::Input::mouseScrollDelta().y;
  if (eng::Input::GetKeyDown(eng::KeyCode::Equals)) size -= 0.5f;
  else if (eng::Input::GetKeyDown(eng::KeyCode::Minus)) size += 0.5f;
  cam->orthographicSize = eng::mathf::Clamp(size, minZoom, maxZoom);
}

void ChangeZoom::Awake() { _scrollBar = GetComponent<eng::Scrollbar>(); }

void ChangeZoom::Change() {
  if (!_scrollBar) return;
  eng::Camera* cam = eng::Camera::main();
  if (!cam) return;
  cam->orthographicSize = minZoom + (maxZoom - minZoom) * eng::mathf::Clamp01(_scrollBar->value);
}

}  // namespace game
