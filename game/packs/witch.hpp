#pragma once
// The witch levels: the player flies a witch on her broom with the stick in
// both axes while a rider sits behind her; zombies chase the rider two at a
// time, and from level 3 on the witch drops lit TNT on them. Every zombie
// dead wins; the rider dead loses.
#include <memory>
#include <vector>

#include "engine/content/template.hpp"
#include "engine/core/object.hpp"
#include "engine/core/routine.hpp"
#include "engine/physics/rigidbody2d.hpp"
#include "game/catalogue/capabilities.hpp"
#include "game/levels/progression.hpp"

namespace eng {
class Joystick;
class ParticleSystem;
}  // namespace eng

namespace game {

class EnemyControl;
class Healthbar;
class IgnoreCollision;

// A blast spares what stands under the controller.
class WitchController : public LevelController, public IChaseHero, public IBroomRider, public IBlastProof {
  RB_COMPONENT(WitchController, LevelController)
 public:
  WitchController() { pack = "Halloween"; }

  eng::Ref<eng::Rigidbody2D> vidiRb;
  eng::Ref<eng::Joystick> joystick;
  eng::Ref<eng::ParticleSystem> particle;
  eng::Ref<eng::Object> control;
  eng::Ref<eng::Object> spawnTntButton;
  std::shared_ptr<eng::Template> TNT;
  eng::Ref<eng::Object> tutorialText;
  eng::Ref<eng::Object> hpCanvas;
  eng::Ref<eng::Transform> damagePointPositions;
  std::shared_ptr<eng::Template> damagePoint;
  eng::Ref<eng::Rigidbody2D> rb;
  eng::Ref<eng::Transform> tntSpawnPosition;
  eng::Ref<Healthbar> vidiHP;
  eng::Ref<eng::Object> witch;
  float speed = 5;
  float tntDamage = 500;
  float cooldown = 1;
  float smoothTime = 0.1f;
  float smoothTimeEven = 1;

  // Runtime.
  bool flip = false;
  bool canSpawnTNT = true;
  std::vector<eng::Ref<EnemyControl>> enemies;
  eng::Ref<EnemyControl> activeEnemy1, activeEnemy2;
  float horizontalInput = 0, verticalInput = 0;
  bool vidiDestroy = false;
  float currentRotation = 0, targetRotation = 0;

  static constexpr const char* kTutorialPref = "TutorialTextHalloween1";

  static void Describe(eng::TypeInfo& t);
  void Start() override;
  void Update() override;
  void FixedUpdate() override;

  void StartLevel();
  void FindAllEnemies();
  void SetNearestEnemyActive();
  void SpawnTNT();
  void EnemyDied(EnemyControl* enemy) override;
  void VidiDestroy();
  void WitchDestroy();
  void LevelComplete();
  void HideTutorialText();

  int HeroKind() const override { return 2; }
  eng::Rigidbody2D* HeroBody() const override { return vidiRb.get(); }
  int EnemyCount() const override;
  bool HasEnemy(const EnemyControl* enemy) const override;
  void TakeHit(float damage) override;
  eng::Rigidbody2D* RiderBody() const override { return vidiRb.get(); }

 private:
  eng::Routine CoolDown();
  eng::Routine HideTutorialLater();
  eng::Ref<IgnoreCollision> ignore_;
};

// The witch and her rider carry this: the TNT she drops spares them.
class BlastProof : public eng::Behaviour, public IBlastProof {
  RB_COMPONENT(BlastProof, eng::Behaviour)
 public:
  static void Describe(eng::TypeInfo& t);
};

}  // namespace game
