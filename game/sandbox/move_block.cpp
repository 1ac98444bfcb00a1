#include "game/sandbox/move_block.hpp"

#include "engine/core/world.hpp"

namespace game {

RB_TYPE(MoveBlock)

void MoveBlock::Start() { startPosition = transform().position(); }

void MoveBlock::Update() {
  transform().Translate(eng::Vec3(moveX, moveY, 0) * (moveSpeed * eng::Time::deltaTime()));
  // Turning at the limit (rather than clamping to it) keeps the swing speed
  // constant; the overshoot is at most one frame's travel.
  if (eng::Vec3::Distance(transform().position(), startPosition) >= moveDistance) {
    moveX = -moveX;
    moveY = -moveY;
  }
}

}  // namespace game
