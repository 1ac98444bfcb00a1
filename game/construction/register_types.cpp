/*
 * Registers the construction components together with the sandbox, services and physics types they
 * stand on, and checks at compile time that the block classes keep their interfaces.
 */
#include "game/construction/register_types.hpp"

#include <type_traits>

#include "engine/core/reflect.hpp"
#include "engine/physics/register_types.hpp"
#include "game/construction/block.hpp"
#include "game/construction/construction_group.hpp"
#include "game/sandbox/register_types.hpp"
#include "game/services/register_types.hpp"

namespace game::construction {

// Other code can reach these components through their interfaces alone, so dropping a base class
// here stops the build instead of making such lookups quietly find nothing.
static_assert(std::is_base_of_v<IBlock, Block>);
static_assert(std::is_base_of_v<ICapExempt, Block>);
static_assert(std::is_base_of_v<IHeldConstruction, Block>);
static_assert(std::is_base_of_v<IBlockConnector, BlockConnector>);
static_assert(std::is_base_of_v<IConstruction, BlockParent>);
static_assert(std::is_base_of_v<ICapExempt, BlockParent>);
static_assert(std::is_base_of_v<IHeldConstruction, BlockParent>);

void RegisterTypes() {
  game::sandbox::RegisterTypes();
  game::services::RegisterTypes();
  eng::physics::RegisterTypes();
  // A new component class of this module has to be added to this list to be registered with the
  // others.
  eng::RegisterTypes<
      game::Block,
      game::BlockConnector,
      game::BlockParent,
      game::BlockController,
      game::ConstructionBehaviour,
      game::CollisionDestroyBlock>();
}

}  // namespace game::construction
