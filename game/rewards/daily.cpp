/*
 * Works out which day of the reward strip is due, shows it and pays it once. Show wakes the
 * holder, whose OnEnable runs Calculate; that compares the stored date with today, saves the visit
 * and leaves recived, rewardIndexItem and dayReward for Get to act on. Get then unlocks the day's
 * item or adds a ticket, so it needs a Calculate before it. Visits are kept in the save store,
 * unlocked items in the engine preferences.
 */
#include "game/rewards/daily.hpp"

#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "engine/services/calendar.hpp"
#include "engine/services/prefs.hpp"
#include "engine/services/tween.hpp"
#include "engine/ui/graphic.hpp"
#include "game/economy/item_locker.hpp"
#include "game/persistence/save_and_load.hpp"
#include "game/services/tickets.hpp"

namespace game {

RB_TYPE(DayReward)
RB_TYPE(DailyBonusItemsOpener)
RB_TYPE(DailyReward)

// --- DayReward ---------------------------------------------------------------------

void DayReward::Describe(eng::TypeInfo& t) {
  t.field("activeColor", &DayReward::activeColor);
  t.field("iconView", &DayReward::iconView);
  t.field("panel", &DayReward::panel);
  t.field("recived", &DayReward::recived);
  t.method("Activate", &DayReward::Activate);
  t.method("Recived", &DayReward::Recived);
  t.method("ReceiveAnimation", &DayReward::ReceiveAnimation);
}

void DayReward::Activate() {
  if (panel) panel->color = activeColor;
}

void DayReward::SetIcon(std::shared_ptr<eng::Sprite> icon) {
  if (iconView) iconView->SetSprite(std::move(icon));
}

void DayReward::Recived() {
  if (recived) recived->SetActive(true);
}

// Grows the icon to 1.2 in 0.6 s and shrinks it back in 0.3 s. An earlier tween is killed and the
// scale reset first, so a repeated call does not start from a half-grown icon.
void DayReward::ReceiveAnimation() {
  if (!iconView) return;
  eng::Transform& t = iconView->transform();
  eng::Tween::Kill(&t);
  t.SetLocalScale({1, 1, 1});
  // Real time: the menu may hold the game still.
  eng::Tween::Scale(t, {kGrowScale, kGrowScale, kGrowScale}, kGrowSeconds).SetUpdate(true).OnComplete([ref = eng::Ref<eng::Transform>(&t)] {
    // Runs 0.6 s later, when the icon may already be gone, hence the checked Ref instead of a
    // plain reference.
    if (ref) eng::Tween::Scale(*ref, {1, 1, 1}, kShrinkSeconds).SetUpdate(true);
  });
}

// --- DailyBonusItems ---------------------------------------------------------------

std::string DailyBonusItems::GetKeyOfBonusItem(int index) { return "dailyBonusItem_" + std::to_string(index); }

// A missing key reads as 0, so items start locked.
bool DailyBonusItems::IsUnlocked(int index) { return eng::PlayerPrefs::GetInt(GetKeyOfBonusItem(index), 0) == 1; }

void DailyBonusItems::UnlockItem(int index) {
  eng::PlayerPrefs::SetInt(GetKeyOfBonusItem(index), 1);
  eng::PlayerPrefs::Save();
}

void DailyBonusItemsOpener::Describe(eng::TypeInfo& t) {
  t.field("_lockers", &DailyBonusItemsOpener::_lockers);
  t.method("UpdateItems", &DailyBonusItemsOpener::UpdateItems);
}

// The position in _lockers is the bonus index, so the list must follow the order of the days; an
// empty entry is skipped but keeps its place.
void DailyBonusItemsOpener::UpdateItems() {
  for (size_t i = 0; i < _lockers.size(); ++i)
    if (auto& l = _lockers[i]) l->gameObject().SetActive(DailyBonusItems::IsUnlocked(static_cast<int>(i)));
}

// --- DailyReward -------------------------------------------------------------------

void DailyReward::Describe(eng::TypeInfo& t) {
  t.field("itemIcons", &DailyReward::itemIcons);
  t.field("ticketIcon", &DailyReward::ticketIcon);
  t.field("days", &DailyReward::days);
  t.field("dayCanvas", &DailyReward::dayCanvas);
  t.field("mainCanvas", &DailyReward::mainCanvas);
  t.field("getEvent", &DailyReward::getEvent);
  t.method("Calculate", &DailyReward::Calculate);
  t.method("Get", &DailyReward::Get);
  t.method("Show", &DailyReward::Show);
  t.method("Close", &DailyReward::Close);
}

void DailyReward::Calculate() {
  const eng::DateTime now = eng::Calendar::Now();
  const int today = now.day;
  // A running day count makes yesterday today minus 1 even from 31 January to 1 February, where
  // day numbers alone fail.
  const int todayDate = static_cast<int>(eng::Calendar::DaysFromCivil(now.year, now.month, now.day));
  const std::string dayKey(keys::kDay), rewardKey(keys::kRewardDay), dateKey(keys::kDailyDate);

  const int last = SaveAndLoad::Get<int>(dayKey, 0);
  if (!eng::PlayerPrefs::HasKey(std::string(keys::kFirstDay))) {
    eng::PlayerPrefs::SetInt(std::string(keys::kFirstDay), today);
    eng::PlayerPrefs::Save();
  }
  int day = SaveAndLoad::TryGet<int>(rewardKey, 1);
  // A damaged or hand-edited store must still land on a panel of the strip.
  if (day < 1 || day > kDays) day = 1;

  // The whole date when it was kept; older stores only have the day number,
  // and 0 there means no visit yet (not "the day before the 1st").
  bool same = false, next = false;
  if (SaveAndLoad::HasKey(dateKey)) {
    const int lastDate = SaveAndLoad::TryGet<int>(dateKey, 0);
    same = lastDate == todayDate;
    next = lastDate == todayDate - 1;
  } else if (last != 0) {
    same = last == today;
    next = last == today - 1;
  }

  // Already visited today: recived makes Get return without paying, and the panels and canvases
  // stay as they are.
  if (same) {
    recived = true;
    return;
  }
  recived = false;
  // Day 5 wraps to 1. After a longer gap the stored day is shown again, neither advanced nor
  // reset.
  if (next) day = day >= kDays ? 1 : day + 1;

  SaveAndLoad::Set(rewardKey, day);
  if (mainCanvas) mainCanvas->SetActive(false);
  if (dayCanvas) dayCanvas->SetActive(true);
  SaveAndLoad::Set(dayKey, today);
  SaveAndLoad::Set(dateKey, todayDate);
  SaveAndLoad::Save();

  // Day 3 becomes index 2, used for the panel, its icon and the bonus item alike.
  rewardIndexItem = day - 1;
  dayReward = static_cast<size_t>(rewardIndexItem) < days.size() ? days[static_cast<size_t>(rewardIndexItem)] : nullptr;
  if (dayReward) dayReward->Activate();
  else eng::Log::Warning("DailyReward: no panel for day " + std::to_string(day));
  for (size_t i = 0; i < days.size(); ++i) {
    if (!days[i]) continue;
    bool owned = DailyBonusItems::IsUnlocked(static_cast<int>(i));
    // Mirrors the choice in Get: an owned item pays a ticket, so the ticket is shown.
    days[i]->SetIcon(owned || i >= itemIcons.size() ? ticketIcon : itemIcons[i]);
    if (static_cast<int>(i) < rewardIndexItem) days[i]->Recived();
  }
}

void DailyReward::Get() {
  if (recived) return;
  // Set before the event goes out, so a listener that calls Get again is not paid twice.
  recived = true;
  getEvent.Invoke();
  if (dayReward) {
    dayReward->ReceiveAnimation();
    dayReward->Recived();
  }
  if (DailyBonusItems::IsUnlocked(rewardIndexItem)) {
    Tickets::Add(1);
  } else {
    DailyBonusItems::UnlockItem(rewardIndexItem);
    for (auto* opener : world().FindAll<DailyBonusItemsOpener>(true)) opener->UpdateItems();
  }
}

void DailyReward::Show() {
  // Activating already runs Calculate through OnEnable. A second run would find today's date
  // stored and set recived, blocking the reward, hence the else.
  if (!gameObject().activeSelf()) gameObject().SetActive(true);
  else Calculate();
}

void DailyReward::Close() {
  if (dayCanvas) dayCanvas->SetActive(false);
  if (mainCanvas) mainCanvas->SetActive(true);
  // Switching the holder off lets the next Show trigger OnEnable again.
  gameObject().SetActive(false);
}

}  // namespace game
