/*
 * Passes the registration on to the core module.
 */
#include "engine/services/register_types.hpp"

#include "engine/core/register_types.hpp"

namespace eng::services {

void RegisterTypes() {
  eng::core::RegisterTypes();
}

}  // namespace eng::services
