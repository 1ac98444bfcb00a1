#pragma once
// The character's brain stem: feels for ground under the feet, switches the
// balancing limbs on while standing and off while airborne, and turns the
// character into a limp ragdoll for good on ChangeBehaviour.
#include <functional>
#include <vector>

#include "engine/core/event.hpp"
#include "engine/core/object.hpp"
#include "engine/physics/collider2d.hpp"

namespace game {

class Balance;

class PlayerBehaviourController : public eng::Behaviour {
  RB_COMPONENT(PlayerBehaviourController, eng::Behaviour)
 public:
  bool active = true;
  bool ragdollEnable = true;
  std::vector<eng::Ref<eng::Transform>> groundChecks;  // only elements 0 and 1 are used
  eng::LayerMask whatIsGround;
  std::vector<eng::Ref<Balance>> ignoreBalance;
  std::vector<eng::Ref<eng::Collider2D>> ignoreColliders;
  float groundRadius = 1;
  eng::VoidEvent unActiveEvent;

  bool ground = false;  // computed every frame
  std::vector<eng::Ref<Balance>> _balances;

  static void Describe(eng::TypeInfo& t);

  void Start() override;
  void Update() override;

  void ChangeBehaviour();
  void SetBehaviour(bool state);
  void AddToIgnoreColliders(eng::Collider2D* collider);
  static bool CheckSurfaceAndIgnore(eng::Vec2 pos, eng::LayerMask whatIsGround,
                                    const std::vector<eng::Ref<eng::Collider2D>>& ignoreColliders,
                                    float checksRadius);
};

// The character an object belongs to: the object itself when it carries the
// controller, else its parent (a limb's character is its parent object).
eng::Object* CharacterOf(eng::Object* o);

}  // namespace game
