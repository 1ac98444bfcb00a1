/*
 * Puts a random locked item into the sandbox at a fixed interval and lets a watched advert free
 * it. The configuration's arrival starts the cycle, which waits, destroys the previous item and
 * spawns the next. A spawned item is locked at once: its colliders go on the exception list, its
 * hinges are frozen with their settings saved, and the unlock panel is shown. A reward with the
 * matching key undoes those steps from the saved settings. _last and stiff_ carry the state
 * between the steps.
 */
#include "game/rewards/random_item.hpp"

#include <algorithm>
#include <cmath>

#include "engine/camera/camera.hpp"
#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "engine/physics/collider2d.hpp"
#include "engine/physics/joints2d.hpp"
#include "engine/physics/rigidbody2d.hpp"
#include "engine/ui/widgets.hpp"
#include "game/characters/character_controller.hpp"
#include "game/characters/pusher_from_blocks.hpp"
#include "game/economy/item_locker.hpp"
#include "game/sandbox/item_button.hpp"
#include "game/sandbox/spawn_object.hpp"
#include "game/sandbox/tool_modes.hpp"
#include "game/services/ad.hpp"

namespace game {

RB_TYPE(ExceptionChecker)
RB_TYPE(RandomItemSpawner)

static_assert(std::is_base_of_v<IExceptionCheck, ExceptionChecker>);
static_assert(std::is_base_of_v<IRandomItemSpawner, RandomItemSpawner>);

// --- ExceptionChecker --------------------------------------------------------------

void ExceptionChecker::Add(eng::Collider2D* collider) {
  if (!collider) return;
  // Entries of destroyed colliders would only pile up.
  std::erase_if(_exceptions, [](const eng::Ref<eng::Collider2D>& c) { return !c; });
  // The same collider added twice takes two entries, and Remove takes out one, so it stays
  // excepted until each Add has had its Remove.
  _exceptions.emplace_back(collider);
}

void ExceptionChecker::Remove(eng::Collider2D* collider) {
  auto it = std::find_if(_exceptions.begin(), _exceptions.end(),
                         [collider](const eng::Ref<eng::Collider2D>& c) { return c && c.get() == collider; });
  if (it != _exceptions.end()) _exceptions.erase(it);
}

bool ExceptionChecker::Check(eng::Collider2D* collider) {
  if (!collider) return false;
  return std::any_of(_exceptions.begin(), _exceptions.end(),
                     [collider](const eng::Ref<eng::Collider2D>& c) { return c && c.get() == collider; });
}

int ExceptionChecker::Count() const {
  return static_cast<int>(std::count_if(_exceptions.begin(), _exceptions.end(),
                                        [](const eng::Ref<eng::Collider2D>& c) { return static_cast<bool>(c); }));
}

// --- RandomItemSpawner -------------------------------------------------------------

void RandomItemSpawner::Describe(eng::TypeInfo& t) {
  t.field("_characters", &RandomItemSpawner::_characters);
  t.field("_weapons", &RandomItemSpawner::_weapons);
  t.field("_exceptionChecker", &RandomItemSpawner::_exceptionChecker);
  t.field("_delaySeconds", &RandomItemSpawner::_delaySeconds);
  t.field("_spawner", &RandomItemSpawner::_spawner);
  t.field("_unlockPanel", &RandomItemSpawner::_unlockPanel);
  t.field("_unlock", &RandomItemSpawner::_unlock);
  t.field("_deleteEverything", &RandomItemSpawner::_deleteEverything);
  t.field("_offsetUnlockPanel", &RandomItemSpawner::_offsetUnlockPanel);
  t.field("_anyUnlocked", &RandomItemSpawner::_anyUnlocked);
  t.field("_pusherFromBlocks", &RandomItemSpawner::_pusherFromBlocks);
  t.method("TryDestroyLast", &RandomItemSpawner::TryDestroyLast);
  t.method("OnUnlockClicked", &RandomItemSpawner::OnUnlockClicked);
  t.method("RewardedCompleted", &RandomItemSpawner::RewardedCompleted);
  t.method("ConfigInitialized", &RandomItemSpawner::ConfigInitialized);
  t.method("Spawn", &RandomItemSpawner::Spawn);
}

void RandomItemSpawner::Start() {
  if (_unlockPanel) _unlockPanel->SetActive(false);
  if (_unlock) unlockSub_ = _unlock->onClick.AddListener([this] { OnUnlockClicked(); });
  // A sandbox opened after the configuration arrived still gets its cycle.
  if (Ad::configAlredyInitialized) ConfigInitialized();
}

void RandomItemSpawner::OnEnable() {
  rewardSub_ = Ad::rewarded.AddListener([this](const std::string& key) { RewardedCompleted(key); });
  configSub_ = Ad::configInitialized.AddListener([this] { ConfigInitialized(); });
  if (_deleteEverything)
    deletedSub_ = _deleteEverything->OnDeleted.AddListener([this] {
      if (_unlockPanel) _unlockPanel->SetActive(false);
      // Dropping _last makes the next TryDestroyLast return early and Stiff report false, without
      // a Destroy call from here.
      _last = nullptr;
    });
}

void RandomItemSpawner::OnDisable() {
  Ad::rewarded.RemoveListener(rewardSub_);
  Ad::configInitialized.RemoveListener(configSub_);
  if (_deleteEverything) _deleteEverything->OnDeleted.RemoveListener(deletedSub_);
  rewardSub_ = configSub_ = deletedSub_ = 0;
}

void RandomItemSpawner::OnDestroy() {
  if (_unlock) _unlock->onClick.RemoveListener(unlockSub_);
}

bool RandomItemSpawner::CanSpawn() const {
  // Only the locks count here, not whether a locker has a prefab, so Spawn can still return null
  // after a true result; the cycle then waits and tries again.
  return (_characters && !_characters->LockedLockers().empty()) || (_weapons && !_weapons->LockedLockers().empty());
}

void RandomItemSpawner::ConfigInitialized() {
  // Zero or less would place (and pay for) an item every frame.
  auto remote = Ad::RemoteNumber("rewardItemTime");
  // The cast drops the fraction: 45.9 gives 45, while 0.5 gives 0 and is refused like a negative
  // number. The tests for a finite value and the upper limit come before the cast because NaN,
  // infinity or a huge value has no int to become.
  int seconds = remote && std::isfinite(*remote) && *remote < 1e6 ? static_cast<int>(*remote) : 0;
  if (seconds > 0) {
    _delaySeconds = seconds;
  } else {
    if (remote) eng::Log::Warning("RandomItemSpawner: rewardItemTime " + std::to_string(*remote) +
                                  " is not a positive number of seconds; keeping " + std::to_string(_delaySeconds));
    if (_delaySeconds <= 0) _delaySeconds = kDefaultDelaySeconds;
  }
  // A second arrival replaces the running cycle and restarts its wait; without the stop, two
  // cycles would each destroy and spawn items.
  if (cycle_ && world().routines().IsRunning(cycle_)) StopCoroutine(cycle_);
  cycle_ = StartCoroutine(Cycle());
}

eng::Routine RandomItemSpawner::Cycle() {
  while (CanSpawn()) {
    co_await eng::WaitSeconds{static_cast<float>(_delaySeconds)};
    // The last lock may have opened during the wait. Leaving here keeps the current item in place,
    // and the cycle stays ended until ConfigInitialized starts it again.
    if (!CanSpawn()) break;
    // Must come before Spawn, which overwrites _last and with it the spawner's hold on the old
    // item.
    TryDestroyLast();
    Spawn();
  }
}

void RandomItemSpawner::TryDestroyLast() {
  if (!_last) return;
  world().Destroy(_last.get());
  _last = nullptr;
  stiff_ = false;
  if (_unlockPanel) _unlockPanel->SetActive(false);
}

eng::Object* RandomItemSpawner::Spawn() {
  std::vector<BaseItemLocker*> locked;
  if (_characters) locked = _characters->LockedLockers();
  if (_weapons)
    for (auto* l : _weapons->LockedLockers()) locked.push_back(l);
  // Filtered before the draw so that the pick cannot land on a locker with nothing to spawn: 3
  // characters and 2 weapons with one prefab missing leave a draw among 4.
  std::erase_if(locked, [](BaseItemLocker* l) { return !l->ItemButton() || !l->ItemButton()->prefab; });
  if (locked.empty() || !_spawner) return nullptr;
  BaseItemLocker* locker = locked[static_cast<size_t>(world().random.Range(0, static_cast<int>(locked.size())))];

  eng::Vec2 point{0, 0};
  if (auto* cam = eng::Camera::main()) {
    eng::Vec3 c = cam->transform().position();
    point = {c.x, c.y};
  }
  eng::Vec2 pushed = point;
  if (_pusherFromBlocks && _pusherFromBlocks->TryPush(point, pushed)) point = pushed;

  // Spawned straight from the template: the player's selection is never
  // pointed at the locked item, so no tap in the meantime can place it free.
  eng::Object* o = _spawner->SpawnPrefab(locker->ItemButton()->prefab, point);
  if (!o) return nullptr;
  _last = o;
  LockLast();
  return o;
}

std::vector<eng::Collider2D*> RandomItemSpawner::Colliders() const {
  std::vector<eng::Collider2D*> out;
  if (_last) _last->GetComponentsInChildren(out, true);
  return out;
}

void RandomItemSpawner::LockLast() {
  if (!_last) return;
  stiff_ = true;
  if (_unlockPanel) _unlockPanel->SetActive(true);
  if (auto* cc = _last->GetComponentInChildren<CharacterController>(true)) cc->SetCanFight(false);
  for (auto* c : Colliders())
    if (_exceptionChecker) _exceptionChecker->Add(c);
  std::vector<eng::HingeJoint2D*> joints;
  _last->GetComponentsInChildren(joints, true);
  for (auto* j : joints) {
    // Saved before the fields below are overwritten, since UnlockLast restores from this copy. The
    // key is the hinge's object, so the map holds one set of settings per object.
    _savedLimits[&j->gameObject()] = {j->useLimits, j->limits.min, j->limits.max, j->breakForce, j->breakTorque};
    j->useLimits = true;
    // Equal limits leave the hinge no angle to swing through, and the huge break values keep it
    // from snapping while held.
    j->limits.min = 0;
    j->limits.max = 0;
    j->breakForce = 9999999;
    j->breakTorque = 9999999;
    j->ApplyLive();
  }
}

void RandomItemSpawner::UnlockLast() {
  // Needs an item that is still held: a second reward for an item already freed does nothing, nor
  // does one that arrives after the item is gone.
  if (!_last || !stiff_) return;
  stiff_ = false;
  if (_unlockPanel) _unlockPanel->SetActive(false);
  // Raised after stiff_ is cleared, so a listener that asks Stiff gets false, but before the
  // hinges are restored.
  _anyUnlocked.Invoke();
  for (auto* c : Colliders())
    if (_exceptionChecker) _exceptionChecker->Remove(c);
  if (auto* cc = _last->GetComponentInChildren<CharacterController>(true)) {
    cc->SetCanFight(true);
    if (auto* body = cc->body.get()) {
      body->SetConstraints(eng::RigidbodyConstraints2D::None);
      body->SetBodyType(eng::RigidbodyType2D::Dynamic);
    }
  }
  std::vector<eng::HingeJoint2D*> joints;
  _last->GetComponentsInChildren(joints, true);
  for (auto* j : joints) {
    auto it = _savedLimits.find(&j->gameObject());
    if (it == _savedLimits.end()) continue;
    j->useLimits = it->second.Use;
    j->limits.min = it->second.Lower;
    j->limits.max = it->second.Upper;
    j->breakForce = it->second.BreakForce;
    j->breakTorque = it->second.BreakTorque;
    j->ApplyLive();
  }
  // _last stays set, so the freed item is still the one the next cycle replaces.
  _savedLimits.clear();
}

void RandomItemSpawner::OnUnlockClicked() { Ad::ShowReward(rewardKey); }

void RandomItemSpawner::RewardedCompleted(const std::string& key) {
  // Ad::rewarded carries the roulette's rewards too; the key sorts them out.
  if (key == rewardKey) UnlockLast();
}

void RandomItemSpawner::LateUpdate() {
  if (!_unlockPanel) return;
  if (!_last || _last->transform().children().empty()) {
    if (_unlockPanel->activeSelf()) _unlockPanel->SetActive(false);
    return;
  }
  if (!_unlockPanel->activeSelf()) return;
  // The panel follows the first child, not the root. With the default offset of (0, 2), a child at
  // (3, 1) puts it at (3, 3).
  eng::Vec3 p = _last->transform().children().front()->position();
  _unlockPanel->transform().SetPosition(eng::Vec3{p.x + _offsetUnlockPanel.x, p.y + _offsetUnlockPanel.y, 0});
}

}  // namespace game
