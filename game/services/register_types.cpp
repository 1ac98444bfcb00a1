#include "game/services/register_types.hpp"

#include "engine/audio/register_types.hpp"
#include "engine/camera/register_types.hpp"
#include "engine/content/register_types.hpp"
#include "engine/core/reflect.hpp"
#include "engine/core/register_types.hpp"
#include "engine/render/register_types.hpp"
#include "engine/services/register_types.hpp"
#include "engine/ui/register_types.hpp"
#include "game/persistence/register_types.hpp"
#include "game/services/ad_timer.hpp"
#include "game/services/platform_services.hpp"

namespace game::services {

void RegisterTypes() {
  eng::core::RegisterTypes();
  eng::services::RegisterTypes();
  eng::audio::RegisterTypes();
  eng::render::RegisterTypes();
  eng::content::RegisterTypes();
  eng::camera::RegisterTypes();
  eng::ui::RegisterTypes();
  game::persistence::RegisterTypes();
  eng::RegisterTypes<game::AdvertCard, game::AdTimer, game::AdTimeAdd>();
  MediationService::RegisterSignals();
}

}  // namespace game::services
