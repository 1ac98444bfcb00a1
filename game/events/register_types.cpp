/*
 * Registers the random-event component classes by name, after those of the modules they build on,
 * and hooks a reset of GravityEvent into the restart of a recording. The hook is added in a static
 * initialiser, so further calls to RegisterTypes do not add it again.
 */
#include "game/events/register_types.hpp"

#include "engine/core/reflect.hpp"
#include "engine/services/recording.hpp"
#include "game/characters/register_types.hpp"
#include "game/effects/register_types.hpp"
#include "game/events/random_events.hpp"
#include "game/items/register_types.hpp"
#include "game/persistence/register_types.hpp"
#include "game/services/register_types.hpp"

namespace game::events {

void RegisterTypes() {
  game::persistence::RegisterTypes();
  game::effects::RegisterTypes();
  game::services::RegisterTypes();
  game::characters::RegisterTypes();
  game::items::RegisterTypes();
  // A new event component has to join this list as well.
  eng::RegisterTypes<game::RandomEvent, game::GravityEvent, game::AllBiggerEvent, game::DropFromSky, game::TNTdrop,
                     game::GiantZombieSpawn, game::RandomEventButton, game::SetRandomEventName,
                     game::TimeInGameEvents, game::TextLanguage>();
  // No world event carries over into a recording's fresh start.
  static const bool hooked = (eng::RecordingSwitch::AddRestartHook([] { game::GravityEvent::ResetForTests(); }), true);
  (void)hooked;
}

}  // namespace game::events
