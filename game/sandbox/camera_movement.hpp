#pragma once
// Camera control: sandbox panning, the slingshot levels' following camera,
// the lock button, the follower camera of hero levels and the screen-edge
// trigger strips.
#include "engine/core/object.hpp"
#include "engine/core/routine.hpp"
#include "engine/ui/event_system.hpp"
#include "engine/ui/pointer_router.hpp"
#include "engine/camera/camera.hpp"


namespace game {

class FollowToMouse;

// Moves the main camera by `delta` screen pixels of drag at the current zoom.
// The screen height `sensetivity` and `zoomModifierSpeed` are given for:
// at 2 / 720 per pixel and unit of view size a dragged world stays under the
// finger, and other heights scale their pixels to this one.
inline constexpr float kReferenceScreenHeight = 720;
// kReferenceScreenHeight / the screen's height in pixels (1 for no height).
float ReferencePixelScale(const eng::ScreenState& screen);
void PanMainCamera(eng::Vec2 delta, float sensetivity);
// Puts the main camera back inside the borders (min, max per axis).
void ClampMainCamera(eng::Vec2 borderX, eng::Vec2 borderY);

// Pans the sandbox view with strokes that start on empty world space and
// that no other handler keeps (the drag hand keeps those that carry a body).
class CameraMovement : public eng::Behaviour, public eng::IPointerHandler {
  RB_COMPONENT(CameraMovement, eng::Behaviour)
 public:
  float sensetivity = 2.0f / kReferenceScreenHeight;
  eng::LayerMask findMask;
  eng::Vec2 borderX{-50, 50};
  eng::Vec2 borderY{-5, 30};
  // The world's rectangle (lower-left, upper-right): the view never shows
  // what lies beyond it, at any zoom. Unused while worldMax is not above
  // and right of worldMin.
  eng::Vec2 worldMin{0, 0}, worldMax{0, 0};
  // The least width of world the view shows when the scene starts or the
  // screen turns (0: no least): a tall phone screen gets a taller view
  // instead of a sliver of the scene, its lower edge where the scene put it.
  float minViewWidth = 0;
  bool _enableDrag = true;
  bool catapultShooting = false;
  bool vehicleDriving = false;  // the view follows a driven vehicle instead
  bool _canDrag = true;

  static void Describe(eng::TypeInfo& t);
  void Start() override;
  void OnDestroy() override;
  // After every pan and zoom of the frame, so no drawn frame shows beyond the borders.
  void LateUpdate() override;
  // Puts the main camera inside the borders and its view inside the world,
  // shrinking a view wider or taller than the world. Zooming calls it too,
  // so a locked camera keeps to the world as well.
  void KeepInside() const;
  // Applies minViewWidth when the screen's shape is new.
  void WidenForTheScreen();
  // The camera's x and y ranges at view size `size` for a screen of `aspect` (width / height).
  void Ranges(float size, float aspect, eng::Vec2& xRange, eng::Vec2& yRange) const;
  eng::PointerClaim OnPointerPress(const eng::PointerEvent& e) override;
  void OnPointerHold(const eng::PointerEvent& e) override;
  void OnPointerRelease(const eng::PointerEvent& e) override;
  // Whether a drag of the view would pan now.
  bool CanPan() const;

 private:
  // A dynamic body under the finger stops the view from moving under it.
  void CheckUnderFinger(eng::Vec2 worldPoint);
  float widenedFor_ = 0;  // the screen shape (width / height) minViewWidth was last applied for
};

class CameraScroll : public eng::Behaviour, public eng::IPointerHandler {
  RB_COMPONENT(CameraScroll, eng::Behaviour)
 public:
  float sensetivity = 2.0f / kReferenceScreenHeight;
  eng::Vec2 borderX{-50, 50};
  eng::Vec2 borderY{-5, 30};
  bool _enableDrag = true;
  eng::Ref<eng::Transform> slingshot;
  eng::Ref<eng::Transform> currentTargetObject;
  float currentFollowTime = 0;
  bool targeted = false;
  float minOrthographicSize = 7;
  float maxOrthographicSize = 8;
  float orthographicSizeChangeSpeed = 1;
  float targetOrthographicSize = 0;

  static void Describe(eng::TypeInfo& t);
  void Start() override;
  void OnDestroy() override;
  void Update() override;
  eng::PointerClaim OnPointerPress(const eng::PointerEvent& e) override;
  void OnPointerHold(const eng::PointerEvent& e) override;
  void OnPointerRelease(const eng::PointerEvent& e) override;
  void FollowTarget(float followTime, eng::Transform* target);

 private:
  eng::Routine Follow(float followTime, eng::Transform* target);
  eng::Routine BackToSlingshot();
};

class CameraLock : public eng::Behaviour {
  RB_COMPONENT(CameraLock, eng::Behaviour)
 public:
  bool _work = true;
  eng::Ref<CameraMovement> _cameraMovement;

  static void Describe(eng::TypeInfo& t) {
    t.field("_cameraMovement", &CameraLock::_cameraMovement);
    t.method("Change", &CameraLock::Change);
  }
  void Start() override;
  void Change();
};

class CameraFollow : public eng::Behaviour {
  RB_COMPONENT(CameraFollow, eng::Behaviour)
 public:
  eng::Ref<eng::Transform> selectedTarget;
  eng::Ref<eng::Transform> target;
  float speed = 2;
  eng::Vec3 offset{0, 1.5f, -100};
  bool targetAwake = false;
  bool changeZoom = false;
  float startSize = 5;
  static constexpr float endSize = 10;
  static constexpr float maxSpeed = 50;
  static constexpr float zoomSpeed = 5;

  static void Describe(eng::TypeInfo& t);
  void Start() override;
  void LateUpdate() override;
  void SelectTarget();
};

class ScreenCollider : public eng::Behaviour {
  RB_COMPONENT(ScreenCollider, eng::Behaviour)
 public:
  eng::Ref<eng::Object> top, bottom, left, right;

  static void Describe(eng::TypeInfo&) {}
  void Awake() override;
  void Start() override;
};

}  // namespace game
