// Daily rewards over a run of visits on a set wall clock.
#include <gtest/gtest.h>

#include "engine/services/calendar.hpp"
#include "engine/services/device.hpp"
#include "engine/services/prefs.hpp"
#include "game/persistence/save_and_load.hpp"
#include "game/rewards/daily.hpp"
#include "game/services/tickets.hpp"
#include "tests/game/rewards/rewards_world.hpp"

namespace game::testing {
namespace {

struct Date {
  int year, month, day;
};

// Daily reward on a strip of kDays days, driven through Visit. The wall clock is set for the whole
// process, so TearDown has to release it.
class Daily : public RewardsWorld {
 protected:
  void SetUp() override {
    RewardsWorld::SetUp();
    menu = world.CreateObject("Menu");
    screen = world.CreateObject("DailyScreen");
    screen->SetActive(false);
    holder = world.CreateObject("Daily");
    // Switched off before the component is added, so the reward does not come alive until its
    // fields are filled and Visit turns the holder on.
    holder->SetActive(false);
    daily = holder->AddComponent<DailyReward>();
    daily->mainCanvas = menu;
    daily->dayCanvas = screen;
    daily->ticketIcon = Picture("ticket");
    for (int i = 0; i < DailyReward::kDays; ++i) {
      eng::Object* o = world.CreateObject("Day" + std::to_string(i + 1), &screen->transform());
      auto* d = o->AddComponent<DayReward>();
      d->panel = o->AddComponent<eng::Image>();
      d->iconView = world.CreateObject("Icon", &o->transform())->AddComponent<eng::Image>();
      d->recived = world.CreateObject("Taken", &o->transform());
      d->recived->SetActive(false);
      daily->days.emplace_back(d);
      // Each bonus picture has its own name, so a test can tell by name whether a day shows its
      // bonus or the ticket.
      daily->itemIcons.push_back(Picture("bonus" + std::to_string(i)));
    }
  }
  void TearDown() override {
    eng::Device::SetClock({});
    RewardsWorld::TearDown();
  }
  // Opens the menu on `date` as a fresh start would; the day offered, 0 when
  // the screen stays shut.
  int Visit(Date date) {
    // Noon local time keeps the date well away from midnight, where an hour's shift of the clock
    // could change the day.
    eng::DateTime local;
    local.year = date.year;
    local.month = date.month;
    local.day = date.day;
    local.hour = 12;
    auto at = std::chrono::system_clock::time_point(std::chrono::milliseconds(eng::Calendar::UnixMillisOfLocal(local)));
    eng::Device::SetClock([at] { return at; });
    // Switching the holder off and on again is what makes the reward look at the date anew. The
    // screen is closed first, so finding it open afterwards means that this visit opened it.
    holder->SetActive(false);
    screen->SetActive(false);
    menu->SetActive(true);
    holder->SetActive(true);
    // rewardIndexItem counts from 0 and the tests count days from 1, which leaves 0 free for
    // "nothing shown".
    return screen->activeSelf() ? daily->rewardIndexItem + 1 : 0;
  }

  eng::Object* menu = nullptr;
  eng::Object* screen = nullptr;
  eng::Object* holder = nullptr;
  DailyReward* daily = nullptr;
};

// The two lists go together by position: offered[i] is what visits[i] must show.
struct Run5 {
  const char* name;
  std::vector<Date> visits;
  std::vector<int> offered;  // 0: nothing shown
};

class DailyRuns : public Daily, public ::testing::WithParamInterface<Run5> {};

// Get is called after each visit, also when the screen stayed shut, so a same-day run also shows
// that a stray take does not upset the result.
TEST_P(DailyRuns, OffersTheDayTheVisitsEarn) {
  std::vector<int> offered;
  for (Date d : GetParam().visits) {
    offered.push_back(Visit(d));
    daily->Get();
  }
  EXPECT_EQ(offered, GetParam().offered);
}

// The day moves on just when the visit falls on the next calendar day. After the 10th and 11th, a
// visit on the 13th offers day 2 again, neither 3 nor 1. The two runs across months guard against
// comparing days of the month alone: 10 January and 10 February share a number, and 31 January is
// followed by 1.
INSTANTIATE_TEST_SUITE_P(
    Visits, DailyRuns,
    ::testing::Values(Run5{"FirstVisit", {{2027, 1, 10}}, {1}},
                      Run5{"NextDay", {{2027, 1, 10}, {2027, 1, 11}}, {1, 2}},
                      Run5{"SkippedDayRepeats", {{2027, 1, 10}, {2027, 1, 11}, {2027, 1, 13}}, {1, 2, 2}},
                      Run5{"SameDayShowsNothing", {{2027, 1, 10}, {2027, 1, 10}}, {1, 0}},
                      Run5{"AfterDayFiveComesDayOne",
                           {{2027, 1, 10}, {2027, 1, 11}, {2027, 1, 12}, {2027, 1, 13}, {2027, 1, 14}, {2027, 1, 15}},
                           {1, 2, 3, 4, 5, 1}},
                      Run5{"FirstVisitOnTheFirst", {{2027, 2, 1}}, {1}},
                      Run5{"AMonthLaterIsANewDay", {{2027, 1, 10}, {2027, 2, 10}}, {1, 1}},
                      Run5{"AStreakRunsIntoTheNextMonth", {{2027, 1, 31}, {2027, 2, 1}}, {1, 2}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Daily, TheFirstTakeOfADayOwnsItsItemAndLaterOnesPayOneTicket) {
  ASSERT_EQ(Visit({2027, 1, 10}), 1);
  EXPECT_TRUE(daily->days[0]->panel->color == daily->days[0]->activeColor);
  // Starting from zero tickets makes the later counts show just what the takes paid.
  Tickets::SetValue(0);
  daily->Get();
  daily->Get();  // a second take on the same screen does nothing
  EXPECT_TRUE(DailyBonusItems::IsUnlocked(0));
  EXPECT_EQ(eng::PlayerPrefs::GetInt("dailyBonusItem_0"), 1);
  EXPECT_EQ(Tickets::Value(), 0);
  EXPECT_EQ(eng::PlayerPrefs::GetInt("firstDay"), 10);

  // Day 1 again (a gap after day 5 wraps round): owned, so one ticket, shown as a ticket.
  SaveAndLoad::Set("rewardDay", 5);
  // dailyDate is a running count of days, not a day of the month. With the 14th stored, the 15th
  // is the next day, and after day 5 the strip begins again at day 1.
  SaveAndLoad::Set("dailyDate", static_cast<int>(eng::Calendar::DaysFromCivil(2027, 1, 14)));
  ASSERT_EQ(Visit({2027, 1, 15}), 1);
  EXPECT_EQ(daily->days[0]->iconView->sprite->name, "ticket");
  // Day 2's item is not owned yet, so it keeps its own picture while day 1 has changed to the
  // ticket.
  EXPECT_EQ(daily->days[1]->iconView->sprite->name, "bonus1");
  daily->Get();
  EXPECT_EQ(Tickets::Value(), 1);
  EXPECT_EQ(eng::PlayerPrefs::GetInt("firstDay"), 10);  // written once
  // Gives the icon's animation a second to finish before its scale is checked.
  Run(1);
  EXPECT_FLOAT_EQ(daily->days[0]->iconView->transform().localScale().x, 1);  // grown and back
}

// Stores written before the whole date was kept, or damaged by hand.
TEST_F(Daily, OlderOrDamagedStoresStillLandOnTheStrip) {
  struct Case {
    // A reward day outside 1 to 5 ends up as if 1 had been stored, so on the next day 9, 0 and -4
    // all lead to day 2. In the last case the 7th is not the day before the 10th, so the stored
    // day 2 is offered again.
    int storedDay, rewardDay, expected;
  } cases[] = {{0, 3, 3}, {9, 9, 2}, {9, 0, 2}, {9, -4, 2}, {7, 2, 2}};
  for (auto c : cases) {
    SCOPED_TRACE(std::to_string(c.storedDay) + "/" + std::to_string(c.rewardDay));
    SaveAndLoad::ResetForTests(dir.string());
    // The file is removed between two resets, so neither memory nor disk carries the previous case
    // into this one.
    std::filesystem::remove(dir / "data.json");
    SaveAndLoad::ResetForTests(dir.string());
    SaveAndLoad::Set("day", c.storedDay);
    SaveAndLoad::Set("rewardDay", c.rewardDay);
    // 0 is no visit yet, also on the 1st; the 9th is the day before the 10th.
    EXPECT_EQ(Visit({2027, 1, c.storedDay == 0 ? 1 : 10}), c.expected);
  }
}

}  // namespace
}  // namespace game::testing
