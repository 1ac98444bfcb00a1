#include "game/sandbox/item_name.hpp"

namespace game {

RB_REGISTER(ItemName)

}  // namespace game
