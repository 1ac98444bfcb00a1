#pragma once
// What the sandbox (drag hand, tools, spawner, item cap, item bar) needs to
// know about an item, as small interfaces its components implement. The
// sandbox asks `GetComponent<IHoldable>()` and friends (the engine's cast
// cache answers for interfaces too), so it never names a feature's class and
// a feature that forgets to implement what the sandbox calls fails to build.
// Each implementing class states its capability with a static_assert next to
// its registration.
//
// This header depends on the engine only; every game module may include it.
#include <functional>

#include "engine/core/math.hpp"
#include "engine/core/reflect.hpp"

namespace eng {
class Component;
class Object;
class Collider2D;
class Rigidbody2D;
class Transform;
}  // namespace eng

namespace game {

class FollowToMouse;

// A holdable item (the `Weapon` marker): the drag hand offers it to a
// character's hands when it is dragged slowly against one.
// The hands read its grip and mark it taken (a taken item is offered to
// no one).
struct IHoldable {
  virtual ~IHoldable() = default;
  virtual eng::Transform* Grip() const { return nullptr; }  // handsPos
  virtual bool IsPutted() const { return false; }
  virtual void SetPutted(bool) {}
};

// An armor item (`Armor`): the drag hand offers it to a character to wear.
struct IWearable {
  virtual ~IWearable() = default;
};

// Pieces the item cap does not count: blocks, worn armor pieces and
// construction holders. An item built like a block that still counts (the
// volcano, which carries a Block beside its own component) answers false,
// and one false on an object outweighs any true.
struct ICapExempt {
  virtual ~ICapExempt() = default;
  virtual bool ExemptFromItemCap() const { return true; }
};

// A grid block (`Block`): the eraser takes it even without a body; a placed
// (constrained) one is selected but not carried.
struct IBlock {
  virtual ~IBlock() = default;
};

// The connector of a block (`BlockConnector`): a picked one is remembered as
// the hand's `block`, and a block keeps its rotation lock after a drag.
struct IBlockConnector {
  virtual ~IBlockConnector() = default;
};

// A construction holder (`BlockParent`): never loaded into a catapult, and
// not carried while any constraint holds it.
struct IConstruction {
  virtual ~IConstruction() = default;
};

// Grid snapping and construction merging while the hand carries a block or a
// whole construction. Called every frame the body is held, after the equip
// step; true when the body was dropped (the hand then lets go) or destroyed.
struct IHeldConstruction {
  virtual ~IHeldConstruction() = default;
  virtual bool WhileHeld(FollowToMouse& hand) = 0;
};

// "ExceptionChecker": colliders the drag hand and the tools leave alone.
struct IExceptionCheck {
  virtual ~IExceptionCheck() = default;
  virtual bool Check(eng::Collider2D* collider) = 0;
};

// "GiveStar": credits stars with a floating reward at a world point.
struct IStarGiver {
  virtual ~IStarGiver() = default;
  virtual void Give(int stars, eng::Vec2 point, float minDistance) = 0;
};

// "PutEntityInHands": a character accepting a held item or an armor piece.
struct IPutEntityInHands {
  virtual ~IPutEntityInHands() = default;
  virtual bool CanPut(eng::Transform* item) = 0;
  virtual void Put(eng::Transform* item) = 0;
  virtual bool CanPutArmor() = 0;
  virtual void PutArmor(eng::Transform* item) = 0;
  // The limb an armor item would go on if dropped now (its slot is free);
  // null when it would not be taken.
  virtual eng::Object* ArmorTarget(eng::Transform* item) { return nullptr; }
};

// The fighting side of a character (`PlayerWarController`): it decides when
// the hands' balance may hold a held item steady (not while it turns the
// arms to aim or swings them), and hears when the hands take an item, so an
// item taken mid-war is aimed too.
struct IHeldItemAimer {
  virtual ~IHeldItemAimer() = default;
  virtual bool CanBalance() const = 0;  // canBalance
  virtual void ItemTaken() = 0;
};

// "Catapult": takes a dragged body as its projectile.
struct ICatapult {
  virtual ~ICatapult() = default;
  virtual bool HasBird() const = 0;  // currentBird is set
  virtual void SetBird(eng::Rigidbody2D* body) = 0;
};

// A door (`Door`): the ricochet bullet toggles it, and a construction it is
// built into gives it two trigger boxes on the holder at `cell` (its
// `connectPos`) and the cell above it.
struct IDoor {
  virtual ~IDoor() = default;
  virtual void ToggleDoor() = 0;
  virtual void BuiltInto(eng::Transform& holder, eng::Vec2 cell) = 0;
};

// A zombie (`Zombie`): the witch's broom pushes and hurts what carries one.
struct IZombie {
  virtual ~IZombie() = default;
};

// An enemy the heroes' weapons knock back (`EnemyControl`).
struct IKnockBackTarget {
  virtual ~IKnockBackTarget() = default;
};

// The hero holding a knock-back weapon (`VuzididuzControl`): which way its
// weapon is turned.
struct IWeaponSide {
  virtual ~IWeaponSide() = default;
  virtual bool WeaponRotateLeft() const = 0;  // weaponRotateLeft
};

// The rider of the witch's broom (`WitchController`): the body it pushes from.
struct IBroomRider {
  virtual ~IBroomRider() = default;
  virtual eng::Rigidbody2D* RiderBody() const = 0;  // vidiRb
};

// The climber of the volcano level (`PlayerControl`): reaching the goal item
// ends the level.
struct IClimber {
  virtual ~IClimber() = default;
  virtual void LevelComplete() = 0;
};

// A zombie walker (`ZombieBehaviour`): the walker's obstacle probe hands it
// the character it bumped into, which it replaces by a new walker.
struct IWalkerConverter {
  virtual ~IWalkerConverter() = default;
  virtual void Convert(eng::Object* character) = 0;  // makeZombie
};

// How a load turns while the catapult pulls it: a blade or a syringe points
// along the pull toward the sling, `angle` degrees off the pull's direction.
struct ILaunchAim {
  virtual ~ILaunchAim() = default;
  virtual float LaunchAngleOffset() const = 0;
};

// The lock of an item button (`ItemLocker`, `ItemLockerAd`).
struct IItemLocker {
  virtual ~IItemLocker() = default;
  virtual bool IsLocked() const = 0;  // islock
  // The lock opens for watched adverts (`ItemLockerAd`) rather than stars.
  virtual bool PaidWithAdverts() const { return false; }
  virtual void Click() = 0;           // what a tap on a locked button does
};

// The item bar panel's state (`ShopPanel.open`): the vehicle controls slide
// the bar away while driving and give control back when it comes out.
struct IItemBarPanel {
  virtual ~IItemBarPanel() = default;
  virtual bool IsOpen() const = 0;
  virtual void SetOpen(bool open) = 0;
};

// The shop panel's selection colours, which item and tool buttons borrow.
struct ISelectionColours {
  virtual ~ISelectionColours() = default;
  virtual eng::Color SelectBackground() const = 0;
  virtual eng::Color SelectOutline() const = 0;
};

// An item that runs once activated (a firing gun, a driving vehicle, a lit
// grenade): the activate buttons light up while it runs.
struct IRunning {
  virtual ~IRunning() = default;
  virtual bool IsRunning() const = 0;
};

// Something that takes damage ("HP"): the one entry point of a hit.
struct IDamageable {
  virtual ~IDamageable() = default;
  virtual void Damage(float damage) = 0;
};

// An explosive item (`TNT`): a block that carries one joins no construction
// group, so a TNT block never counts toward the block milestones.
struct IExplosive {
  virtual ~IExplosive() = default;
};

// Parts of a tank or a witch: a blast neither hurts nor pushes an object that
// carries this, or whose ancestor does.
struct IBlastProof {
  virtual ~IBlastProof() = default;
};

// The random item unlock's spawner: the eraser hands it touches on its
// untouchable preview.
struct IRandomItemSpawner {
  virtual ~IRandomItemSpawner() = default;
  virtual void TryDestroyLast() = 0;
};

// Run-time state of a component beyond its declared settings that a sandbox
// save keeps, so the scene goes on as it was (a burning fuse, the colliders
// a stuck blade stopped touching). References go through the save's own ids:
// `ref` writes one, `find` reads it back (null when it names nothing).
struct ISavedState {
  using RefWriter = std::function<eng::Json(const eng::Component*)>;
  using RefReader = std::function<eng::Component*(const eng::Json&)>;
  virtual ~ISavedState() = default;
  // Null when there is nothing beyond the settings to keep.
  virtual eng::Json SaveState(const RefWriter& ref) const = 0;
  // Called once the rebuilt items are awake and enabled, before their first Start.
  virtual void LoadState(const eng::Json& state, const RefReader& find) = 0;
};

class EnemyControl;

// The hero of a chase level (`VidiControl` and the other packs' heroes): the
// chasing enemies find it by its kind, push toward its main body and report
// their deaths to it; it keeps the list of the level's enemies.
struct IChaseHero {
  virtual ~IChaseHero() = default;
  // 0 the Raverazudo hero, 1 the Vuzididuz hero, 2 the witch (an enemy's `level`).
  virtual int HeroKind() const = 0;
  virtual eng::Rigidbody2D* HeroBody() const = 0;
  virtual int EnemyCount() const = 0;
  virtual bool HasEnemy(const EnemyControl* enemy) const = 0;
  virtual void EnemyDied(EnemyControl* enemy) = 0;
  // A zombie's punch landed on the hero.
  virtual void TakeHit(float damage) = 0;
};

// The shooter levels' count of zombies (`TvManController`): bullets and
// blasts report each zombie they kill, once (they mark its `zombieKill`).
struct IZombieTally {
  virtual ~IZombieTally() = default;
  virtual void ZombieKill() = 0;
};

// A boss that a ricocheting bullet hits by entering its trigger (`HackerBossControl`).
struct IBulletTarget {
  virtual ~IBulletTarget() = default;
  virtual void MoveToRandomSpawnPoint() = 0;
};

// The slingshot of a level of the slingshot pack, as its level settings
// (AngryBirdsLevel) see it: how many characters it may fling, then start.
struct ILevelSlingshot {
  virtual ~ILevelSlingshot() = default;
  virtual void SetMaxBirds(int maxBirds) = 0;
  virtual void Initialization() = 0;
};

// The lucky button (`MoverLuckyButton`): hidden during the first-run
// tutorial, shown and set moving once it is complete.
struct ILuckyButton {
  virtual ~ILuckyButton() = default;
  virtual void Show() = 0;
  virtual void Hide() = 0;
  virtual void StartMove() = 0;
};

}  // namespace game
