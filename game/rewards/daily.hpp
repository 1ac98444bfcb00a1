#pragma once
// Daily rewards: a strip of five day panels shown when the menu opens on a
// new day. Coming back on consecutive days walks along the strip; a day pays
// its bonus item (an item bar item hidden until it is owned), or one ticket
// once that item is owned.
//
// The save store keeps the day of the month of the last visit ("day") and
// the reward day shown ("rewardDay"); beside them "dailyDate" keeps the whole
// date, so the same day number a month later is a new day and a streak runs
// across the end of a month.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/event.hpp"
#include "engine/core/math.hpp"
#include "engine/core/object.hpp"
#include "engine/render/sprite.hpp"

namespace eng {
class Image;
}

namespace game {

class BaseItemLocker;

class DayReward : public eng::Behaviour {
  RB_COMPONENT(DayReward, eng::Behaviour)
 public:
  eng::Color activeColor{1.0f, 0.83f, 0.3f, 1};
  eng::Ref<eng::Image> iconView;
  eng::Ref<eng::Image> panel;
  eng::Ref<eng::Object> recived;

  static constexpr float kGrowSeconds = 0.6f, kShrinkSeconds = 0.3f, kGrowScale = 1.2f;

  static void Describe(eng::TypeInfo& t);
  void Activate();
  void SetIcon(std::shared_ptr<eng::Sprite> icon);
  void Recived();
  void ReceiveAnimation();
};

class DailyBonusItems {
 public:
  static bool IsUnlocked(int index);
  static void UnlockItem(int index);
  static std::string GetKeyOfBonusItem(int index);
};

class DailyBonusItemsOpener : public eng::Behaviour {
  RB_COMPONENT(DailyBonusItemsOpener, eng::Behaviour)
 public:
  std::vector<eng::Ref<BaseItemLocker>> _lockers;

  static void Describe(eng::TypeInfo& t);
  void Start() override { UpdateItems(); }
  void UpdateItems();
};

class DailyReward : public eng::Behaviour {
  RB_COMPONENT(DailyReward, eng::Behaviour)
 public:
  static constexpr int kDays = 5;

  std::vector<std::shared_ptr<eng::Sprite>> itemIcons;
  std::shared_ptr<eng::Sprite> ticketIcon;
  std::vector<eng::Ref<DayReward>> days;
  eng::Ref<eng::Object> dayCanvas;
  eng::Ref<eng::Object> mainCanvas;
  eng::VoidEvent getEvent;

  eng::Ref<DayReward> dayReward;
  int rewardIndexItem = 0;
  bool recived = false;

  static void Describe(eng::TypeInfo& t);
  void OnEnable() override { Calculate(); }

  void Calculate();
  void Get();
  // The menu opened: the holder (inactive until then) wakes and calculates;
  // awake already, it calculates again.
  void Show();
  // The screen's close button: back to the menu; the holder sleeps again.
  void Close();
};

}  // namespace game
