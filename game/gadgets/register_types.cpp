/*
 * Registers the weapons and construction modules first, then this module's own machines, volcano
 * parts and physics pieces, so that scenes and templates can name them.
 */
#include "game/gadgets/register_types.hpp"

#include "engine/core/reflect.hpp"
#include "game/construction/register_types.hpp"
#include "game/gadgets/gadgets.hpp"
#include "game/gadgets/volcano.hpp"
#include "game/weapons/register_types.hpp"

namespace game::gadgets {

void RegisterTypes() {
  game::weapons::RegisterTypes();
  game::construction::RegisterTypes();
  // A new gadget needs an entry here as well as its RB_TYPE line.
  eng::RegisterTypes<
      game::Bed,
      game::Jet,
      game::Turret,
      game::Shocker,
      game::Trap,
      game::Door,
      game::Tree,
      game::TreeObject,
      game::Vulcan,
      game::ParticleCollisionVulcano,
      game::VulcanItem,
      game::VelocityMultiplication,
      game::AddForceCollision,
      game::BroomstickCollision,
      game::IgnoreCollisionObject,
      game::SparkBody>();
}

}  // namespace game::gadgets
