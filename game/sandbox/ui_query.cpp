/*
 * Collects the interface elements over a world point by converting it to screen space and running
 * the given ray caster there.
 */
#include "game/sandbox/ui_query.hpp"

#include "engine/core/world.hpp"
#include "engine/ui/event_system.hpp"
#include "game/sandbox/tools.hpp"

namespace game {

bool UiHits::onUiLayer() const {
  int ui = eng::World::LayerByName("UI");
  // Null entries are skipped here, although any() counts them.
  for (auto* o : objects)
    if (o && o->layer() == ui) return true;
  return false;
}

UiHits RaycastUi(eng::GraphicRaycaster* raycaster, eng::EventSystem* eventSystem, eng::Vec2 worldPoint) {
  UiHits out;
  if (!raycaster || !raycaster->isActiveAndEnabled()) return out;
  // Without an event system from the caller, the current one is used.
  eng::PointerEventData data(eventSystem ? eventSystem : eng::EventSystem::current());
  data.position = Tools::WorldToScreenPoint(eng::Vec3(worldPoint, 0)).xy();
  std::vector<eng::RaycastResult> hits;
  raycaster->Raycast(data, hits);
  for (auto& h : hits) out.objects.push_back(h.gameObject);
  return out;
}

}  // namespace game
