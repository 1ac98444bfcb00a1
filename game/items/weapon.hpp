#pragma once
// The marker every holdable item carries (guns, swords, knives, saws): the
// drag hand offers it to a character's hands, and sharp items and hands
// read `putted` to know it is taken.
#include "engine/core/object.hpp"
#include "game/catalogue/capabilities.hpp"

namespace game {

class Weapon : public eng::Behaviour, public IHoldable {
  RB_COMPONENT(Weapon, eng::Behaviour)
 public:
  eng::Ref<eng::Transform> handsPos;  // grip point (a child marker); hands are placed there
  bool putted = false;                // held by a character or stuck in one

  eng::Transform* Grip() const override { return handsPos.get(); }
  bool IsPutted() const override { return putted; }
  void SetPutted(bool on) override { putted = on; }

  static void Describe(eng::TypeInfo& t) {
    t.field("handsPos", &Weapon::handsPos);
    t.field("putted", &Weapon::putted);
  }
};

}  // namespace game
