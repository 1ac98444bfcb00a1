/*
 * Runs the registration of the engine and sandbox modules first and then adds this module's own
 * five component classes, so one call from a program's start-up covers the whole set.
 */
#include "game/ui/register_types.hpp"

#include "engine/audio/register_types.hpp"
#include "engine/core/reflect.hpp"
#include "engine/core/register_types.hpp"
#include "engine/input/register_types.hpp"
#include "engine/physics/register_types.hpp"
#include "engine/render/register_types.hpp"
#include "engine/services/register_types.hpp"
#include "engine/ui/register_types.hpp"
#include "game/sandbox/register_types.hpp"
#include "game/ui/pause_menu.hpp"
#include "game/ui/time_controls.hpp"
#include "game/ui/undo_history.hpp"

namespace game::ui {

void RegisterTypes() {
  eng::core::RegisterTypes();
  eng::services::RegisterTypes();
  eng::audio::RegisterTypes();
  eng::physics::RegisterTypes();
  eng::input::RegisterTypes();
  eng::ui::RegisterTypes();
  eng::render::RegisterTypes();
  game::sandbox::RegisterTypes();
  // UndoStashed is listed with the others although UndoHistory::Take attaches it in code to the
  // copies it makes.
  eng::RegisterTypes<game::TimeControls, game::PauseWhileOpen, game::UndoHistory, game::UndoStashed,
                     game::PauseMenu>();
}

}  // namespace game::ui
