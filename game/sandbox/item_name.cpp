#include "game/sandbox/item_name.hpp"

namespace game {

RB_TYPE(ItemName)

}  // namespace game
