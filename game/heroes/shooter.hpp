#pragma once
// The RE Zur levels: a fixed shooter whose arm the player aims by dragging
// anywhere in the scene, firing one ricocheting bullet per release from a
// small stock, and the hacker boss that jumps between spawn points at each
// hit until its health runs out.
#include <vector>

#include "engine/core/object.hpp"
#include "engine/core/routine.hpp"
#include "engine/physics/rigidbody2d.hpp"
#include "game/catalogue/capabilities.hpp"
#include "game/levels/progression.hpp"

namespace eng {
class Animator;
class Image;
class Text;
}  // namespace eng

namespace game {

class CreateParticles;
class CreateSound;
class Gun;
class Zombie;

// Its level's flow (next, restart, the counter) is LevelController's; a
// level out of bullets only shows the restart button, so a bullet still on
// its way can win it after all.
class TvManController : public LevelController, public IZombieTally {
  RB_COMPONENT(TvManController, LevelController)
 public:
  TvManController() {
    pack = "RE Zur";
    hideRestartOnWin = true;
  }

  static constexpr const char* kTutorialKey = "TutorialHandTv1";
  static constexpr eng::Color kOneLeft{1, 0.92156863f, 0.015686275f, 1};
  static constexpr eng::Color kNoneLeft{1, 0, 0, 1};

  int maxBullet = 3;
  eng::Ref<eng::Text> countBulletText;
  eng::Ref<eng::Image> bulletIcon;
  eng::Ref<eng::Object> arm;
  eng::Ref<eng::Object> laserSight;
  eng::Ref<Gun> gun;
  eng::Ref<eng::Object> tutorialHand;
  float rotationOffset = 0;

  // Runtime.
  std::vector<eng::Ref<Zombie>> zombie;
  int zombieCount = 0;
  bool isAiming = false;
  int countBullet = 0;
  bool levelComplete = false;
  bool canShot = false;

  static void Describe(eng::TypeInfo& t);
  void Start() override;
  void Update() override;

  void ZombieKill() override;
  void LevelComplete();
  void ShowRestart();
  void UpdateUI();
  void Shoot();
  // Turns the arm toward a world point and shows the laser sight.
  void AimAt(eng::Vec2 worldPoint);

 private:
  eng::Routine RestartLater();
  bool PointerOverUi() const;
  eng::Color textColour_ = eng::Color::White(), iconColour_ = eng::Color::White();
};

class HackerBossControl : public eng::Behaviour, public IBulletTarget {
  RB_COMPONENT(HackerBossControl, eng::Behaviour)
 public:
  std::vector<eng::Ref<eng::Transform>> spawnPositions;
  eng::Ref<eng::Transform> rb;
  int health = 2;
  eng::Ref<eng::Image> hp;
  eng::Ref<CreateParticles> createParticles;
  // A developer's shortcut: Space counts as a hit. Off in every shipped scene.
  bool debugSpaceHit = false;

  // Runtime.
  eng::Ref<eng::Transform> currentPos;
  eng::Ref<TvManController> tvMan;
  int maxHealth = 0;

  static void Describe(eng::TypeInfo& t);
  void Start() override;
  void Update() override;
  void MoveToRandomSpawnPoint() override;
  // Whether the spawn points offer somewhere to go other than `from`.
  bool HasOtherSpawnPoint(eng::Vec2 from) const;

 private:
  eng::Vec2 Here() const;
  bool dead_ = false;
};

// The Raverazudo boss: every 7 to 10 seconds it leaps, hangs over the hero
// and slams down.
class RaverazudoControl : public eng::Behaviour {
  RB_COMPONENT(RaverazudoControl, eng::Behaviour)
 public:
  eng::Ref<eng::Rigidbody2D> rb;
  eng::Ref<eng::Object> playerTransform;
  float jumpForce = 300;
  bool isJumping = false;

  static void Describe(eng::TypeInfo& t);
  void Start() override;
  void DestroyObject();
  // One leap, hang and slam (the endless routine runs these).
  eng::Routine Leap();
  int leaps() const { return leaps_; }

 private:
  eng::Routine Loop();
  int leaps_ = 0;
};

}  // namespace game
