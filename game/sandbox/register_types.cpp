/*
 * Gathers the type registration of the whole game behind one call. The engine core goes first,
 * then the item and character modules, the remaining engine modules, and last the sandbox's own
 * components in a single list. Lookups that go through the type registry by name, like those in
 * game::opt, yield nothing for a type that is not registered.
 */
#include "game/sandbox/register_types.hpp"

#include "engine/camera/register_types.hpp"
#include "engine/content/register_types.hpp"
#include "engine/core/reflect.hpp"
#include "engine/core/register_types.hpp"
#include "engine/input/register_types.hpp"
#include "engine/physics/register_types.hpp"
#include "engine/render/register_types.hpp"
#include "engine/ui/register_types.hpp"
#include "game/characters/register_types.hpp"
#include "game/items/register_types.hpp"
#include "game/sandbox/activation_button.hpp"
#include "game/sandbox/camera_movement.hpp"
#include "game/sandbox/feedback.hpp"
#include "game/sandbox/follow_to_mouse.hpp"
#include "game/sandbox/item_button.hpp"
#include "game/sandbox/item_name.hpp"
#include "game/sandbox/mode.hpp"
#include "game/sandbox/mods.hpp"
#include "game/sandbox/move_block.hpp"
#include "game/sandbox/parallax.hpp"
#include "game/sandbox/pinch_zoom.hpp"
#include "game/sandbox/spawn_object.hpp"
#include "game/sandbox/swipe_input.hpp"
#include "game/sandbox/tab_buttons.hpp"
#include "game/sandbox/tool_modes.hpp"

namespace game::sandbox {

void RegisterTypes() {
  eng::core::RegisterTypes();
  game::items::RegisterTypes();
  game::characters::RegisterTypes();
  eng::physics::RegisterTypes();
  eng::input::RegisterTypes();
  eng::camera::RegisterTypes();
  eng::ui::RegisterTypes();
  eng::content::RegisterTypes();
  eng::render::RegisterTypes();
  // The entries are real types, not strings, so a renamed or removed class stops the build here
  // instead of failing a lookup at run time. Each needs its header included above, and one header
  // may supply several: pinch_zoom.hpp brings both PinchZoom and ChangeZoom. Plain data such as
  // Mod and ModItem is not a component and stays out of the list.
  eng::RegisterTypes<
      game::ActivationButton,
      game::CameraMovement,
      game::CameraScroll,
      game::CameraLock,
      game::CameraFollow,
      game::ScreenCollider,
      game::MoveBlock,
      game::ItemButton,
      game::SpawnObject,
      game::CheckSpawnObject,
      game::CheckCharactersCount,
      game::Parallax,
      game::TabButton,
      game::TabButtonsController,
      game::FollowSpawnedObject,
      game::PinchZoom,
      game::ChangeZoom,
      game::SwipeInput,
      game::Mode,
      game::PointerTool,
      game::Erase,
      game::Freeze,
      game::Activator,
      game::DeleteEverything,
      game::ItemName,
      game::FollowToMouse,
      game::FrozenLook,
      game::FadeOut,
      game::WorldBounds,
      game::CameraLockLook,
      game::ActiveTabLook,
      game::HoverLabel,
      game::ModsPage>();
}

}  // namespace game::sandbox
