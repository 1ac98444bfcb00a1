#pragma once
// Body constraint values as the sandbox uses them: none, rotation locked,
// position and rotation locked.
#include "engine/physics/rigidbody2d.hpp"

namespace game::body {

constexpr int kNone = 0;
constexpr int kFreezeRotation = 4;
constexpr int kFreezeAll = 7;

int Constraints(const eng::Rigidbody2D& rb);
void SetConstraints(eng::Rigidbody2D& rb, int bits);
float Speed(const eng::Rigidbody2D& rb);
bool IsDynamic(const eng::Rigidbody2D& rb);
void AddImpulse(eng::Rigidbody2D& rb, eng::Vec2 impulse);

}  // namespace game::body
