/*
 * Registers Camera for reflection, after the core types whose Behaviour it derives from.
 */
#include "engine/camera/register_types.hpp"

#include "engine/camera/camera.hpp"
#include "engine/core/reflect.hpp"
#include "engine/core/register_types.hpp"

namespace eng::camera {

void RegisterTypes() {
  eng::core::RegisterTypes();
  eng::RegisterTypes<
      eng::Camera>();
}

}  // namespace eng::camera
