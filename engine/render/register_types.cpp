/*
 * Registers the core types first, then the render components in one call. The list isn't in order
 * of inheritance: ParticleSystem comes before its base Renderer.
 */
#include "engine/render/register_types.hpp"

#include "engine/core/reflect.hpp"
#include "engine/core/register_types.hpp"
#include "engine/render/animator.hpp"
#include "engine/render/debug_log.hpp"
#include "engine/render/particles.hpp"
#include "engine/render/renderer.hpp"

namespace eng::render {

void RegisterTypes() {
  eng::core::RegisterTypes();
  eng::RegisterTypes<
      eng::Animator,
      eng::DebugLog,
      eng::ParticleSystem,
      eng::Renderer,
      eng::SpriteRenderer,
      eng::LineRenderer>();
}

}  // namespace eng::render
