/*
 * Wraps the engine's rigid body calls in small free functions, so sandbox code can ask for speed,
 * kind, constraints and impulses in one vocabulary.
 */
#include "game/sandbox/body.hpp"

namespace game::body {

int Constraints(const eng::Rigidbody2D& rb) { return rb.constraints(); }
void SetConstraints(eng::Rigidbody2D& rb, int bits) { rb.SetConstraints(bits); }
float Speed(const eng::Rigidbody2D& rb) { return rb.velocity().Length(); }
bool IsDynamic(const eng::Rigidbody2D& rb) { return rb.bodyType == eng::RigidbodyType2D::Dynamic; }
void AddImpulse(eng::Rigidbody2D& rb, eng::Vec2 impulse) { rb.AddForce(impulse, eng::ForceMode2D::Impulse); }

}  // namespace game::body
