/*
 * Moves, zooms and bounds the main camera, and lays trigger strips round the edges of its view.
 * Pointer strokes reach the two panning components through the PointerRouter, which they join in
 * Start and leave in OnDestroy, and both turn pixels into world units with the same pan function.
 * The sandbox camera corrects its size and place in LateUpdate; the scrolling one clamps at the
 * end of Update and ignores drags during a scripted follow, whose two chained coroutines set the
 * fields Update reads. The follower camera instead moves the object it sits on.
 */
#include "game/sandbox/camera_movement.hpp"

#include <algorithm>
#include <cmath>

#include "engine/camera/camera.hpp"
#include "engine/core/world.hpp"
#include "engine/physics/collider2d.hpp"
#include "engine/physics/rigidbody2d.hpp"
#include "game/sandbox/body.hpp"
#include "game/sandbox/follow_to_mouse.hpp"
#include "game/sandbox/tools.hpp"

namespace game {

RB_TYPE(CameraMovement)
RB_TYPE(CameraScroll)
RB_TYPE(CameraLock)
RB_TYPE(CameraFollow)
RB_TYPE(ScreenCollider)

float ReferencePixelScale(const eng::ScreenState& screen) {
  // A 2400-pixel screen gives 720 / 2400 = 0.3. A height of zero, as with no window yet, gives 1
  // instead of a division by zero.
  return screen.height > 0 ? kReferenceScreenHeight / static_cast<float>(screen.height) : 1.0f;
}

void PanMainCamera(eng::Vec2 delta, float sensetivity) {
  eng::Camera* cam = eng::Camera::main();
  if (!cam) return;
  // Scaled by the view size so the world follows the finger at any zoom, and
  // by the screen's height so it does on any screen: a drag across a phone's
  // 2400 device pixels is the same stroke as one across a 720-pixel window.
  float k = sensetivity * cam->orthographicSize * ReferencePixelScale(cam->world().screen);
  // Negative, because the camera goes against the stroke so that the world goes with it. At view
  // size 5 and the default sensitivity on 2400 pixels, k is 2 / 720 * 5 * 0.3, about 0.0042, which
  // is the 10 units of view height divided by 2400.
  cam->transform().Translate(eng::Vec3(-delta.x * k, -delta.y * k, 0));
}

void ClampMainCamera(eng::Vec2 borderX, eng::Vec2 borderY) {
  eng::Camera* cam = eng::Camera::main();
  if (!cam) return;
  eng::Vec3 p = cam->transform().position();
  eng::Vec3 c{eng::mathf::Clamp(p.x, borderX.x, borderX.y), eng::mathf::Clamp(p.y, borderY.x, borderY.y), p.z};
  // The position is written only when the clamp changed it, so a camera already inside is not
  // moved each frame. Depth is left alone.
  if (!(c == p)) cam->transform().SetPosition(c);
}

// CameraMovement ----------------------------------------------------------------

void CameraMovement::Describe(eng::TypeInfo& t) {
  t.field("sensetivity", &CameraMovement::sensetivity);
  t.field("findMask", &CameraMovement::findMask);
  t.field("borderX", &CameraMovement::borderX);
  t.field("borderY", &CameraMovement::borderY);
  t.field("worldMin", &CameraMovement::worldMin);
  t.field("worldMax", &CameraMovement::worldMax);
  t.field("minViewWidth", &CameraMovement::minViewWidth);
  t.field("_enableDrag", &CameraMovement::_enableDrag);
  t.field("catapultShooting", &CameraMovement::catapultShooting);
}

namespace {
// Adding installs the router for the world, while removal only looks for one, so a component
// destroyed in a world without a router has nothing to do.
void Listen(eng::Behaviour* b, eng::IPointerHandler* h, bool on) {
  if (on) eng::PointerRouter::Install(b->world()).Add(h, b, eng::PointerPriority::kCameraPan);
  else if (auto* router = eng::PointerRouter::Find(b->world())) router->Remove(h);
}
}  // namespace

void CameraMovement::Start() { Listen(this, this, true); }

void CameraMovement::OnDestroy() { Listen(this, this, false); }

// Widening comes first because it can enlarge the view and raise its centre past the world's edge;
// KeepInside then corrects both before the frame is drawn.
void CameraMovement::LateUpdate() {
  WidenForTheScreen();
  KeepInside();
}

// Works once for each new screen shape. With minViewWidth 10 and an aspect of 0.5 the wanted size
// is 10 / (2 * 0.5) = 10; a camera at y 0 with size 5 has its lower edge at -5, so it gets size 10
// and moves to y 5, which keeps that edge at -5.
void CameraMovement::WidenForTheScreen() {
  eng::Camera* cam = eng::Camera::main();
  if (!cam || minViewWidth <= 0) return;
  const auto& screen = cam->world().screen;
  if (screen.width <= 0 || screen.height <= 0) return;
  const float aspect = static_cast<float>(screen.width) / static_cast<float>(screen.height);
  if (aspect == widenedFor_) return;
  // Recorded even when the view is already wide enough, so that zooming in later on the same
  // screen is not undone by the next LateUpdate.
  widenedFor_ = aspect;
  const float wanted = minViewWidth / (2 * aspect);
  if (cam->orthographicSize >= wanted) return;
  eng::Vec3 p = cam->transform().position();
  const float bottom = p.y - cam->orthographicSize;
  cam->orthographicSize = wanted;
  cam->transform().SetPosition({p.x, bottom + wanted, p.z});
}

void CameraMovement::Ranges(float size, float aspect, eng::Vec2& xRange, eng::Vec2& yRange) const {
  xRange = borderX;
  yRange = borderY;
  if (!(worldMax.x > worldMin.x && worldMax.y > worldMin.y)) return;
  // Where the centre may go so the view's edges stay in the world; a view
  // as large as the world has one place, its middle.
  auto axis = [](float lo, float hi, float half, eng::Vec2 border) {
    // With a world from -20 to 20 and a half view of 5 the centre may go from -15 to 15. A half
    // view of 25 would give 5 to -5, an inverted range, which collapses to the middle, 0.
    eng::Vec2 r{lo + half, hi - half};
    if (r.x > r.y) r.x = r.y = (lo + hi) / 2;
    // The designer's borders narrow it further, unless they would push the view out.
    eng::Vec2 n{std::max(r.x, border.x), std::min(r.y, border.y)};
    // Borders of -10 to 50 narrow -15 to 15 down to -10 to 15. Borders of 16 to 50 would leave 16
    // to 15, which is empty, so the world's own range is used.
    return n.x <= n.y ? n : r;
  };
  xRange = axis(worldMin.x, worldMax.x, size * aspect, borderX);
  yRange = axis(worldMin.y, worldMax.y, size, borderY);
}

void CameraMovement::KeepInside() const {
  eng::Camera* cam = eng::Camera::main();
  if (!cam) return;
  const auto& screen = cam->world().screen;
  float aspect = screen.height > 0 ? static_cast<float>(screen.width) / static_cast<float>(screen.height) : 1.0f;
  if (worldMax.x > worldMin.x && worldMax.y > worldMin.y) {
    // The largest size at which neither axis shows more than the world. A world of 40 by 20 on an
    // aspect of 2.5 allows 10 by height but 40 / 5 = 8 by width, so 8 is taken. The size must be
    // cut before Ranges is called, since the ranges depend on it.
    float fit = std::min((worldMax.y - worldMin.y) / 2, (worldMax.x - worldMin.x) / (2 * aspect));
    if (cam->orthographicSize > fit) cam->orthographicSize = fit;
  }
  eng::Vec2 xr, yr;
  Ranges(cam->orthographicSize, aspect, xr, yr);
  ClampMainCamera(xr, yr);
}

void CameraMovement::CheckUnderFinger(eng::Vec2 worldPoint) {
  eng::Collider2D* col = Tools::CheckCollision(worldPoint, findMask).collider;
  eng::Rigidbody2D* rb = col ? col->attachedRigidbody() : nullptr;
  // Empty space, a collider without a body and a body that is not dynamic all leave the view free
  // to pan.
  _canDrag = rb ? !body::IsDynamic(*rb) : true;
}

bool CameraMovement::CanPan() const { return _canDrag && _enableDrag && !catapultShooting && !vehicleDriving; }

eng::PointerClaim CameraMovement::OnPointerPress(const eng::PointerEvent& e) {
  CheckUnderFinger(e.worldInView);
  return eng::PointerClaim::Watch;
}

// The check is repeated on each hold, so a stroke that runs onto a dynamic body stops panning
// there and resumes once it has left it.
void CameraMovement::OnPointerHold(const eng::PointerEvent& e) {
  CheckUnderFinger(e.worldInView);
  if (e.screenDelta.SqrLength() > 0 && CanPan()) PanMainCamera(e.screenDelta, sensetivity);
}

// The release can carry a last bit of movement, which is panned like the rest.
void CameraMovement::OnPointerRelease(const eng::PointerEvent& e) { OnPointerHold(e); }

// CameraScroll ------------------------------------------------------------------

void CameraScroll::Describe(eng::TypeInfo& t) {
  t.field("sensetivity", &CameraScroll::sensetivity);
  t.field("borderX", &CameraScroll::borderX);
  t.field("borderY", &CameraScroll::borderY);
  t.field("_enableDrag", &CameraScroll::_enableDrag);
  t.field("slingshot", &CameraScroll::slingshot);
  t.field("minOrthographicSize", &CameraScroll::minOrthographicSize);
  t.field("maxOrthographicSize", &CameraScroll::maxOrthographicSize);
  t.field("orthographicSizeChangeSpeed", &CameraScroll::orthographicSizeChangeSpeed);
}

void CameraScroll::Start() { Listen(this, this, true); }

void CameraScroll::OnDestroy() { Listen(this, this, false); }

eng::PointerClaim CameraScroll::OnPointerPress(const eng::PointerEvent&) { return eng::PointerClaim::Watch; }

void CameraScroll::OnPointerHold(const eng::PointerEvent& e) {
  // While a target is followed a drag would fight the easing in Update, so it is dropped.
  if (e.screenDelta.SqrLength() > 0 && _enableDrag && !targeted) PanMainCamera(e.screenDelta, sensetivity);
}

void CameraScroll::OnPointerRelease(const eng::PointerEvent& e) { OnPointerHold(e); }

void CameraScroll::Update() {
  eng::Camera* cam = eng::Camera::main();
  if (!cam) return;
  float dt = eng::Time::unscaledDeltaTime();  // zoom and follow keep moving while the game is paused
  // The share of the remaining gap closed in this frame: speed 1 at 0.02 seconds closes 2 percent.
  // The clamp to 1 keeps a long frame from overshooting.
  float sizeStep = eng::mathf::Clamp01(orthographicSizeChangeSpeed * dt);
  // The target may have been destroyed during the follow. The camera then stays where it is and
  // just eases back to the smallest size, with drags still held off until the coroutines finish.
  eng::Transform* target = currentTargetObject.get();
  if (targeted && target) {
    eng::Vec3 p = cam->transform().position();
    eng::Vec2 to = target->position().xy();
    float k = eng::mathf::Clamp01(currentFollowTime * dt);
    cam->transform().SetPosition(eng::Vec3(p.x + (to.x - p.x) * k, p.y + (to.y - p.y) * k, p.z));
    auto* rb = target->gameObject().GetComponent<eng::Rigidbody2D>();
    float speed = rb ? body::Speed(*rb) : 0;
    // The view grows with the target's speed up to 10 units a second: at speed 5, sizes 7 and 8
    // give 7.5. A target without a body counts as standing still.
    targetOrthographicSize =
        minOrthographicSize + (maxOrthographicSize - minOrthographicSize) * eng::mathf::Clamp01(speed / 10);
    cam->orthographicSize += (targetOrthographicSize - cam->orthographicSize) * sizeStep;
  } else {
    cam->orthographicSize += (minOrthographicSize - cam->orthographicSize) * sizeStep;
  }
  ClampMainCamera(borderX, borderY);
}

void CameraScroll::FollowTarget(float followTime, eng::Transform* target) {
  StartCoroutine(Follow(followTime, target));
}

// followTime is used twice, as the seconds to wait and as the easing rate Update multiplies by the
// frame time. The targeted flag stays set when the wait ends, because the way back is a follow
// too.
eng::Routine CameraScroll::Follow(float followTime, eng::Transform* target) {
  targeted = true;
  currentTargetObject = target;
  currentFollowTime = followTime;
  co_await eng::WaitSeconds{followTime};
  StartCoroutine(BackToSlingshot());
}

// Follows the slingshot for two seconds, then clears targeted, which gives dragging back to the
// player.
eng::Routine CameraScroll::BackToSlingshot() {
  currentTargetObject = slingshot;
  currentFollowTime = 2;
  co_await eng::WaitSeconds{2};
  currentTargetObject.reset();
  targeted = false;
  currentFollowTime = 0;
}

// CameraLock --------------------------------------------------------------------

void CameraLock::Start() {
  if (!_cameraMovement) _cameraMovement = world().FindFirst<CameraMovement>(true);
  // The flag starts from the component's real state, so the first Change flips what the player
  // sees.
  if (_cameraMovement) _work = _cameraMovement->enabled();
}

void CameraLock::Change() {
  _work = !_work;
  if (_cameraMovement) _cameraMovement->SetEnabled(_work);
}

// CameraFollow ------------------------------------------------------------------

void CameraFollow::Describe(eng::TypeInfo& t) {
  t.field("selectedTarget", &CameraFollow::selectedTarget);
  t.field("speed", &CameraFollow::speed);
  t.field("offset", &CameraFollow::offset);
  t.field("targetAwake", &CameraFollow::targetAwake);
  t.field("changeZoom", &CameraFollow::changeZoom);
  t.method("SelectTarget", &CameraFollow::SelectTarget);
}

// Snaps to a target known at the start, so that the scene does not open with a glide. The camera's
// size at that moment becomes the size LateUpdate returns to when the target rests.
void CameraFollow::Start() {
  if (targetAwake) target = selectedTarget;
  if (target) {
    transform().SetPosition(target->position() + offset);
    if (auto* cam = GetComponent<eng::Camera>()) startSize = cam->orthographicSize;
  }
}

void CameraFollow::SelectTarget() { target = selectedTarget; }

namespace {
// Spherical interpolation of positions, as a camera glide expects: the
// direction turns evenly and the length blends linearly.
eng::Vec3 Slerp(eng::Vec3 a, eng::Vec3 b, float t) {
  t = eng::mathf::Clamp01(t);
  float la = a.Length(), lb = b.Length();
  // A vector of almost no length has no direction to turn from, so the blend is linear.
  if (la < 1e-5f || lb < 1e-5f) return eng::Vec3::Lerp(a, b, t);
  eng::Vec3 na = a * (1 / la), nb = b * (1 / lb);
  // Rounding can push the dot product of two unit vectors just past 1, where acos gives no number.
  float dot = eng::mathf::Clamp(na.x * nb.x + na.y * nb.y + na.z * nb.z, -1, 1);
  float theta = std::acos(dot);
  // For nearly equal directions the sine below approaches zero and the division would lose all
  // precision; a straight blend is the same path there.
  if (theta < 1e-4f) return eng::Vec3::Lerp(a, b, t);
  float s = std::sin(theta);
  eng::Vec3 dir = na * (std::sin((1 - t) * theta) / s) + nb * (std::sin(t * theta) / s);
  // Halfway from (10, 0, 0) to (0, 20, 0) the direction is at 45 degrees and the length is 15,
  // which gives about (10.6, 10.6, 0).
  return dir * eng::mathf::LerpUnclamped(la, lb, t);
}
}  // namespace

void CameraFollow::LateUpdate() {
  eng::Transform* t = target.get();
  if (!t) return;
  float dt = eng::Time::deltaTime();
  transform().SetPosition(Slerp(transform().position(), t->position() + offset, speed * dt));
  auto* rb = t->gameObject().GetComponent<eng::Rigidbody2D>();
  auto* cam = GetComponent<eng::Camera>();
  if (!rb || !changeZoom || !cam) return;
  float s = std::min(body::Speed(*rb) / maxSpeed, 1.0f);
  // A smooth step, flat at both ends, so the zoom starts and stops gently. Speed 25 of 50 gives s
  // = 0.5 and k = 0.75 - 0.25 = 0.5, so a start size of 5 aims at 7.5.
  float k = 3 * s * s - 2 * s * s * s;
  float desired = endSize * k + startSize * (1 - k);
  cam->orthographicSize += (desired - cam->orthographicSize) * eng::mathf::Clamp01(zoomSpeed * dt);
}

// ScreenCollider ----------------------------------------------------------------

void ScreenCollider::Awake() {
  // The children take this object's tag and layer, so code that tells colliders apart by either
  // treats the strips like their parent.
  auto make = [this](const char* name) {
    eng::Object* o = world().CreateObject(name, &transform());
    o->tag = gameObject().tag;
    o->SetLayer(gameObject().layer());
    return o;
  };
  top = make("Top");
  bottom = make("Bottom");
  left = make("Left");
  right = make("Right");
}

void ScreenCollider::Start() {
  eng::Camera* cam = eng::Camera::main();
  if (!cam) return;
  // The view is measured once, from the screen's two opposite corners. Without a main camera the
  // four children stay without colliders.
  eng::Vec2 lo = cam->ScreenToWorldPoint(eng::Vec3(0, 0, 0)).xy();
  eng::Vec2 hi = cam->ScreenToWorldPoint(eng::Vec3(static_cast<float>(world().screen.width),
                                                   static_cast<float>(world().screen.height), 0)).xy();
  float w = hi.x - lo.x, h = hi.y - lo.y;
  constexpr float kThickness = 0.1f;
  // Each strip's corner sits at its object's position, so the strips touch
  // the view from outside.
  auto strip = [](eng::Object* o, eng::Vec2 corner, eng::Vec2 size) {
    if (!o) return;
    o->transform().SetPosition(corner);
    auto* box = o->AddComponent<eng::BoxCollider2D>();
    box->isTrigger = true;
    box->size = size;
    // A box is centred on its offset, so half the size puts its lower-left corner at the object's
    // position.
    box->offset = size * 0.5f;
  };
  // For a view from -5 to 5 in height the top strip covers 5 to 5.1 and the bottom one -5.1 to -5,
  // which is why the bottom and left corners are moved out by the thickness.
  strip(top.get(), {lo.x, hi.y}, {w, kThickness});
  strip(bottom.get(), {lo.x, lo.y - kThickness}, {w, kThickness});
  strip(left.get(), {lo.x - kThickness, lo.y}, {kThickness, h});
  strip(right.get(), {hi.x, lo.y}, {kThickness, h});
}

}  // namespace game
