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
#include "engine/services/recording.hpp"
#include "game/services/ad.hpp"
#include "game/services/ad_timer.hpp"
#include "game/services/platform_services.hpp"
#include "game/services/store.hpp"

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
  eng::RegisterTypes<game::StoreSheet, game::IAPManagerBrindle>();
  StoreService::RegisterSignals();
  // A recording's restart meets the adverts and the remote configuration as
  // a fresh launch does: not yet asked for. Their listeners are all scene
  // components, gone by then.
  static const bool hooked = (eng::RecordingSwitch::AddRestartHook([] { Ad::ResetForTests(); }), true);
  (void)hooked;
}

}  // namespace game::services
