#pragma once
// The stars counter, the one-line hook interface events add stars through,
// and the stars-for-an-advert panel with its shower of stars.
#include <memory>
#include <string>

#include "engine/content/template.hpp"
#include "engine/core/event.hpp"
#include "engine/core/object.hpp"
#include "engine/core/routine.hpp"
#include "engine/render/animator.hpp"
#include "engine/ui/graphic.hpp"

namespace game {

class MoneyText : public eng::Behaviour {
  RB_COMPONENT(MoneyText, eng::Behaviour)
 public:
  eng::Ref<eng::Animator> animator;
  eng::Ref<eng::Text> _text;
  bool firstTime = true;

  static void Describe(eng::TypeInfo& t);
  void Start() override;
  void OnDestroy() override;
  // Shows the balance; every change after the first display plays "AddStars".
  void OnMoneyChanged(int moneyAmount);

 private:
  int sub_ = 0;
};

class SetMoney : public eng::Behaviour {
  RB_COMPONENT(SetMoney, eng::Behaviour)
 public:
  static void Describe(eng::TypeInfo& t);
  void AddMoney(int amount);
};

class RewardedAdAnimation : public eng::Behaviour {
  RB_COMPONENT(RewardedAdAnimation, eng::Behaviour)
 public:
  eng::Ref<eng::Transform> starPos;
  std::shared_ptr<eng::Template> starPrefab;
  eng::Ref<eng::Text> text;
  int stars = 30;
  eng::VoidEvent rewardEvent;

  // Raised by AddStarsRewardedAd (an animation may fire it); every enabled StarsAd pays again.
  static eng::VoidEvent RewardForRewardedAd;

  static void Describe(eng::TypeInfo& t);
  void OnEnable() override;
  void OnDisable() override;

  void StartAnimationRewardedAd();
  void AddStarsRewardedAd();
  void SetText(int num);

 private:
  eng::Routine Shower();
  int sub_ = 0;
};

class StarsAd : public eng::Behaviour {
  RB_COMPONENT(StarsAd, eng::Behaviour)
 public:
  eng::Ref<eng::Object> StarsForAdPanel;
  int minStars = 3000;
  std::string idOrTag = "GiveStars";
  eng::Ref<RewardedAdAnimation> rewardedAdAnimation;
  bool canActive = true;

  // Raised when this panel's advert reward arrives; every enabled RewardedAdAnimation showers.
  static eng::VoidEvent RewardedAdReward;

  static void Describe(eng::TypeInfo& t);
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void Update() override;

  void ShowAd();
  void StartAnimation(const std::string& id);
  void AddStars();
  void ConfigInitialized();
  void SetCanActive(bool on) { canActive = on; }

 private:
  int configSub_ = 0, rewardSub_ = 0, extraSub_ = 0;
};

}  // namespace game
