/*
 * Registers the engine core and service types that saving uses, and adds none.
 */
#include "game/persistence/register_types.hpp"

#include "engine/core/register_types.hpp"
#include "engine/services/register_types.hpp"

namespace game::persistence {

void RegisterTypes() {
  eng::core::RegisterTypes();
  eng::services::RegisterTypes();
}

}  // namespace game::persistence
