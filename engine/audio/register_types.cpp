/*
 * Registers the core component types first, then the audio source and listener on top of them.
 */
#include "engine/audio/register_types.hpp"

#include "engine/audio/audio.hpp"
#include "engine/core/reflect.hpp"
#include "engine/core/register_types.hpp"

namespace eng::audio {

void RegisterTypes() {
  eng::core::RegisterTypes();
  eng::RegisterTypes<
      eng::AudioSource,
      eng::AudioListener>();
}

}  // namespace eng::audio
