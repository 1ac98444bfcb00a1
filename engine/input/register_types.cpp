/*
 * Registers the core types and adds none of its own.
 */
#include "engine/input/register_types.hpp"

#include "engine/core/register_types.hpp"

namespace eng::input {

void RegisterTypes() {
  eng::core::RegisterTypes();
}

}  // namespace eng::input
