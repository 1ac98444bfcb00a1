#pragma once
// Interstitial pacing in the sandbox: a visible "Bonus in 3..." countdown
// that pays stars and then shows an interstitial advert; and the button
// through which a watched rewarded advert pushes interstitials apart for good.
#include <string>

#include "engine/core/event.hpp"
#include "engine/core/object.hpp"
#include "engine/core/routine.hpp"
#include "engine/ui/graphic.hpp"

namespace game {

class AdTimer : public eng::Behaviour {
  RB_COMPONENT(AdTimer, eng::Behaviour)
 public:
  eng::Ref<eng::Object> _countdownWindow;
  eng::Ref<eng::Text> _countdownText;
  std::string _countdownFormat = "Bonus in {0}...";
  int minStars = 300;
  float sTime = 45;
  bool _countdownActive = false;

  // Seconds left before the next countdown; shared by every AdTimer and kept across scenes.
  static float time;

  static void Describe(eng::TypeInfo& t);
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void Update() override;

  void ResetTime();
  void ConfigTime();
  void Rewarded(const std::string& id);

 private:
  eng::Routine Countdown();
  int configSub_ = 0;
  int rewardedSub_ = 0;
  float fade_ = -1;  // seconds into the countdown text's fade; below 0: none
};

class AdTimeAdd : public eng::Behaviour {
  RB_COMPONENT(AdTimeAdd, eng::Behaviour)
 public:
  int timeToAdd = 10;
  eng::Ref<eng::Object> button;
  eng::VoidEvent addTimeEvent;

  static void Describe(eng::TypeInfo& t);
  void Start() override;
  void OnDestroy() override;
  void Update() override;

  void ShowReward();
  void Rewarded(const std::string& id);
  void AddTime();

 private:
  int rewardedSub_ = 0;
};

}  // namespace game
