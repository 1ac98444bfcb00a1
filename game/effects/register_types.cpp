/*
 * Registers the effects components by name once the engine modules listed here have registered
 * theirs, and ties the game-wide sound and particle limits to the restart of a recording. Those
 * limits belong to no single component, which is why they are reset from here.
 */
#include "game/effects/register_types.hpp"

#include "engine/audio/register_types.hpp"
#include "engine/content/register_types.hpp"
#include "engine/core/reflect.hpp"
#include "engine/core/register_types.hpp"
#include "engine/physics/register_types.hpp"
#include "engine/render/register_types.hpp"
#include "engine/services/recording.hpp"
#include "engine/services/register_types.hpp"
#include "engine/ui/register_types.hpp"
#include "game/effects/motion.hpp"
#include "game/effects/sound.hpp"
#include "game/effects/spawners.hpp"
#include "game/effects/timers.hpp"
#include "game/effects/utility.hpp"

namespace game::effects {

// Repeated calls add the restart hook only once, because the initialiser of a function-local
// static runs a single time.
void RegisterTypes() {
  eng::core::RegisterTypes();
  eng::services::RegisterTypes();
  eng::audio::RegisterTypes();
  eng::render::RegisterTypes();
  eng::content::RegisterTypes();
  eng::physics::RegisterTypes();
  eng::ui::RegisterTypes();
  // The game-wide sound and particle budgets start over with a recording's fresh start.
  static const bool hooked = (eng::RecordingSwitch::AddRestartHook([] {
                                // The gate's opening time outlives scenes and components. Without
                                // this reset, a sound played before the restart could decide
                                // whether the first one after it is heard.
                                CreateSound::ResetGate();
                                CreateParticles::ResetLimit();
                              }),
                              true);
  (void)hooked;
  // SoundObject isn't listed because it is a data asset, read through eng::RecordType, and not a
  // component.
  eng::RegisterTypes<
      game::DestroyAfterTime,
      game::Timer,
      game::SwitchEvent,
      game::SmoothColorChange,
      game::LockPosition,
      game::LockRotation,
      game::TargetRotation,
      game::MoveToPoints,
      game::IgnoreCollision,
      game::CreateParticles,
      game::CreateObject,
      game::ActivateObjects,
      game::ActiveWithStart,
      game::CopyImageColor,
      game::DestroyedEvent,
      game::DisableAfterDate,
      game::DisableOnStart,
      game::EnabledOnlyOnIOS,
      game::IsEditor,
      game::IsMobile,
      game::RandomRotation,
      game::RandomScale,
      game::ScaleTime,
      game::SetPosition,
      game::CreateSound,
      game::MusicManager,
      game::SoundCooldown,
      game::FocusSoundController>();
}

}  // namespace game::effects
