/*
 * Registers the activation components and lets a limb toggle its character: the controller on the
 * limb's parent goes from "idle" to walking, and from any other state to idle.
 */
#include "game/items/activation.hpp"

#include "engine/core/log.hpp"
#include "game/characters/character_controller.hpp"

namespace game {

RB_TYPE(Activation)
RB_TYPE(ActivateWalking)
RB_TYPE(ActivateEvent)

void ActivateWalking::Activate() {
  eng::Object* character = gameObject().parentObject();
  auto* controller = character ? character->GetComponent<CharacterController>() : nullptr;
  if (!controller) return;
  if (controller->state == "idle") controller->Walk();
  else controller->Idle();
  eng::Log::Info(controller->state);
}

}  // namespace game
