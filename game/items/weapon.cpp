/*
 * Registers the holdable marker and checks its interface when compiled.
 */
#include "game/items/weapon.hpp"

#include <type_traits>

namespace game {

RB_TYPE(Weapon)
static_assert(std::is_base_of_v<IHoldable, Weapon>);

}  // namespace game
