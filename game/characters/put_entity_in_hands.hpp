#pragma once
// What a character holds and wears: one item welded into both hands, and
// four armor slots whose pieces sit on attach points of the limbs. Also the
// armor item itself and the skin copier the injections use.
#include <memory>

#include "engine/content/template.hpp"
#include "engine/core/bus.hpp"
#include "engine/core/object.hpp"
#include "engine/physics/joints2d.hpp"
#include "engine/physics/rigidbody2d.hpp"
#include "game/catalogue/capabilities.hpp"

namespace game {

class Balance;
class CharacterController;
class PlayerBehaviourController;
class IgnoreCollision;
class CreateParticles;
class CreateSound;

enum class ArmorType { Helmet = 0, Chestplate = 1, Leggings = 2, Boots = 3 };

}  // namespace game

namespace eng {
template <>
struct EnumNames<game::ArmorType> {
  static const std::vector<std::pair<const char*, game::ArmorType>>& Table();
};
}  // namespace eng

namespace game {

class PutEntityInHands : public eng::Behaviour, public IPutEntityInHands, public ISavedState {
  RB_COMPONENT(PutEntityInHands, eng::Behaviour)
 public:
  eng::Ref<eng::FixedJoint2D> leftHand, rightHand;
  eng::Ref<eng::Rigidbody2D> body;
  eng::Ref<eng::Rigidbody2D> leftHandRig, rightHandRig;
  eng::Ref<Balance> leftHandBalance, rightHandBalance;
  eng::Ref<IgnoreCollision> _ignoreCollision;
  eng::Ref<eng::Transform> _entityNow;
  eng::Ref<eng::Object> _helmetNow, _chestplateNow, _legginsNow, _bootsNow;
  eng::Ref<eng::Transform> helmetPoint, chestplatePoint, frontHandPoint, backHandPoint, frontLegPoint, backLegPoint,
      frontBootPoint, backBootPoint;
  eng::Ref<CreateParticles> createParticlesEquipArmor;
  eng::Ref<CreateSound> createSoundEquipArmor;
  eng::Ref<PlayerBehaviourController> controller;
  eng::Ref<CharacterController> _characterController;

  // Where the held item's sprite draws: in front of the character.
  static constexpr float kHeldZ = -2;
  // A worn piece draws this many sorting steps above its limb.
  static constexpr int kPieceOrderStep = 5;

  static void Describe(eng::TypeInfo& t);
  void Start() override;
  void Update() override;

  bool CanPut(eng::Transform* entity) override;
  void Put(eng::Transform* entity) override;
  bool CanPutArmor() override;
  void PutArmor(eng::Transform* armor) override;
  eng::Object* ArmorTarget(eng::Transform* armor) override;
  // A hand is gone: the item drops and the hands go limp for good.
  void Break();
  // What is held and worn is kept by a sandbox save.
  eng::Json SaveState(const RefWriter& ref) const override;
  void LoadState(const eng::Json& state, const RefReader& find) override;

 private:
  bool CanFight() const;
  void SetBalance(eng::Rigidbody2D* rig, Balance* balance);
  // Wears one piece of `t` at `point`; null without a template or a point.
  eng::Object* Wear(const std::shared_ptr<eng::Template>& t, eng::Transform* point, float protection);
  static bool Worn(const eng::Ref<eng::Object>& slot);
  // A set loses its other pieces once one of its points is empty.
  void BreakSetIfIncomplete(eng::Ref<eng::Object>& slot, std::initializer_list<eng::Transform*> points);
  eng::Ref<eng::Rigidbody2D> dragged_;
  eng::Subscription dragStart_, dragEnd_;
  bool started_ = false;
  bool frozeBody_ = false;
};

// An armor item: dropped on a character it becomes the worn pieces of its slot.
class Armor : public eng::Behaviour, public IWearable {
  RB_COMPONENT(Armor, eng::Behaviour)
 public:
  ArmorType armorType = ArmorType::Helmet;
  float amountOfProtection = 50;
  std::shared_ptr<eng::Template> helmet, chestplate, frontHand, backHand, frontLeg, backLeg, frontBoot, backBoot;

  static void Describe(eng::TypeInfo& t);
  // "Helmet", "Chestplate", "Leggings" or "Boots".
  static const char* TypeName(ArmorType t);
};

// Copies the sprites of a skin template's children onto the children of the
// same name.
class SetSkin : public eng::Behaviour {
  RB_COMPONENT(SetSkin, eng::Behaviour)
 public:
  static void Describe(eng::TypeInfo& t);
  void Set(const eng::Template& psb);
};

}  // namespace game
