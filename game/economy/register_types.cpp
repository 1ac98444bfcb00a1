/*
 * Makes the economy components known to the engine by name, after asking each engine and game
 * module listed here to register its own types. Last comes a scene check for item lockers, handed
 * over as a function for the content module to hold.
 */
#include "game/economy/register_types.hpp"

#include <type_traits>

#include "engine/content/content.hpp"
#include "engine/content/register_types.hpp"
#include "engine/core/reflect.hpp"
#include "engine/core/register_types.hpp"
#include "engine/render/register_types.hpp"
#include "engine/ui/register_types.hpp"
#include "game/catalogue/capabilities.hpp"
#include "game/economy/give_star.hpp"
#include "game/economy/item_locker.hpp"
#include "game/economy/money.hpp"
#include "game/effects/register_types.hpp"
#include "game/persistence/register_types.hpp"
#include "game/sandbox/register_types.hpp"
#include "game/services/register_types.hpp"

namespace game::economy {

// Stops the build if GiveStar no longer derives from IStarGiver. The trait also accepts a private
// base, so passing it doesn't prove that a GiveStar pointer converts to an IStarGiver pointer.
static_assert(std::is_base_of_v<IStarGiver, GiveStar>);

void RegisterTypes() {
  eng::core::RegisterTypes();
  eng::render::RegisterTypes();
  eng::content::RegisterTypes();
  eng::ui::RegisterTypes();
  game::persistence::RegisterTypes();
  game::effects::RegisterTypes();
  game::services::RegisterTypes();
  game::sandbox::RegisterTypes();
  eng::RegisterTypes<game::GiveStar, game::FloatingStar, game::StarAnimation, game::MoneyText, game::SetMoney,
                     game::RewardedAdAnimation, game::StarsAd, game::BaseItemLocker,
                     game::ItemLocker, game::ItemLockerAd, game::UnlockTimerHost, game::LockersContainer,
                     game::CharacterLockersContainer, game::WeaponLockersContainer>();
  eng::content::AddSceneCheck("item lockers", game::CheckItemLockers);
}

}  // namespace game::economy
