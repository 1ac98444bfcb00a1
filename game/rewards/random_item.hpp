#pragma once
// The random item unlock: every few seconds one item the player has not
// unlocked is placed near the middle of the view, held stiff and out of the
// tools' reach, with an unlock button above it; a watched advert frees it
// until the next one replaces it.
#include <map>
#include <memory>
#include <vector>

#include "engine/core/event.hpp"
#include "engine/core/object.hpp"
#include "engine/core/routine.hpp"
#include "game/catalogue/capabilities.hpp"

namespace eng {
class Button;
class Collider2D;
}  // namespace eng

namespace game {

class CharacterLockersContainer;
class WeaponLockersContainer;
class SpawnObject;
class DeleteEverything;
class PusherFromBlocks;
class BaseItemLocker;

// A hinge joint's settings while the item is held stiff.
struct LimitsMemento {
  bool Use = false;
  float Lower = 0, Upper = 0;
  float BreakForce = 0, BreakTorque = 0;
};

// Colliders the drag hand, the freeze tool and the activator leave alone.
// An entry whose collider was destroyed reads as absent.
class ExceptionChecker : public eng::Behaviour, public IExceptionCheck {
  RB_COMPONENT(ExceptionChecker, eng::Behaviour)
 public:
  std::vector<eng::Ref<eng::Collider2D>> _exceptions;

  static void Describe(eng::TypeInfo&) {}
  void Add(eng::Collider2D* collider);
  void Remove(eng::Collider2D* collider);
  bool Check(eng::Collider2D* collider) override;
  // Entries whose collider still lives.
  int Count() const;
};

class RandomItemSpawner : public eng::Behaviour, public IRandomItemSpawner {
  RB_COMPONENT(RandomItemSpawner, eng::Behaviour)
 public:
  static constexpr int kDefaultDelaySeconds = 60;
  static constexpr const char* rewardKey = "UnlockRandomItem";

  eng::Ref<CharacterLockersContainer> _characters;
  eng::Ref<WeaponLockersContainer> _weapons;
  eng::Ref<ExceptionChecker> _exceptionChecker;
  int _delaySeconds = kDefaultDelaySeconds;
  eng::Ref<SpawnObject> _spawner;
  eng::Ref<eng::Object> _unlockPanel;
  eng::Ref<eng::Button> _unlock;
  eng::Ref<DeleteEverything> _deleteEverything;
  eng::Vec2 _offsetUnlockPanel{0, 2};
  eng::VoidEvent _anyUnlocked;
  eng::Ref<PusherFromBlocks> _pusherFromBlocks;

  std::map<const eng::Object*, LimitsMemento> _savedLimits;
  eng::Ref<eng::Object> _last;

  static void Describe(eng::TypeInfo& t);
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void LateUpdate() override;

  bool CanSpawn() const;
  void TryDestroyLast() override;
  void OnUnlockClicked();
  void RewardedCompleted(const std::string& key);
  void ConfigInitialized();
  // Places one random locked item now, held stiff; null when none is locked.
  eng::Object* Spawn();
  bool Stiff() const { return _last && stiff_; }

 private:
  eng::Routine Cycle();
  void LockLast();
  void UnlockLast();
  std::vector<eng::Collider2D*> Colliders() const;
  int rewardSub_ = 0, configSub_ = 0, deletedSub_ = 0, unlockSub_ = 0;
  eng::RoutineHandle cycle_;
  bool stiff_ = false;
};

}  // namespace game
