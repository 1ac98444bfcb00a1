/*
 * Registers the component classes of the level packs together with the modules they stand on, then
 * adds the validator's level rules. Most of the other modules go first, the machines come between
 * the level flow and the slingshot classes, and the rules come last.
 */
#include "game/levels/register_types.hpp"

#include "engine/content/content.hpp"
#include "engine/core/reflect.hpp"
#include "game/economy/register_types.hpp"
#include "game/effects/register_types.hpp"
#include "game/events/register_types.hpp"
#include "game/levels/event_cards.hpp"
#include "game/menus/screens.hpp"
#include "game/levels/level_checks.hpp"
#include "game/levels/progression.hpp"
#include "game/levels/slingshot.hpp"
#include "game/machines/register_types.hpp"
#include "game/menus/register_types.hpp"
#include "game/persistence/register_types.hpp"
#include "game/sandbox/register_types.hpp"
#include "game/services/register_types.hpp"

namespace game::levels {

void RegisterTypes() {
  game::persistence::RegisterTypes();
  game::effects::RegisterTypes();
  game::services::RegisterTypes();
  game::menus::RegisterTypes();  // LocalizedText
  game::sandbox::RegisterTypes();
  game::economy::RegisterTypes();
  game::events::RegisterTypes();
  game::menus::RegisterTypes();
  eng::RegisterTypes<game::EventsManager, game::LevelScene, game::LevelSettings, game::AngryBirdsLevel, game::SceneManger,
                     game::LevelController, game::PackCard, game::EventContentFull, game::EventContent,
                     game::LimitedEventContent, game::EventsMenu>();
  game::machines::RegisterTypes();
  eng::RegisterTypes<game::Bird, game::Slingshot, game::ZombieAngryBirdEvent>();
  // The static initialiser runs AddLevelChecks on the first call only, so repeated registration
  // does not add the rules twice. The comma expression merely supplies a value to store.
  static const bool checked = (AddLevelChecks(), true);
  (void)checked;
}

}  // namespace game::levels
