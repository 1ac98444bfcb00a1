#include "game/sandbox/pinch_zoom.hpp"

#include <cmath>
#include <utility>

#include "engine/camera/camera.hpp"
#include "engine/input/input.hpp"
#include "engine/ui/event_system.hpp"
#include "engine/ui/widgets.hpp"
#include "game/sandbox/camera_movement.hpp"

namespace game {

RB_TYPE(PinchZoom)
RB_TYPE(ChangeZoom)

void PinchZoom::Start() {
  mainCamera = eng::Camera::main();
  eng::PointerRouter::Install(world()).Add(this, this, eng::PointerPriority::kPinch);
}

void PinchZoom::OnDestroy() {
  if (auto* router = eng::PointerRouter::Find(world())) router->Remove(this);
}

// Applied in Update together with the wheel and the keys.
void PinchZoom::OnPinch(const eng::PinchEvent& e) {
  pinch_ = e;
  pinchPending_ = true;
}

void PinchZoom::Update() {
  bool pinched = std::exchange(pinchPending_, false);
  if (!zoomActive) return;
  // The main camera is looked up again when the one we took has gone.
  if (!mainCamera) mainCamera = eng::Camera::main();
  eng::Camera* cam = mainCamera.get();
  if (!cam) return;
  float size = cam->orthographicSize;

  if (pinched) {
    const eng::PinchEvent& p = pinch_;
    firstTouchPrevPos = p.a - p.aDelta;
    secondTouchPrevPos = p.b - p.bDelta;
    touchesPrevPosDifference = (firstTouchPrevPos - secondTouchPrevPos).Length();
    touchesCurPosDifference = (p.a - p.b).Length();
    // In pixels of a reference-height screen, so the same spread of the
    // fingers zooms by the same amount whatever the screen's pixel density.
    zoomModifier = (p.aDelta - p.bDelta).Length() * ReferencePixelScale(world().screen) * zoomModifierSpeed;
    float before = eng::mathf::Clamp(size, minZoom, maxZoom);
    if (touchesPrevPosDifference > touchesCurPosDifference) size += zoomModifier;
    if (touchesPrevPosDifference < touchesCurPosDifference) size -= zoomModifier;
    size = eng::mathf::Clamp(size, minZoom, maxZoom);
    // About the point between the fingers: the world point that was under
    // their middle is under their middle now.
    HoldWorldPoint(*cam, (firstTouchPrevPos + secondTouchPrevPos) * 0.5f, (p.a + p.b) * 0.5f, before, size);
  }
  float wheel = eng::Input::mouseScrollDelta().y;
  // Over the item bar or any other scrollable panel the wheel scrolls it.
  if (wheel != 0)
    if (auto* ui = eng::EventSystem::current(); ui && ui->TakesScrollAt(eng::Input::mousePosition().xy())) wheel = 0;
  if (wheel != 0) {
    // The wheel zooms about the point under the mouse, as desktop programs do:
    // that world point stays under it.
    float before = eng::mathf::Clamp(size, minZoom, maxZoom);
    size = eng::mathf::Clamp(before - wheel, minZoom, maxZoom);
    eng::Vec2 mouse = eng::Input::mousePosition().xy();
    HoldWorldPoint(*cam, mouse, mouse, before, size);
  }
  if (eng::Input::GetKeyDown(eng::KeyCode::Equals)) size -= 0.5f;
  else if (eng::Input::GetKeyDown(eng::KeyCode::Minus)) size += 0.5f;
  cam->orthographicSize = eng::mathf::Clamp(size, minZoom, maxZoom);
  KeepViewInWorld(world());
}

void HoldWorldPoint(eng::Camera& cam, eng::Vec2 screenBefore, eng::Vec2 screenAfter, float sizeBefore, float sizeAfter) {
  const auto& screen = cam.world().screen;
  if (screen.height <= 0) return;
  const eng::Vec2 centre(screen.width / 2.0f, screen.height / 2.0f);
  const float perPixelBefore = 2.0f * sizeBefore / static_cast<float>(screen.height);
  const float perPixelAfter = 2.0f * sizeAfter / static_cast<float>(screen.height);
  eng::Vec2 shift = (screenBefore - centre) * perPixelBefore - (screenAfter - centre) * perPixelAfter;
  cam.transform().Translate(eng::Vec3(shift.x, shift.y, 0));
}

void KeepViewInWorld(eng::World& w) {
  if (auto* mover = w.FindFirst<CameraMovement>(true)) mover->KeepInside();
}

void ChangeZoom::Awake() { _scrollBar = GetComponent<eng::Scrollbar>(); }

void ChangeZoom::Change() {
  if (!_scrollBar) return;
  eng::Camera* cam = eng::Camera::main();
  if (!cam) return;
  cam->orthographicSize = minZoom + (maxZoom - minZoom) * eng::mathf::Clamp01(_scrollBar->value);
  KeepViewInWorld(world());
  _shownSize = cam->orthographicSize;
}

// The wheel, the keys and pinching change the view size too; the handle
// follows so that the next touch of the bar starts from the view the player
// sees instead of jumping back.
void ChangeZoom::LateUpdate() {
  eng::Camera* cam = eng::Camera::main();
  if (!_scrollBar || !cam || maxZoom <= minZoom) return;
  // Only a change of the view moves the handle, so a value given to the bar
  // itself this frame is never overwritten.
  if (cam->orthographicSize == _shownSize) return;
  _shownSize = cam->orthographicSize;
  float v = eng::mathf::Clamp01((_shownSize - minZoom) / (maxZoom - minZoom));
  if (std::abs(v - _scrollBar->value) > 1e-4f) _scrollBar->SetValueWithoutNotify(v);
}

}  // namespace game
