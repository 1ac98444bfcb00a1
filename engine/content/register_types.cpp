/*
 * Registers the core types, then runs Install, in that fixed order.
 */
#include "engine/content/register_types.hpp"

#include "engine/content/content.hpp"
#include "engine/core/register_types.hpp"

namespace eng::content {

void RegisterTypes() {
  eng::core::RegisterTypes();
  Install();
}

}  // namespace eng::content
