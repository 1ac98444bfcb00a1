/*
 * Checks the cards that lead to level packs: a day-long countdown, then adverts or a purchase to
 * unlock, and a seasonal card tied to calendar dates. The `Cards` tests open a scene with a chosen
 * clock and saved preferences, move the clock by hand and read the labels. `CardRuns` goes through
 * the headless runner instead, with a new world for each launch and one data folder that carries
 * progress between them. Preferences and advert state are shared by the whole process, so they
 * have to be reset wherever a fresh launch is meant.
 */
#include <gtest/gtest.h>

#include "app/runner/cli.hpp"
#include "app/runner/recorder.hpp"
#include "engine/core/bus.hpp"
#include "engine/services/calendar.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/layout.hpp"
#include "game/catalogue/events.hpp"
#include "game/levels/event_cards.hpp"
#include "game/levels/packs.hpp"
#include "tests/game/levels/levels_fixture.hpp"

namespace game::testing {
namespace {

using eng::PlayerPrefs;

// Milliseconds for a local date and time, at noon unless told otherwise: `LocalMs(2027, 1, 4)` is
// 12:00 on 4 January. Local time matters because the seasonal window opens and closes at local
// midnight.
int64_t LocalMs(int y, int mo, int d, int h = 12, int mi = 0, int s = 0) {
  eng::DateTime t{};
  t.year = y, t.month = mo, t.day = d, t.hour = h, t.minute = mi, t.second = s;
  return eng::Calendar::UnixMillisOfLocal(t);
}

class Cards : public LevelsWorld {
 protected:
  // The card scene with the wall clock at `ms` when it loads; `prefs` runs before.
  template <class F = void (*)()>
  void Open(int64_t ms, F prefs = [] {}, bool relaunch = false) {
    // Preferences and clock are both set inside the callback, since the card works out its state
    // from them when it starts.
    Start([&] {
      prefs();
      eng::KeepClockToGame(world, ms);
    }, "EventCardsTest", relaunch);
  }
  // Until the remote configuration has answered (its advert count applies).
  void WaitForConfig() {
    // Gives up after 1000 steps instead of hanging. The assert leaves only this helper, so the
    // calling test goes on after a failure.
    for (int i = 0; i < 1000 && !Ad::configAlredyInitialized; ++i) world.Step();
    ASSERT_TRUE(Ad::configAlredyInitialized);
  }
  // Looked up on every call, so that no pointer is kept across a scene load.
  EventContent* card() { return world.FindByPath("Canvas/Card")->GetComponent<EventContent>(); }
  LimitedEventContent* seasonal() {
    return world.FindByPath("Canvas/SeasonalCard")->GetComponent<LimitedEventContent>();
  }
  std::string Timer() { return world.FindByPath("Canvas/Card/Timer")->GetComponent<eng::Text>()->text; }
  // Jumps the clock in one go and steps once, so the card sees the new time without the hours
  // between being simulated.
  void Later(double seconds) {
    eng::Device::AdvanceClock(seconds);
    world.Step();
  }
};

TEST_F(Cards, CountdownThenAdvertsUnlockAndTheUnlockOutlivesARestart) {
  // Written before the scene opens, so that the configuration is there to be fetched. It raises
  // the required adverts to 3; without it the card asks for 2.
  WriteFile("remote_config.json", R"({"RewardsToUnlockEvent": 3})");
  Open(LocalMs(2027, 1, 4));
  EXPECT_TRUE(card()->Counting());
  // The first second is already running once the scene is open, hence not 24:00:00.
  EXPECT_EQ(Timer(), "23:59:59");
  // The required number has to be in place before the countdown ends, or the label below would not
  // read "0/3".
  WaitForConfig();
  EXPECT_TRUE(world.FindByPath("Canvas/Card/RedArrow")->activeSelf());
  Later(23 * 3600.0);
  // Only hours and minutes are compared, as the seconds depend on how many steps the configuration
  // took.
  EXPECT_EQ(Timer().substr(0, 5), "00:59");
  card()->ButtonClick();  // ignored while counting
  world.Step();
  EXPECT_FALSE(eng::Log::Contains("Open Event"));

  // 23 hours and one more make up the full day, so the countdown is over.
  Later(3600);
  EXPECT_FALSE(card()->Counting());
  EXPECT_TRUE(card()->isTimerFinished);
  EXPECT_EQ(Timer(), "0/3");
  EXPECT_FALSE(world.FindByPath("Canvas/Card/BuyButton")->activeSelf());
  // Keys end in the card's id, 901, which keeps the progress of different cards apart.
  EXPECT_EQ(PlayerPrefs::GetInt("TimerFinished901"), 1);

  // Had this one counted, the label would already read "3/3" or "Unlock" after the two that
  // follow.
  Ad::rewarded.Invoke("77");  // someone else's advert
  Ad::rewarded.Invoke("901");
  Ad::rewarded.Invoke("901");
  EXPECT_EQ(Timer(), "2/3");
  EXPECT_FALSE(card()->buttonBuy);
  Ad::rewarded.Invoke("901");
  EXPECT_EQ(Timer(), "Unlock");
  EXPECT_TRUE(card()->buttonBuy);
  // Written through at once: a fresh read of the file has it all.
  PlayerPrefs::ResetForTests();
  EXPECT_EQ(PlayerPrefs::GetInt("AdsWatchCountEvent_901"), 3);
  EXPECT_EQ(PlayerPrefs::GetInt("MyBoolKey901"), 1);

  // The next launch, a day later.
  Open(LocalMs(2027, 1, 5, 13), [] {}, true);
  // Read from the preferences alone: no advert is watched in this launch.
  EXPECT_TRUE(card()->buttonBuy);
  EXPECT_EQ(Timer(), "Unlock");
  card()->ButtonClick();
  EXPECT_TRUE(eng::Log::Contains("Open Event"));
  EXPECT_TRUE(eng::Log::Contains("Analytics: Sample Start"));
  EXPECT_TRUE(WaitForScene("Sample_Level_1"));
}

TEST_F(Cards, TheStoredStartTimeDecidesTheCountdown) {
  // The same noon that `Open` is given below, but in ticks, the unit in which the start time is
  // stored.
  const int64_t now = *eng::Calendar::Ticks(2027, 1, 4, 12);
  const int64_t hour = 3600 * eng::Calendar::kTicksPerSecond;
  struct Row {
    const char* what;
    std::string stored;
    const char* timer;
  };
  // The time left is 24 hours minus the time since the stored start. 23 hours ago leaves one hour,
  // shown as 00:59:59 after the first frames. A start 5 hours ahead would give 29 hours and is
  // held at 24.
  const Row rows[] = {
      {"23 hours ago", std::to_string(now - 23 * hour), "00:59:59"},
      {"30 hours ago: over within the first frames", std::to_string(now - 30 * hour), "0/2"},
      {"unreadable: counts as missing", "yesterday", "23:59:59"},
      {"ahead of a clock set back: never longer than the countdown", std::to_string(now + 5 * hour), "24:00:00"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    Open(LocalMs(2027, 1, 4), [&] { PlayerPrefs::SetString("StartTime_901", r.stored); });
    EXPECT_EQ(Timer(), r.timer);
  }
  // The unreadable one was replaced by the moment the countdown really started.
  Open(LocalMs(2027, 1, 4), [] { PlayerPrefs::SetString("StartTime_901", "12:00"); });
  auto rewritten = eng::Calendar::ParseTicks(PlayerPrefs::GetString("StartTime_901"));
  // Text that can't be read as ticks gives no value, so this fails if "12:00" was left in place.
  ASSERT_TRUE(rewritten);
  EXPECT_NEAR(eng::Calendar::SecondsBetween(now, *rewritten), 0, 1);
}

TEST_F(Cards, ASeasonalCardShowsOnlyInsideItsYearlyWindow) {
  struct Row {
    int startDay, startMonth, endDay, endMonth;
    int64_t clock;
    bool shown;
  };
  const Row rows[] = {
      {10, 1, 20, 1, LocalMs(2027, 1, 9, 23, 59, 0), false},   // the day before
      {10, 1, 20, 1, LocalMs(2027, 1, 10, 0, 0, 30), true},    // its first day
      {10, 1, 20, 1, LocalMs(2027, 1, 19, 23, 59, 0), true},
      {10, 1, 20, 1, LocalMs(2027, 1, 20, 0, 0, 30), false},   // hidden from the start of its end day
      {20, 12, 10, 1, LocalMs(2027, 1, 2), false},             // a window across the new year is never shown
      {20, 12, 10, 1, LocalMs(2027, 12, 24), false},
      {29, 2, 20, 3, LocalMs(2027, 3, 1), false},              // no 29 February in 2027
      {29, 2, 20, 3, LocalMs(2028, 3, 1), true},
  };
  Open(LocalMs(2027, 1, 4));
  // The count at the end should cover only what this test logs.
  eng::Log::Clear();
  for (const Row& r : rows) {
    SCOPED_TRACE(std::to_string(r.startDay) + "." + std::to_string(r.startMonth) + " " + std::to_string(r.clock));
    eng::KeepClockToGame(world, r.clock);
    LimitedEventContent* c = seasonal();
    c->startEventDay = r.startDay, c->startEventMonth = r.startMonth;
    c->endEventDay = r.endDay, c->endEventMonth = r.endMonth;
    // The same card is reused for all rows, so this flag is cleared to let `Start` take in the new
    // dates.
    c->dateInitialized = false;
    c->Start();
    world.Step();
    EXPECT_EQ(c->eventActive, r.shown);
    EXPECT_EQ(world.FindByPath("Canvas/SeasonalCard/Content")->activeSelf(), r.shown);
    // A hidden card must also drop out of the layout, or it would leave a gap between the others.
    EXPECT_EQ(world.FindByPath("Canvas/SeasonalCard")->GetComponent<eng::LayoutElement>()->ignoreLayout, !r.shown);
  }
  // The impossible date was said once, however often the card starts.
  eng::KeepClockToGame(world, LocalMs(2027, 3, 1));
  seasonal()->startEventDay = 29, seasonal()->startEventMonth = 2;
  seasonal()->Start();
  seasonal()->Start();
  EXPECT_EQ(eng::Log::Count("no such day this year"), 1);
}

TEST_F(Cards, APackIsFinishedWhenAllItsLevelsAreDone) {
  // Tests both sides of the limit: one level short is unfinished, the exact number is finished.
  for (const LevelPack& p : LevelPacks()) {
    SCOPED_TRACE(std::string(p.cardName));
    EXPECT_FALSE(PackFinished(p, p.levels - 1));
    EXPECT_TRUE(PackFinished(p, p.levels));
  }
  // A tap on a finished, unlocked pack does nothing.
  Open(LocalMs(2027, 1, 4), [] {
    PlayerPrefs::SetInt("MyBoolKey901", 1);
    // Sample has two levels, so this completes it. The pack is unlocked as well, so a refused tap
    // can only be due to its being finished.
    PlayerPrefs::SetInt("CompleteSampleLevels", 2);
  });
  EXPECT_TRUE(card()->Finished());
  EXPECT_TRUE(world.FindByPath("Canvas/Card/Complete")->activeSelf());
  card()->ButtonClick();
  // A scene change would need a moment to happen; without these steps the name check would pass
  // too early.
  world.Step(2);
  EXPECT_FALSE(eng::Log::Contains("Open Event"));
  EXPECT_EQ(world.sceneName(), "EventCardsTest");
}

TEST_F(Cards, EnoughAdvertsFromAnEarlierRunReallyUnlock) {
  // Two watched, two now required (the remote count dropped from three).
  Open(LocalMs(2027, 1, 4), [] {
    PlayerPrefs::SetInt("AdsWatchCountEvent_901", 2);
    PlayerPrefs::SetInt("TimerFinished901", 1);
  });
  EXPECT_EQ(Timer(), "Unlock");
  EXPECT_TRUE(card()->buttonBuy);
  // The preferences set above don't include this key, so the card itself must have written it.
  EXPECT_EQ(PlayerPrefs::GetInt("MyBoolKey901"), 1);
  card()->ButtonClick();
  EXPECT_TRUE(WaitForScene("Sample_Level_1"));
}

TEST_F(Cards, APurchaseUnlocksAndTheBuyButtonAsksTheStore) {
  Open(LocalMs(2027, 1, 4));
  std::vector<PurchaseRequested> asked;
  auto sub = world.bus().Subscribe<PurchaseRequested>([&](const PurchaseRequested& p) { asked.push_back(p); });
  card()->fullEventButton->UnlockNowButtonClick();
  ASSERT_EQ(asked.size(), 1u);
  // The request carries names and nothing is unlocked yet; that waits for the matching
  // `ProductPurchased` below.
  EXPECT_EQ(asked[0].method, "BuyHalloween");
  EXPECT_EQ(asked[0].purchase, "Halloween Bought");

  world.bus().Publish(ProductPurchased{"Vuzididuz Bought"});  // another pack's
  EXPECT_FALSE(card()->buttonBuy);
  world.bus().Publish(ProductPurchased{"Halloween Bought"});
  EXPECT_TRUE(card()->buttonBuy);
  // The clock has barely moved, so nearly the whole day was left: a purchase ends the countdown
  // early.
  EXPECT_FALSE(card()->Counting());
  EXPECT_EQ(Timer(), "Unlock");
  EXPECT_TRUE(eng::Log::Contains("Analytics: Halloween Bought"));
}

TEST_F(Cards, TheSandboxMenuOpensAndSaysWhenNoPackIsReady) {
  // Without arguments this opens the fixture's default scene and not the card scene.
  Start();
  auto* menu = world.FindByPath("Canvas/EventsMenu");
  ASSERT_NE(menu, nullptr);
  EXPECT_FALSE(menu->activeSelf());
  Click("Canvas/EventsButton");
  EXPECT_TRUE(menu->activeSelf());
  EXPECT_EQ(menu->GetComponent<EventsMenu>()->AvailableCards(), 0);
  EXPECT_TRUE(world.FindByPath("Canvas/EventsMenu/Panel/Empty")->activeSelf());
  // No pack has its scenes in the build yet: no card may lead nowhere.
  for (auto* c : world.FindByPath("Canvas/EventsMenu/Panel/Cards")->transform().children())
    EXPECT_FALSE(c->gameObject().activeSelf()) << c->gameObject().name;
  Click("Canvas/EventsMenu/Panel/Close");
  EXPECT_FALSE(menu->activeSelf());
}

}  // namespace
}  // namespace game::testing

namespace game::testing {
namespace {

// The runner from an empty data folder, as a player's first launches would go.
class CardRuns : public LevelsWorld {
 protected:
  // One launch of the game: resets the process-wide state, builds a new world and runs it for
  // `frames` frames, with scripted input if a script is named. Only the clock goes through the
  // command line parser; the other options are set directly.
  eng::AppOptions Run(const std::string& clock, int frames, const std::string& script = "") {
    eng::AppOptions o;
    o.headless = true;
    o.scene = "EventCardsTest";
    o.frames = frames;
    // The same folder for every run of a test, which is how one launch finds what an earlier one
    // saved.
    o.dataDir = (dir / "data").string();
    auto cli = eng::ParseCommandLine({"--clock", clock});
    EXPECT_TRUE(cli.ok) << cli.error;
    o.clockStartMs = cli.options.clockStartMs;
    if (!script.empty()) o.inputScript = std::string(RAGBOX_SOURCE_DIR) + "/tests/game/levels/scripts/" + script;
    eng::PlayerPrefs::ResetForTests();  // a new process reads the folder afresh
    Ad::ResetForTests();
    runs.emplace_back(std::make_unique<eng::World>());
    EXPECT_EQ(eng::RunHeadless(*runs.back(), o), 0);
    return o;
  }
  eng::World& last() { return *runs.back(); }
  std::string Timer() { return last().FindByPath("Canvas/Card/Timer")->GetComponent<eng::Text>()->text; }
  bool SeasonalShown() { return last().FindByPath("Canvas/SeasonalCard/Content")->activeSelf(); }
  // Earlier worlds are kept until the fixture goes; `last` looks at the newest.
  std::vector<std::unique_ptr<eng::World>> runs;
};

TEST_F(CardRuns, TheClockDrivesTheCardFromCountdownToUnlock) {
  // The folder has to exist first, since opening an output file does not create it.
  std::filesystem::create_directories(dir / "data");
  std::ofstream(dir / "data" / "remote_config.json") << R"({"RewardsToUnlockEvent": 3})";
  Run("2027-01-04T12:00:00", 1);
  // After a single frame no full second has passed, so the label still shows the whole day.
  EXPECT_EQ(Timer(), "24:00:00");
  // A day later on the clock, three adverts watched (the first tap finds none ready).
  Run("2027-01-04T12:00:10", 750, "card_unlock.json");
  EXPECT_EQ(Timer(), "Unlock");
  EXPECT_EQ(eng::PlayerPrefs::GetInt("AdsWatchCountEvent_901"), 3);
  // The next launch finds it unlocked.
  Run("2027-01-05T13:00:00", 2);
  EXPECT_EQ(Timer(), "Unlock");
  EXPECT_TRUE(last().FindByPath("Canvas/Card")->GetComponent<EventContent>()->buttonBuy);

  // The seasonal card's window opens on 10 January.
  Run("2027-01-09T12:00:00", 2);
  // Noon on the 9th is one day too early; the run at noon on the 10th falls inside the window.
  EXPECT_FALSE(SeasonalShown());
  Run("2027-01-10T12:00:00", 2);
  EXPECT_TRUE(SeasonalShown());
}

}  // namespace
}  // namespace game::testing
