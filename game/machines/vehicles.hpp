#pragma once
// Drivable vehicles: the activate tool hands one to the player, the camera
// glides to it and follows it, three hold-to-drive buttons appear and the
// item bar slides away; activating it again or opening the bar gives control
// back. The tank aims its turret with the drag hand and fires TNT shells.
#include <memory>

#include "engine/audio/audio.hpp"
#include "engine/camera/camera.hpp"
#include "engine/content/template.hpp"
#include "engine/core/event.hpp"
#include "engine/core/object.hpp"
#include "engine/core/routine.hpp"
#include "engine/physics/rigidbody2d.hpp"
#include "engine/render/animator.hpp"
#include "engine/render/particles.hpp"
#include "engine/ui/event_system.hpp"
#include "game/catalogue/capabilities.hpp"
#include "game/items/activation.hpp"

namespace game {

class Balance;
class CreateParticles;
class CreateSound;
class FollowToMouse;
class StarsAd;

class Transport : public eng::Behaviour, public IRunning, public IBlastProof {
  RB_COMPONENT(Transport, eng::Behaviour)
 public:
  eng::Ref<eng::Transform> transportBase;
  eng::Ref<eng::Transform> transportMuzzle;
  float speed = 4;
  bool rotatingTransport = false;
  bool transportDrive = false;
  bool activeTransport = false;
  eng::VoidEvent attackEvents;
  eng::VoidEvent flipEvents;

  static void Describe(eng::TypeInfo& t);
  void Control();
  void Attack() { attackEvents.Invoke(); }
  void Flip() { flipEvents.Invoke(); }
  bool IsRunning() const override { return activeTransport; }
};

class ActivationTank : public Activation {
  RB_COMPONENT(ActivationTank, Activation)
 public:
  static void Describe(eng::TypeInfo& t) { t.method("Activate", &ActivationTank::Activate); }
  void Activate() override;
};

// One per sandbox scene: the driving controls and the camera while driving.
class TransportManagement : public eng::Behaviour {
  RB_COMPONENT(TransportManagement, eng::Behaviour)
 public:
  // Opening the item bar this soon after control began is the tap that
  // started it, not a wish to stop.
  static constexpr float kOpenGrace = 0.15f;

  eng::Ref<eng::Camera> mainCamera;
  eng::Ref<eng::Animator> shopPanel;
  eng::Ref<eng::Object> rightButton, leftButton, shotButton;
  float smoothness = 4;
  eng::Ref<StarsAd> starsAd;
  eng::Vec3 initialCameraPosition, targetCameraPosition;
  float cameraMovementDuration = 1.2f;
  float endSpeed = 0.1f;
  float distanceThreshold = 0.01f;
  bool rightButtonPressed = false, leftButtonPressed = false;
  // Held through a reference: an erased vehicle reads as none.
  eng::Ref<eng::Transform> currentTransport;
  bool isControl = false;
  eng::Ref<eng::Rigidbody2D> transportRigidbody;
  eng::Ref<Transport> transportScript;
  eng::Ref<FollowToMouse> _followToMouse;
  float timeControl = 0;

  static void Describe(eng::TypeInfo& t);
  void Start() override;
  void Update() override;
  void FixedUpdate() override;

  void Trigger(eng::Transform* transport);
  // Bindable forms: the object is the vehicle's hull.
  void TriggerBinding(eng::Object* o) { Trigger(o ? &o->transform() : nullptr); }
  void StartControlBinding(eng::Object* o) { StartControl(o ? &o->transform() : nullptr); }
  void StartControl(eng::Transform* transport);
  void StopControl();
  void OnRightButtonDown() { rightButtonPressed = true; }
  void OnRightButtonUp() { rightButtonPressed = false; }
  void OnLeftButtonDown() { leftButtonPressed = true; }
  void OnLeftButtonUp() { leftButtonPressed = false; }
  void OnShotButtonClick();

  bool ItemBarOpen() const;

 private:
  eng::Routine Glide();
  void ShowButtons(bool on);
  // The bar's state follows its slide.
  void SetItemBar(bool open);
  void SetPanning(bool on);
};

class TankController : public eng::Behaviour {
  RB_COMPONENT(TankController, eng::Behaviour)
 public:
  static constexpr float kShellSpin = -1500;  // degrees per second

  eng::Ref<CreateSound> shotSound;
  eng::Ref<CreateParticles> shotParticles;
  eng::Ref<eng::Rigidbody2D> tankBase, tankMuzzle;
  eng::Ref<Balance> tankBaseBalance, tankMuzzleBalance;
  eng::Ref<eng::Transform> shotTransform;
  std::shared_ptr<eng::Template> tntPrefab;
  float shotForce = 10;
  float shotCooldown = 0.5f;
  eng::Ref<eng::ParticleSystem> smokeParticles;
  std::shared_ptr<eng::AudioClip> smokeAudio;
  eng::Ref<eng::AudioSource> smokeAudioSource;
  bool isAudioPlaying = false;
  float audioFadeDuration = 0.25f;
  bool canShoot = true;
  float lastShotTime = -1000;
  bool tankFreeze = false;
  bool tankFreezeFirst = false, tankFreezeFlag = false;

  static void Describe(eng::TypeInfo& t);
  void Start() override;
  void Update() override;

  void ShotTNT();
  void FlipBalance();

 private:
  void Smoke(Transport* transport);
  void Aim(Transport* transport);
  bool TurretDragged() const;
  eng::Routine Fade(float to);
  eng::RoutineHandle fade_;
  eng::Ref<FollowToMouse> hand_;
};

// Raises `onDown` when the pointer goes down on this interface element and
// `onUp` when it comes up (or leaves the press): a hold-to-drive button.
class HoldButton : public eng::Behaviour, public eng::IPointerDownHandler, public eng::IPointerUpHandler {
  RB_COMPONENT(HoldButton, eng::Behaviour)
 public:
  eng::VoidEvent onDown;
  eng::VoidEvent onUp;
  static void Describe(eng::TypeInfo& t);
  void OnPointerDown(eng::PointerEventData&) override;
  void OnPointerUp(eng::PointerEventData&) override;
  void OnDisable() override;
  void Down();
  void Up();

 private:
  bool down_ = false;
};

}  // namespace game
