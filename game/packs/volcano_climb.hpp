#pragma once
// The volcano climb: the player runs and jumps a character up a tower of
// blocks while lava rises behind him. Every block, sword and bed carries a
// checkpoint; falling into the lava respawns the character at the last one
// unless the lava has covered it, and the goal item at the top wins.
#include <memory>

#include "engine/content/template.hpp"
#include "engine/core/object.hpp"
#include "engine/core/routine.hpp"
#include "engine/physics/collider2d.hpp"
#include "engine/physics/rigidbody2d.hpp"
#include "game/catalogue/capabilities.hpp"
#include "game/levels/progression.hpp"

namespace eng {
class Joystick;
class Text;
}  // namespace eng

namespace game {

class CameraFollow;
class CharacterController;
class Checkpoint;
class CreateSound;
class HeightDisplay;
class LavaController;
class PlayerBehaviourController;

class PlayerControl : public LevelController, public IClimber {
  RB_COMPONENT(PlayerControl, LevelController)
 public:
  PlayerControl() { pack = "Zorodir Evev"; }

  eng::Ref<eng::Object> currentVidi;
  eng::Ref<eng::Joystick> joystick;
  float moveSpeed = 5;
  float jumpForce = 5;
  float radiusJump = 0.12f;
  std::shared_ptr<eng::Template> checkpointPrefab;
  std::shared_ptr<eng::Template> vidiPrefab;
  eng::Ref<CreateSound> createSoundJump;
  eng::Ref<LavaController> lava;
  eng::LayerMask groundLayer = eng::LayerMask::All();  // kept for scenes that set it; the feet probe decides
  // A developer's shortcut: E counts as touching the lava. Off in every shipped scene.
  bool debugLavaKey = false;

  // Runtime.
  eng::Ref<CharacterController> characterController;
  eng::Ref<PlayerBehaviourController> playerBehaviourController;
  eng::Ref<eng::Rigidbody2D> rb;
  float moveInput = 0;
  bool isJumping = false;
  eng::Ref<Checkpoint> currentCheckpoint;
  bool continueProcces = false;
  eng::Ref<CameraFollow> cameraFollow;
  eng::Ref<HeightDisplay> heightDisplay;
  bool levelComplete = false;

  static void Describe(eng::TypeInfo& t);
  void Start() override;
  void Update() override;
  void FixedUpdate() override;

  void Jump();
  void Lava();
  void Continue();
  void ResetJumpFlag();
  void LevelComplete() override;
  void LoadNextLevel();
  // A checkpoint reached by the character: moves the lava up when it is at
  // least as high as the current one.
  void Reached(Checkpoint& checkpoint);
  // Whether `c` belongs to the character now being played.
  bool IsCharacterPart(const eng::Collider2D* c) const;

 private:
  void PrepareCharacter(eng::Object& vidi);
  Checkpoint* MakeCheckpoint(eng::Transform& parent, eng::Vec2 at);
  eng::Routine After(float seconds, void (PlayerControl::*then)());
};

class Checkpoint : public eng::Behaviour {
  RB_COMPONENT(Checkpoint, eng::Behaviour)
 public:
  bool usedCheckpoint = false;
  eng::Ref<PlayerControl> playerControl;
  eng::Ref<LavaController> lava;

  static void Describe(eng::TypeInfo& t);
  void Start() override;
  void OnTriggerEnter2D(eng::Collider2D* other) override;
  float Height() const;
};

class LavaController : public eng::Behaviour {
  RB_COMPONENT(LavaController, eng::Behaviour)
 public:
  float riseSpeed = 1;
  float targetHeight = 0;
  bool isRising = false;
  eng::Ref<PlayerControl> playerControl;  // the scene's first when not set

  static void Describe(eng::TypeInfo& t);
  void Start() override;
  void Update() override;
  void OnTriggerEnter2D(eng::Collider2D* other) override;
  void StartRisingToHeight(float height);
  float Height() const;
};

class HeightDisplay : public eng::Behaviour {
  RB_COMPONENT(HeightDisplay, eng::Behaviour)
 public:
  eng::Ref<eng::Rigidbody2D> player;
  eng::Ref<eng::Text> percentageText;
  float startY = 0;
  float endY = 100;
  float gizmoWidth = 10;

  static void Describe(eng::TypeInfo& t);
  void Update() override;
  std::string CheckPlacement() const override;
  // The climbed share of startY..endY at height `y`, in whole percent.
  int Percent(float y) const;
  // "50/100m" (the unit in the device's language).
  std::string Label(float y) const;
};

}  // namespace game
