#pragma once
// The pointer query the sandbox runs before touching the world: which
// interface elements lie under the screen point of a world point.
#include <vector>

#include "engine/core/object.hpp"
#include "engine/ui/event_system.hpp"


namespace game {

struct UiHits {
  std::vector<eng::Object*> objects;  // what the ray caster returned, in its order
  bool any() const { return !objects.empty(); }
  // Some result lies on the layer named "UI".
  bool onUiLayer() const;
};

// Runs `raycaster` at the main camera's screen position of `worldPoint`. A
// missing ray caster finds nothing.
UiHits RaycastUi(eng::GraphicRaycaster* raycaster, eng::EventSystem* eventSystem, eng::Vec2 worldPoint);

}  // namespace game
