#pragma once
// The player's hold on game time: pause and resume, slow motion and single
// steps, and the claims adverts and pausing screens hold on it (see
// engine/core/time_claims.hpp). Paused means physics, routines and game-time
// timers stand still; the interface, the camera and sounds already playing
// go on. An advert holds its own claim (the advertising facade takes it).
#include <string>

#include "engine/core/object.hpp"
#include "engine/core/time_claims.hpp"
#include "engine/ui/graphic.hpp"

namespace game {

class TimeControls : public eng::Behaviour {
  RB_COMPONENT(TimeControls, eng::Behaviour)
 public:
  // Space pauses and resumes; level scenes that use Space for their own
  // controls turn it off and keep the button and the menu.
  bool spaceKeyPauses = true;
  eng::Ref<eng::Image> pauseIcon;  // "pause" while running, "play" while paused
  eng::Ref<eng::Text> rateLabel;   // "1×", "0.5×", "0.25×"
  // Shown while the player's pause holds: the world dims under a "Paused" sign.
  eng::Ref<eng::Object> pausedBanner;

  static constexpr float kRates[] = {1.0f, 0.5f, 0.25f};

  static void Describe(eng::TypeInfo& t);
  void OnDestroy() override;
  void Update() override;

  void TogglePause();
  void SetPaused(bool paused);
  bool playerPaused() const { return pause_.held(); }
  // 1 -> 0.5 -> 0.25 -> 1.
  void CycleRate();
  // Exactly one physics step, while the player's pause is the only one held.
  void StepOnce();

 private:
  void Refresh();
  eng::TimeClaim pause_;
  int shownPaused_ = -1;
  float shownRate_ = -1;
};

// Holds a pause while its object is active: a screen or the menu that stops
// the game while it is open. Each holds its own claim, so closing one never
// resumes the game under another.
class PauseWhileOpen : public eng::Behaviour {
  RB_COMPONENT(PauseWhileOpen, eng::Behaviour)
 public:
  std::string owner;  // the claim's name; the object's name when empty

  static void Describe(eng::TypeInfo& t) { t.field("owner", &PauseWhileOpen::owner); }
  void OnEnable() override;
  void OnDisable() override;

 private:
  eng::TimeClaim claim_;
};

}  // namespace game
