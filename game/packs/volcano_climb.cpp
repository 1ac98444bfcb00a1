/*
 * Runs a climb in which the player moves a character upwards while lava rises from below. Touching
 * a higher checkpoint makes it the place of return and sends the lava up towards it. When the lava
 * touches the character, PlayerControl destroys it, waits a second and then either makes a new one
 * at the last checkpoint or loses the level if the lava has got there. PrepareCharacter must run
 * for every new character, because it renews the references that movement, camera, height label
 * and collision tests share.
 */
#include "game/packs/volcano_climb.hpp"

#include <cmath>

#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "engine/input/input.hpp"
#include "engine/physics/joints2d.hpp"
#include "engine/render/animator.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/stick.hpp"
#include "game/characters/character_controller.hpp"
#include "game/characters/damage.hpp"
#include "game/characters/player_behaviour_controller.hpp"
#include "game/construction/block.hpp"
#include "game/effects/sound.hpp"
#include "game/events/random_events.hpp"
#include "game/gadgets/gadgets.hpp"
#include "game/sandbox/camera_movement.hpp"
#include "game/weapons/sharp.hpp"

namespace game {

void PlayerControl::Describe(eng::TypeInfo& t) {
  t.field("currentVidi", &PlayerControl::currentVidi);
  t.field("joystick", &PlayerControl::joystick);
  t.field("moveSpeed", &PlayerControl::moveSpeed);
  t.field("jumpForce", &PlayerControl::jumpForce);
  t.field("radiusJump", &PlayerControl::radiusJump);
  t.field("checkpointPrefab", &PlayerControl::checkpointPrefab);
  t.field("vidiPrefab", &PlayerControl::vidiPrefab);
  t.field("createSoundJump", &PlayerControl::createSoundJump);
  t.field("lava", &PlayerControl::lava);
  t.field("groundLayer", &PlayerControl::groundLayer);
  t.field("debugLavaKey", &PlayerControl::debugLavaKey);
  t.method("Jump", &PlayerControl::Jump);
  t.method("Lava", &PlayerControl::Lava);
  t.method("Continue", &PlayerControl::Continue);
  t.method("ResetJumpFlag", &PlayerControl::ResetJumpFlag);
  t.method("LevelComplete", &PlayerControl::LevelComplete);
  t.method("LoadNextLevel", &PlayerControl::LoadNextLevel);
}

// Gives null without a prefab or when no object could be made. Setting playerControl here spares
// the checkpoint its own search in Start.
Checkpoint* PlayerControl::MakeCheckpoint(eng::Transform& parent, eng::Vec2 at) {
  eng::Object* o = checkpointPrefab ? eng::Instantiate(*checkpointPrefab, &parent, at) : nullptr;
  if (!o) return nullptr;
  auto* c = o->GetComponent<Checkpoint>();
  if (c) c->playerControl = this;
  return c;
}

void PlayerControl::Start() {
  cameraFollow = world().FirstEnabled<CameraFollow>();
  heightDisplay = world().FirstEnabled<HeightDisplay>();
  if (!lava) lava = world().FirstEnabled<LavaController>();
  // The character stands under this controller, as a respawned one will.
  if (currentVidi && currentVidi->transform().parent() != &transform()) currentVidi->transform().SetParent(&transform());
  if (currentVidi) {
    eng::Vec2 at = currentVidi->transform().position().xy();
    if (auto* body = currentVidi->GetComponentInChildren<eng::Rigidbody2D>()) at = body->position();
    currentCheckpoint = MakeCheckpoint(transform(), at);
    // The starting place counts as already reached, so standing in it does not set the lava
    // rising, yet it serves as the place of return from the first moment.
    if (currentCheckpoint) currentCheckpoint->usedCheckpoint = true;
  }
  // The level's pieces carry the checkpoints and cannot be broken.
  auto mark = [&](eng::Component* c) {
    // The checkpoint sits one unit above the piece, where a character standing on it will touch
    // it.
    MakeCheckpoint(c->transform(), c->transform().position().xy() + eng::Vec2{0, 1});
    if (auto* hp = c->gameObject().GetComponent<HP>()) world().Destroy(hp);
  };
  for (auto* b : world().FindEnabled<Block>()) mark(b);
  for (auto* s : world().FindEnabled<Sword>()) mark(s);
  for (auto* b : world().FindEnabled<Bed>()) mark(b);
  if (currentVidi) PrepareCharacter(*currentVidi);
}

// Used for the scene's character and for every respawned one, so both get the same strength, jump
// radius and box. Parts that are missing are skipped.
void PlayerControl::PrepareCharacter(eng::Object& vidi) {
  characterController = vidi.GetComponent<CharacterController>();
  playerBehaviourController = vidi.GetComponent<PlayerBehaviourController>();
  if (playerBehaviourController) {
    playerBehaviourController->ragdollEnable = false;
    playerBehaviourController->groundRadius = radiusJump;
  }
  // The controller's own body is preferred; otherwise the first rigid body found in the character
  // serves.
  rb = characterController && characterController->body ? characterController->body.get()
                                                           : vidi.GetComponentInChildren<eng::Rigidbody2D>();
  if (cameraFollow && rb) {
    cameraFollow->selectedTarget = &rb->transform();
    cameraFollow->SelectTarget();
  }
  if (heightDisplay) heightDisplay->player = rb;
  for (auto* j : vidi.GetComponentsInChildren<eng::HingeJoint2D>(true)) j->breakForce = 100000;
  for (auto* hp : vidi.GetComponentsInChildren<HP>(true)) {
    hp->hp = 1000000;
    hp->minMagnitude = 1000;
  }
  if (rb)
    if (auto* box = rb->gameObject().GetComponent<eng::BoxCollider2D>()) {
      box->size = {0.25f, 1.506608f};
      box->offset = {0, -0.3783038f};
    }
}

void PlayerControl::Update() {
  if (eng::Input::GetKeyDown(eng::KeyCode::Space)) Jump();
  if (debugLavaKey && eng::Input::GetKeyDown(eng::KeyCode::E)) Lava();
}

void PlayerControl::FixedUpdate() {
  // A joystick, when set, replaces the keyboard axis altogether.
  moveInput = joystick ? joystick->Horizontal() : eng::Input::GetAxis("Horizontal");
  if (!rb) return;
  // Sideways speed is set outright at each physics step, while the vertical part is kept so that
  // falls and jumps go on. With moveSpeed 4 and input 0.5 the body moves at 2.
  rb->SetVelocity({moveSpeed * moveInput, rb->velocity().y});
  if (characterController) {
    if (moveInput != 0) characterController->Walk();
    else characterController->Idle();
  }
}

void PlayerControl::Jump() {
  // isJumping blocks another jump for 0.3 seconds, even while ground still reads true just after
  // take-off.
  if (!rb || isJumping || !playerBehaviourController || !playerBehaviourController->ground) return;
  eng::Log::Info("Jump");
  // Every limb leaves the ground with the body: a ragdoll whose torso alone
  // is thrown up drags its legs and hardly rises.
  if (characterController)
    for (auto* part : characterController->gameObject().GetComponentsInChildren<eng::Rigidbody2D>())
      part->SetVelocity({0, jumpForce});
  // The body is set once more because it also has to jump when there is no characterController to
  // list the limbs.
  rb->SetVelocity({0, jumpForce});
  if (createSoundJump) createSoundJump->Create();
  isJumping = true;
  StartCoroutine(After(0.3f, &PlayerControl::ResetJumpFlag));
}

void PlayerControl::ResetJumpFlag() { isJumping = false; }

// Looks up the parents for the current character's controller, so any limb counts and other
// characters do not. Between death and respawn the reference is null and nothing counts, which
// keeps checkpoints and lava quiet.
bool PlayerControl::IsCharacterPart(const eng::Collider2D* c) const {
  if (!c || c->IsDestroyed() || !playerBehaviourController) return false;
  return c->gameObject().GetComponentInParent<PlayerBehaviourController>() == playerBehaviourController.get();
}

void PlayerControl::Reached(Checkpoint& checkpoint) {
  if (checkpoint.usedCheckpoint || levelComplete) return;
  // A checkpoint below the current one is passed over and stays unused; one at equal height is
  // accepted.
  if (currentCheckpoint && checkpoint.Height() < currentCheckpoint->Height()) return;
  // For a checkpoint at height 12 the target is 10.5. The lava itself stops 2 short of its target,
  // so it rests near 8.5.
  if (lava) lava->StartRisingToHeight(checkpoint.Height() - 1.5f);
  checkpoint.usedCheckpoint = true;
  currentCheckpoint = &checkpoint;
  eng::Log::Info("Checkpoint");
}

void PlayerControl::Lava() {
  // Several limbs can touch the lava at nearly the same time; only the first touch starts the
  // sequence, and none does after a win or a loss.
  if (continueProcces || levelComplete || lost()) return;
  continueProcces = true;
  // The death event goes out while the character still exists, before it is destroyed below.
  if (rb)
    if (auto* hp = rb->gameObject().GetComponent<HP>()) hp->diedEvent.Invoke();
  if (characterController) eng::Destroy(&characterController->gameObject());
  // Cleared at once so that FixedUpdate, Jump and the collision tests stand still until a new
  // character is prepared.
  characterController = nullptr;
  playerBehaviourController = nullptr;
  rb = nullptr;
  if (heightDisplay) heightDisplay->player = nullptr;
  if (blackoutAnim) blackoutAnim->SetTrigger("FadeIn");
  StartCoroutine(After(1, &PlayerControl::Continue));
}

void PlayerControl::Continue() {
  eng::Log::Info("Continue");
  // The margin of 0.1 counts a checkpoint just above the surface as lost: for one at height 10,
  // lava at 9.95 covers it and lava at 9.5 does not. Without a checkpoint or lava the level is
  // lost too.
  bool covered = !currentCheckpoint || !lava || lava->Height() >= currentCheckpoint->Height() - 0.1f;
  if (!covered && vidiPrefab) {
    if (eng::Object* vidi = eng::Instantiate(*vidiPrefab, &transform(), currentCheckpoint->transform().position().xy())) {
      currentVidi = vidi;
      PrepareCharacter(*vidi);
    }
  } else {
    Lose();
  }
  if (blackoutAnim) blackoutAnim->SetTrigger("FadeOut");
  // Cleared only now, so a new touch of the lava can start the sequence again.
  continueProcces = false;
}

void PlayerControl::LevelComplete() {
  if (levelComplete || lost()) return;
  // Set before the win is handled; from here on Reached and Lava do nothing, so late touches
  // cannot undo the win.
  levelComplete = true;
  Win();  // the win sound and the pack's counter
  FadeToNextLevel();
}

void PlayerControl::LoadNextLevel() { LevelController::LoadNextLevel(); }

// Waits, then calls the given member once; Jump uses it for the flag and Lava for the respawn.
eng::Routine PlayerControl::After(float seconds, void (PlayerControl::*then)()) {
  co_await eng::WaitSeconds{seconds};
  (this->*then)();
}

// Checkpoint ---------------------------------------------------------------------

void Checkpoint::Describe(eng::TypeInfo& t) {
  t.field("usedCheckpoint", &Checkpoint::usedCheckpoint);
  t.field("playerControl", &Checkpoint::playerControl);
}

void Checkpoint::Start() {
  if (!playerControl) playerControl = world().FirstEnabled<PlayerControl>();
  lava = world().FirstEnabled<LavaController>();
}

float Checkpoint::Height() const { return transform().position().y; }

void Checkpoint::OnTriggerEnter2D(eng::Collider2D* other) {
  if (playerControl && playerControl->IsCharacterPart(other)) playerControl->Reached(*this);
}

// LavaController -----------------------------------------------------------------

void LavaController::Describe(eng::TypeInfo& t) {
  t.field("riseSpeed", &LavaController::riseSpeed);
  t.field("playerControl", &LavaController::playerControl);
  t.method("StartRisingToHeight", &LavaController::StartRisingToHeight);
}

void LavaController::Start() {
  if (!playerControl) playerControl = world().FirstEnabled<PlayerControl>();
}

float LavaController::Height() const { return transform().position().y; }

// A new call replaces the old target, even in mid-rise. The lava never sinks: for a target it has
// already passed, Update just stops.
void LavaController::StartRisingToHeight(float height) {
  targetHeight = height;
  isRising = true;
}

void LavaController::Update() {
  if (!isRising) return;
  // The step is scaled by frame time, so speed does not depend on the frame rate. The last step
  // may carry the lava slightly past the stopping height.
  if (Height() < targetHeight - 2) {
    eng::Vec3 p = transform().position();
    p.y += riseSpeed * world().time.deltaTime;
    transform().SetPosition(p);
  } else {
    isRising = false;
  }
}

void LavaController::OnTriggerEnter2D(eng::Collider2D* other) {
  if (playerControl && playerControl->IsCharacterPart(other)) playerControl->Lava();
}

// HeightDisplay ------------------------------------------------------------------

void HeightDisplay::Describe(eng::TypeInfo& t) {
  t.field("player", &HeightDisplay::player);
  t.field("percentageText", &HeightDisplay::percentageText);
  t.field("startY", &HeightDisplay::startY);
  t.field("endY", &HeightDisplay::endY);
  t.field("gizmoWidth", &HeightDisplay::gizmoWidth);
}

// An empty result means the heights are usable. Writing the test as a negated "greater than" also
// rejects values that are not numbers.
std::string HeightDisplay::CheckPlacement() const {
  // Both ends at one height leave no climb to measure (and the share would divide by zero).
  if (!(endY > startY)) return "\"endY\": " + std::to_string(endY) + " must lie above \"startY\" " + std::to_string(startY);
  return {};
}

int HeightDisplay::Percent(float y) const {
  if (!(endY > startY)) return 0;
  // Heights outside the climb are held at its ends, so the result stays within 0 to 100. With
  // startY 0 and endY 50, a height of 20.3 gives 40.6 and shows 41, while 60 shows 100.
  float h = std::fmin(std::fmax(y, startY), endY);
  return static_cast<int>(std::nearbyint((h - startY) / (endY - startY) * 100.0f));
}

std::string HeightDisplay::Label(float y) const {
  return std::to_string(Percent(y)) + "/100" + TextLanguage::GetTranslate("m", "м");
}

void HeightDisplay::Update() {
  // Between death and respawn player is null, and the label keeps its last text.
  if (!player || !percentageText) return;
  percentageText->SetText(Label(player->position().y));
}

RB_TYPE(PlayerControl)
RB_TYPE(Checkpoint)
RB_TYPE(LavaController)
RB_TYPE(HeightDisplay)

}  // namespace game
