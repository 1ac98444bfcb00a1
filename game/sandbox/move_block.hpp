#pragma once
// A platform that swings back and forth along one direction.
#include "engine/core/object.hpp"

namespace game {

class MoveBlock : public eng::Behaviour {
  RB_COMPONENT(MoveBlock, eng::Behaviour)
 public:
  float moveDistance = 2;
  float moveSpeed = 1;
  float moveX = 1;
  float moveY = 0;
  eng::Vec3 startPosition;

  static void Describe(eng::TypeInfo& t) {
    t.field("moveDistance", &MoveBlock::moveDistance);
    t.field("moveSpeed", &MoveBlock::moveSpeed);
    t.field("moveX", &MoveBlock::moveX);
    t.field("moveY", &MoveBlock::moveY);
  }
  void Start() override;
  void Update() override;
};

}  // namespace game
