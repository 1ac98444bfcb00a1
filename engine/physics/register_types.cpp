/*
 * Registers the physics component types and the "gravity" scene setting with the engine. The
 * setting is a pair of callbacks: one checks a JSON value and applies it, the other puts the
 * default back. Both end in one helper that asks the world's PhysicsSystem for its gravity first.
 */
#include "engine/physics/register_types.hpp"

#include <cmath>

#include "engine/core/reflect.hpp"
#include "engine/core/scene_settings.hpp"
#include "engine/physics/physics_system.hpp"
#include "engine/core/register_types.hpp"
#include "engine/physics/collider2d.hpp"
#include "engine/physics/joints2d.hpp"
#include "engine/physics/rigidbody2d.hpp"

namespace eng::physics {

namespace {
constexpr Vec2 kDefaultGravity{0, -9.81f};

void SetGravityIfChanged(World& w, Vec2 g) {
  PhysicsSystem& physics = PhysicsSystem::Of(w);
  Vec2 now = physics.gravity();
  // The comparison is exact, so giving the same gravity again makes no SetGravity call.
  if (now.x != g.x || now.y != g.y) physics.SetGravity(g);
}
}  // namespace

void RegisterTypes() {
  eng::core::RegisterTypes();
  RegisterSceneSetting("gravity", {[](World& w, const Json& v, LoadContext& ctx) {
                                     // Size and type are tested before any get, and the range is
                                     // tested on doubles before narrowing to float. The limit is
                                     // inclusive: [0, -1000] passes, [0, -1000.5] reports the
                                     // error and leaves gravity as it was.
                                     if (v.is_array() && v.size() == 2 && v[0].is_number() && v[1].is_number() &&
                                         std::isfinite(v[0].get<double>()) && std::isfinite(v[1].get<double>()) &&
                                         std::abs(v[0].get<double>()) <= 1000 && std::abs(v[1].get<double>()) <= 1000)
                                       SetGravityIfChanged(w, {v[0].get<float>(), v[1].get<float>()});
                                     else
                                       ctx.Error("expected [x, y] in world units per second squared, each within 1000");
                                   },
                                   [](World& w) {
                                     // Worlds without bodies need no physics to be told the default.
                                     if (PhysicsSystem::Find(w)) SetGravityIfChanged(w, kDefaultGravity);
                                   }});
  eng::RegisterTypes<
      eng::Collider2D,
      eng::BoxCollider2D,
      eng::CircleCollider2D,
      eng::CapsuleCollider2D,
      eng::PolygonCollider2D,
      eng::CompositeCollider2D,
      eng::Joint2D,
      eng::AnchoredJoint2D,
      eng::HingeJoint2D,
      eng::FixedJoint2D,
      eng::TargetJoint2D,
      eng::WheelJoint2D,
      eng::Rigidbody2D>();
}

}  // namespace eng::physics
