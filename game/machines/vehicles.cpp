/*
 * Gives the player control of a vehicle, drives it, and runs the tank's turret, gun and engine
 * effects. Transport::Control asks TransportManagement to toggle control; while control lasts, its
 * FixedUpdate moves the hull and the camera and writes transportDrive, which TankController reads
 * each frame for smoke and sound. HoldButton turns pointer events into paired down and up events.
 * StopControl is where driving state is cleared, whether the player, a lost vehicle or an opened
 * item bar ended it. Body constraints also link the parts: a frozen hull or turret does not drive.
 */
#include "game/machines/vehicles.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "game/characters/balance.hpp"
#include "game/economy/money.hpp"
#include "game/effects/sound.hpp"
#include "game/effects/spawners.hpp"
#include "game/sandbox/body.hpp"
#include "game/sandbox/camera_movement.hpp"
#include "game/sandbox/follow_to_mouse.hpp"

namespace game {

RB_TYPE(Transport)
RB_TYPE(ActivationTank)
RB_TYPE(TransportManagement)
RB_TYPE(TankController)
RB_TYPE(HoldButton)
static_assert(std::is_base_of_v<IRunning, Transport>);
static_assert(std::is_base_of_v<IBlastProof, Transport>);

// --- Transport --------------------------------------------------------------

void Transport::Describe(eng::TypeInfo& t) {
  t.field("transportBase", &Transport::transportBase);
  t.field("transportMuzzle", &Transport::transportMuzzle);
  t.field("speed", &Transport::speed);
  t.field("attackEvents", &Transport::attackEvents);
  t.field("flipEvents", &Transport::flipEvents);
  t.method("Control", &Transport::Control);
  t.method("Attack", &Transport::Attack);
  t.method("Flip", &Transport::Flip);
}

void Transport::Control() {
  // Without a transportBase the object's own transform stands in as the hull.
  if (auto* management = world().FindFirst<TransportManagement>())
    management->Trigger(transportBase ? transportBase.get() : &transform());
}

void ActivationTank::Activate() {
  // Does nothing when no Transport is found.
  if (auto* transport = gameObject().GetComponentInParent<Transport>()) transport->Control();
}

// --- TransportManagement ----------------------------------------------------

void TransportManagement::Describe(eng::TypeInfo& t) {
  t.field("shopPanel", &TransportManagement::shopPanel);
  t.field("rightButton", &TransportManagement::rightButton);
  t.field("leftButton", &TransportManagement::leftButton);
  t.field("shotButton", &TransportManagement::shotButton);
  t.field("smoothness", &TransportManagement::smoothness);
  t.field("cameraMovementDuration", &TransportManagement::cameraMovementDuration);
  t.field("endSpeed", &TransportManagement::endSpeed);
  t.field("distanceThreshold", &TransportManagement::distanceThreshold);
  t.method("OnRightButtonDown", &TransportManagement::OnRightButtonDown);
  t.method("OnRightButtonUp", &TransportManagement::OnRightButtonUp);
  t.method("OnLeftButtonDown", &TransportManagement::OnLeftButtonDown);
  t.method("OnLeftButtonUp", &TransportManagement::OnLeftButtonUp);
  t.method("OnShotButtonClick", &TransportManagement::OnShotButtonClick);
  t.method("StopControl", &TransportManagement::StopControl);
  t.method("Trigger", &TransportManagement::TriggerBinding);
  t.method("StartControl", &TransportManagement::StartControlBinding);
}

void TransportManagement::Start() {
  mainCamera = eng::Camera::main();
  starsAd = world().FindFirst<StarsAd>(true);
  _followToMouse = world().FindFirst<FollowToMouse>(true);
  ShowButtons(false);
}

bool TransportManagement::ItemBarOpen() const {
  // A missing panel, or one without IItemBarPanel, counts as closed.
  if (!shopPanel) return false;
  auto* panel = shopPanel->gameObject().GetComponent<IItemBarPanel>();
  return panel && panel->IsOpen();
}

void TransportManagement::SetItemBar(bool open) {
  if (auto* panel = shopPanel ? shopPanel->gameObject().GetComponent<IItemBarPanel>() : nullptr) panel->SetOpen(open);
}

// A pure toggle: while one vehicle is controlled, a call for another ends control and ignores the
// argument, so switching takes two calls.
void TransportManagement::Trigger(eng::Transform* transport) {
  if (!isControl) StartControl(transport);
  else StopControl();
}

void TransportManagement::StartControl(eng::Transform* transport) {
  if (!transport) return;
  currentTransport = transport;
  transportRigidbody = transport->gameObject().GetComponent<eng::Rigidbody2D>();
  // May come back null. Control then still starts and the camera follows, but FixedUpdate returns
  // before driving.
  transportScript = transport->gameObject().GetComponentInParent<Transport>();
  if (transportScript) transportScript->activeTransport = true;
  isControl = true;
  // Restarts the grace period that Update measures before an open item bar can end control.
  timeControl = 0;
  if (starsAd) starsAd->canActive = false;
  if (shopPanel && ItemBarOpen()) {
    shopPanel->Play("ToClose");
    SetItemBar(false);
  }
  ShowButtons(true);
  SetPanning(false);
  // Started after currentTransport and isControl are set, because Glide reads both.
  StartCoroutine(Glide());
}

void TransportManagement::StopControl() {
  if (transportScript) {
    transportScript->activeTransport = false;
    // FixedUpdate stops writing this flag once control ends, so without the reset the smoke and
    // engine sound would go on.
    transportScript->transportDrive = false;
  }
  // Otherwise a button still held would drive the next vehicle at once.
  rightButtonPressed = leftButtonPressed = false;
  currentTransport.reset();
  transportRigidbody.reset();
  transportScript.reset();
  isControl = false;
  timeControl = 0;
  if (starsAd) starsAd->canActive = true;
  // When opening the bar is what ended control, it is already open and the animation is not played
  // again.
  if (shopPanel && !ItemBarOpen()) {
    shopPanel->Play("ToOpen");
    SetItemBar(true);
  }
  ShowButtons(false);
  SetPanning(true);
}

void TransportManagement::ShowButtons(bool on) {
  for (eng::Object* b : {rightButton.get(), leftButton.get(), shotButton.get()})
    if (b) b->SetActive(on);
}

// Panning would drag the view away from the vehicle it follows.
void TransportManagement::SetPanning(bool on) {
  // The flag is the reverse of the argument: SetPanning(false) marks a vehicle as being driven.
  if (auto* camera = world().FindFirst<CameraMovement>(true)) camera->vehicleDriving = !on;
}

void TransportManagement::OnShotButtonClick() {
  if (isControl && transportScript) transportScript->Attack();
}

// Moves the camera in two stages towards the point where the hull stood when control began. The
// first eases over cameraMovementDuration, the second covers what is left at endSpeed and snaps
// once within distanceThreshold. Ending control stops either stage, except that a camera already
// within the threshold still snaps.
eng::Routine TransportManagement::Glide() {
  eng::Camera* camera = mainCamera.get();
  eng::Transform* hull = currentTransport.get();
  if (!camera || !hull) co_return;
  initialCameraPosition = camera->transform().position();
  // Keeps the camera's own depth, so the glide runs in the plane.
  targetCameraPosition = eng::Vec3(hull->position().xy(), initialCameraPosition.z);
  float elapsed = 0;
  while (elapsed < cameraMovementDuration && isControl) {
    float t = std::clamp(elapsed / cameraMovementDuration, 0.0f, 1.0f);
    // Smoothstep, slow at both ends: t = 0.25 gives about 0.16 and t = 0.5 gives 0.5.
    float eased = t * t * (3 - 2 * t);
    if (mainCamera)
      mainCamera->transform().SetPosition(initialCameraPosition + (targetCameraPosition - initialCameraPosition) * eased);
    co_await eng::NextFrame{};
    elapsed += eng::Time::deltaTime();
  }
  while (mainCamera) {
    eng::Transform& cam = mainCamera->transform();
    eng::Vec3 to = targetCameraPosition - cam.position();
    float distance = to.Length();
    if (distance <= distanceThreshold) {
      cam.SetPosition(targetCameraPosition);
      co_return;
    }
    if (!isControl) co_return;
    // Capped at the remaining distance so the camera cannot overshoot: with 0.2 left and a step of
    // 0.5 it moves 0.2.
    float step = std::min(distance, endSpeed * eng::Time::deltaTime());
    cam.SetPosition(cam.position() + to * (step / distance));
    co_await eng::NextFrame{};
  }
}

void TransportManagement::Update() {
  if (!isControl) return;
  // The vehicle was destroyed while driven; StopControl brings back the bar, the panning and the
  // hidden buttons.
  if (!currentTransport) {
    StopControl();
    return;
  }
  // An item bar that reports open during the first kOpenGrace seconds is tolerated; later it means
  // the player wants the bar back.
  if (ItemBarOpen() && timeControl >= kOpenGrace) {
    StopControl();
    return;
  }
  timeControl += eng::Time::deltaTime();
}

void TransportManagement::FixedUpdate() {
  if (!isControl || !currentTransport) return;
  eng::Transform* hull = currentTransport.get();
  if (eng::Camera* camera = mainCamera.get()) {
    eng::Vec3 cam = camera->transform().position();
    eng::Vec3 target(hull->position().xy(), cam.z);
    // The share of the gap closed in one step: smoothness 5 at a step of 0.02 s closes a tenth.
    // The clamp to 1 keeps large values from overshooting.
    float k = std::clamp(smoothness * eng::Time::fixedDeltaTime(), 0.0f, 1.0f);
    camera->transform().SetPosition(cam + (target - cam) * k);
  }
  Transport* transport = transportScript.get();
  eng::Rigidbody2D* rb = transportRigidbody.get();
  if (!transport || !rb || !transport->transportMuzzle) return;
  auto* muzzle = transport->transportMuzzle->gameObject().GetComponent<eng::Rigidbody2D>();
  // A frozen hull or turret stays put, and its engine falls quiet.
  if (body::Constraints(*rb) != body::kNone || (muzzle && body::Constraints(*muzzle) != body::kNone)) {
    transport->transportDrive = false;
    return;
  }
  float direction = 0;
  eng::Vec3 scale = hull->localScale();
  // Right wins when both buttons are held.
  if (rightButtonPressed) {
    // The sign of scale.x is the facing, positive for right. Testing it first means Flip runs once
    // per turn and not on each step.
    if (scale.x < 0) {
      hull->SetLocalScale({-scale.x, scale.y, scale.z});
      transport->Flip();
    }
    direction = 1;
  } else if (leftButtonPressed) {
    if (scale.x > 0) {
      hull->SetLocalScale({-scale.x, scale.y, scale.z});
      transport->Flip();
    }
    direction = -1;
  }
  transport->transportDrive = direction != 0;
  // Replaces the horizontal speed but keeps the vertical one, so the vehicle still falls. With no
  // button held the horizontal speed becomes 0 at once.
  rb->SetVelocity({direction * transport->speed, rb->velocity().y});
}

// --- TankController ---------------------------------------------------------

void TankController::Describe(eng::TypeInfo& t) {
  t.field("shotSound", &TankController::shotSound);
  t.field("shotParticles", &TankController::shotParticles);
  t.field("tankBase", &TankController::tankBase);
  t.field("tankMuzzle", &TankController::tankMuzzle);
  t.field("tankBaseBalance", &TankController::tankBaseBalance);
  t.field("tankMuzzleBalance", &TankController::tankMuzzleBalance);
  t.field("shotTransform", &TankController::shotTransform);
  t.field("tntPrefab", &TankController::tntPrefab);
  t.field("shotForce", &TankController::shotForce);
  t.field("shotCooldown", &TankController::shotCooldown);
  t.field("smokeParticles", &TankController::smokeParticles);
  t.field("smokeAudio", &TankController::smokeAudio);
  t.field("audioFadeDuration", &TankController::audioFadeDuration);
  t.method("ShotTNT", &TankController::ShotTNT);
  t.method("FlipBalance", &TankController::FlipBalance);
}

void TankController::Start() {
  auto* source = gameObject().AddComponent<eng::AudioSource>();
  source->clip = smokeAudio;
  source->loop = true;
  source->playOnAwake = false;
  // Starts silent, because Fade raises the volume from its current value.
  source->volume = 0;
  smokeAudioSource = source;
  hand_ = world().FindFirst<FollowToMouse>(true);
}

void TankController::Update() {
  Transport* transport = GetComponent<Transport>();
  Smoke(transport);
  Aim(transport);
  if (eng::Time::time() - lastShotTime >= shotCooldown) canShoot = true;
}

void TankController::Smoke(Transport* transport) {
  eng::ParticleSystem* smoke = smokeParticles.get();
  // Without a particle system the engine sound is skipped too, as the fade is started below.
  if (!smoke) return;
  bool driving = transport && transport->transportDrive;
  // isAudioPlaying holds the last state asked for, not the state of the source, so one fade starts
  // per change. The old fade is stopped first, or two coroutines would write the volume in turn.
  if (driving != isAudioPlaying) {
    isAudioPlaying = driving;
    if (fade_) StopCoroutine(fade_);
    fade_ = StartCoroutine(Fade(driving ? 1.0f : 0.0f));
  }
  if (driving && !smoke->isPlaying()) smoke->Play();
  if (!driving && smoke->isPlaying()) smoke->Stop();
}

eng::Routine TankController::Fade(float to) {
  eng::AudioSource* source = smokeAudioSource.get();
  if (!source) co_return;
  // Starting from the current volume avoids a jump when a fade is reversed midway: fading out from
  // 0.6 over 1 s reaches 0.3 after half a second.
  float from = source->volume;
  if (to > 0 && !source->isPlaying()) source->Play();
  float elapsed = 0;
  while (elapsed < audioFadeDuration) {
    co_await eng::NextFrame{};
    elapsed += eng::Time::deltaTime();
    // The source may have gone during the wait, so it is checked again before use.
    if (!smokeAudioSource) co_return;
    smokeAudioSource->volume = from + (to - from) * std::clamp(elapsed / audioFadeDuration, 0.0f, 1.0f);
  }
  if (to <= 0 && smokeAudioSource) smokeAudioSource->Stop();
}

bool TankController::TurretDragged() const {
  FollowToMouse* hand = hand_.get();
  eng::Rigidbody2D* turret = tankMuzzle.get();
  if (!hand || !turret || !hand->_rig) return false;
  // Matches the turret's body or another body on the same object.
  return hand->_rig.get() == turret || &hand->_rig->gameObject() == &turret->gameObject();
}

// While the hand drags the turret, balancing is off and the hull is held in place; on letting go,
// both are undone. tankFreezeFirst marks that the hull has been dealt with for this drag, and
// tankFreeze remembers that it was frozen beforehand, so that such a hull stays frozen.
void TankController::Aim(Transport* transport) {
  eng::Rigidbody2D* turret = tankMuzzle.get();
  Balance* balance = tankMuzzleBalance.get();
  if (!turret || !balance) return;
  eng::Rigidbody2D* hull = tankBase.get();
  if (!TurretDragged()) {
    balance->SetEnabled(true);
    bool unconstrained = hull && body::Constraints(*hull) == body::kNone;
    if ((unconstrained || (transport && transport->rotatingTransport)) && tankFreezeFirst) {
      tankFreezeFirst = tankFreezeFlag = false;
      if (hull && !tankFreeze) body::SetConstraints(*hull, body::kNone);
      if (transport) transport->rotatingTransport = false;
    }
    return;
  }
  balance->SetEnabled(false);
  // Follows the turret during the drag, so that balancing later holds the angle it was left at and
  // does not swing it back.
  balance->restingAngle = turret->transform().rotation();
  // Just the first frame of a drag may look at the constraints. A second look would find the
  // freeze set below and take it for one that was there before.
  if (!tankFreezeFirst && hull) {
    tankFreezeFirst = true;
    if (body::Constraints(*hull) != body::kNone) {
      tankFreeze = true;
      eng::Log::Info("tankFreeze true");
    } else {
      // Rotation stays free. The constraint also makes TransportManagement::FixedUpdate stop
      // driving while the turret is aimed.
      body::SetConstraints(*hull, eng::RigidbodyConstraints2D::FreezePosition);
      tankFreeze = false;
      eng::Log::Info("tankFreeze false");
    }
  }
  if (transport) transport->rotatingTransport = true;
}

void TankController::ShotTNT() {
  if (!canShoot || !tntPrefab || !shotTransform) return;
  eng::Vec2 at = shotTransform->position().xy();
  // The shell becomes a sibling of the tank, not a child, so it does not move along with the
  // tank's transform.
  eng::Transform* parent = transform().parent();
  eng::Object* shell = eng::Instantiate(*tntPrefab, parent, at);
  if (!shell) return;
  shell->transform().SetPosition(at);
  shell->transform().SetRotation(0);
  auto* rb = shell->GetComponent<eng::Rigidbody2D>();
  if (!rb) return;
  // An impulse, so a heavier shell leaves more slowly.
  rb->AddForce(shotTransform->up() * shotForce, eng::ForceMode2D::Impulse);
  rb->SetAngularVelocity(kShellSpin);
  if (shotSound) shotSound->Create();
  if (shotParticles) shotParticles->Create(at);
  // Update allows the next shot once shotCooldown has passed since lastShotTime.
  canShoot = false;
  lastShotTime = static_cast<float>(eng::Time::time());
}

void TankController::FlipBalance() {
  // Mirrors the held angle for a vehicle that turns round: 30 becomes -30.
  if (Balance* b = tankMuzzleBalance.get()) b->restingAngle = -b->restingAngle;
}

// --- HoldButton -------------------------------------------------------------

void HoldButton::Describe(eng::TypeInfo& t) {
  t.field("onDown", &HoldButton::onDown);
  t.field("onUp", &HoldButton::onUp);
  t.method("Down", &HoldButton::Down);
  t.method("Up", &HoldButton::Up);
}

void HoldButton::OnPointerDown(eng::PointerEventData&) { Down(); }
void HoldButton::OnPointerUp(eng::PointerEventData&) { Up(); }
// A button hidden while held (control given back) lets go.
void HoldButton::OnDisable() { Up(); }

// Sets down_ so that the matching Up knows there is a press to end.
void HoldButton::Down() {
  down_ = true;
  onDown.Invoke();
}

void HoldButton::Up() {
  // Lets OnDisable call Up freely: a button that was not held sends no onUp.
  if (!down_) return;
  // Cleared before the event, so a listener that hides this button, and so calls Up again through
  // OnDisable, does not fire onUp twice.
  down_ = false;
  onUp.Invoke();
}

}  // namespace game
