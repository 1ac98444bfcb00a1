/*
 * Covers the text formatters by tables of input and expected text, and the small event, timer and
 * activation components by stepping a world. Listeners write what they receive into local lists or
 * counters, so that order, number and values can be compared afterwards. Fields are set between
 * adding a component and the first step, before it starts to work. The date test also replaces the
 * device clock, which is static and is put back at the end.
 */
#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <vector>

#include "engine/core/world.hpp"
#include "engine/services/device.hpp"
#include "game/effects/formatters.hpp"
#include "game/effects/timers.hpp"
#include "game/effects/utility.hpp"

namespace {

TEST(Formatters, NumbersConvertor) {
  // Positive values round up to a tenth: 1234 is 1.234 thousand and gives 1.3K, 1001 gives 1.1K.
  // The suffix is chosen before rounding, so 999999 becomes 1000K and not 1M.
  const std::pair<int64_t, const char*> cases[] = {
      {0, "0"},           {999, "999"},         {-5, "-5"},          {1000, "1K"},          {1234, "1.3K"},
      {15000, "15K"},     {999999, "1000K"},    {2500000, "2.5M"},   {-1500, "-1.5K"},      {1001, "1.1K"},
      {1000000000, "1B"}, {1200000000000, "1.2T"}, {-999, "-999"},
      {INT64_MIN, "-9223372T"},  // the largest suffix stays T however long the number
  };
  for (auto& [n, want] : cases) EXPECT_EQ(game::NumbersConvertor::Convert(n), want) << n;
}

TEST(Formatters, TimeString) {
  // Minutes do not roll over into hours: 6000 / 60 gives 100:00. Both parts are padded to two
  // digits.
  const std::pair<int64_t, const char*> cases[] = {{5, "00:05"}, {125, "02:05"}, {6000, "100:00"}, {0, "00:00"}, {60, "01:00"}, {59, "00:59"}};
  for (auto& [s, want] : cases) EXPECT_EQ(game::TimeString::Convert(s), want) << s;
}

class EffectsWorld : public ::testing::Test {
 protected:
  eng::World world;
  template <class T>
  T* Make(const char* name = "o") {
    return world.CreateObject(name)->AddComponent<T>();
  }
};

TEST_F(EffectsWorld, SwitchEventRaisesTheEdgeThenTheState) {
  auto* s = Make<game::SwitchEvent>();
  std::vector<std::string> seen;
  s->trueEvent.AddListener([&] { seen.push_back("true"); });
  s->falseEvent.AddListener([&] { seen.push_back("false"); });
  s->stateEvent.AddListener([&](bool v) { seen.push_back(v ? "state(true)" : "state(false)"); });
  s->Switch();
  // The switch starts off, so the first call raises the true edge. The edge comes before the
  // state, and listeners may depend on that order.
  EXPECT_EQ(seen, (std::vector<std::string>{"true", "state(true)"}));
  s->Switch();
  EXPECT_EQ(seen, (std::vector<std::string>{"true", "state(true)", "false", "state(false)"}));
}

TEST_F(EffectsWorld, DestroyAfterTimeCountsGameTime) {
  auto* d = Make<game::DestroyAfterTime>();
  eng::Ref<eng::Object> o = &d->gameObject();
  world.StepSeconds(0.9f);
  EXPECT_TRUE(o);
  world.StepSeconds(0.2f);
  EXPECT_FALSE(o);

  auto* manual = Make<game::DestroyAfterTime>();
  // Set before the first step, so the countdown has not begun when this is read.
  manual->playOnAwake = false;
  eng::Ref<eng::Object> m = &manual->gameObject();
  world.StepSeconds(2);
  EXPECT_TRUE(m) << "without playOnAwake it waits for Play";
  manual->Play(0.5f);
  world.StepSeconds(0.6f);
  EXPECT_FALSE(m);
}

TEST_F(EffectsWorld, TimerRunsSeveralCountdownsAtOnce) {
  auto* t = Make<game::Timer>();
  t->time = 0.3f;
  std::vector<double> ends;
  t->endEvent.AddListener([&] { ends.push_back(world.time.time); });
  world.Step();
  t->Play();
  // The second countdown has its own length and must not replace the first: 0.1 s and 0.3 s both
  // end within the half second.
  t->Play(0.1f);
  world.StepSeconds(0.5f);
  ASSERT_EQ(ends.size(), 2u);
  EXPECT_LT(ends[0], ends[1]);
}

// A local date turned into the clock the device reports.
std::chrono::system_clock::time_point LocalDate(int year, int month, int day) {
  std::tm tm{};
  // The tm structure counts years from 1900 and months from 0.
  tm.tm_year = year - 1900;
  tm.tm_mon = month - 1;
  tm.tm_mday = day;
  // Noon keeps a shift of an hour from moving the date to a neighbouring day.
  tm.tm_hour = 12;
  // A negative value lets mktime find out whether daylight saving applies on that date.
  tm.tm_isdst = -1;
  return std::chrono::system_clock::from_time_t(std::mktime(&tm));
}

TEST_F(EffectsWorld, DisableAfterDateComparesEachPartOnItsOwn) {
  struct Case {
    int y, m, d;
    bool active;
  };
  // The limit is 10 December 2030 and equal parts still pass. June 15, 2026 is earlier, yet fails
  // because 15 is over 10; January 1, 2031 fails on the year alone.
  const Case cases[] = {
      {2026, 6, 15, false},  // day alone already fails
      {2026, 12, 10, true},  {2030, 12, 10, true}, {2031, 1, 1, false}, {2026, 1, 5, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.y) + "-" + std::to_string(c.m) + "-" + std::to_string(c.d));
    auto when = LocalDate(c.y, c.m, c.d);
    eng::Device::SetClock([when] { return when; });
    auto* g = Make<game::DisableAfterDate>();
    g->day = 10;
    g->month = 12;
    g->year = 2030;
    world.Step();
    EXPECT_EQ(g->gameObject().activeSelf(), c.active);
  }
  eng::Device::Reset();
}

TEST_F(EffectsWorld, DisableOnStartOnlyForObjectsOfTheLoadedScene) {
  auto* early = Make<game::DisableOnStart>();
  world.Step();
  EXPECT_FALSE(early->gameObject().activeSelf());
  // This moves the world well past its start, so the next object no longer counts as part of the
  // loaded scene.
  world.StepSeconds(0.5f);
  auto* late = Make<game::DisableOnStart>();
  world.Step();
  EXPECT_TRUE(late->gameObject().activeSelf());
}

TEST_F(EffectsWorld, ActivateObjectsTakesTheFirstObjectsState) {
  auto* a = Make<game::ActivateObjects>();
  auto* x = world.CreateObject("x");
  auto* y = world.CreateObject("y");
  x->SetActive(false);
  // The two objects disagree: x is off and y is on. The state follows x, so the first Switch turns
  // both on.
  a->objs = {x, y};
  world.Step();
  EXPECT_FALSE(a->_active);
  a->Switch();
  EXPECT_TRUE(x->activeSelf());
  EXPECT_TRUE(y->activeSelf());
  a->TurnOff();
  EXPECT_FALSE(y->activeSelf());
}

TEST_F(EffectsWorld, DestroyedEventFiresOnceAndRemovesItself) {
  auto* watched = Make<game::Timer>("watched");
  auto* e = Make<game::DestroyedEvent>();
  e->component = watched;
  int fired = 0;
  e->destroyEvent.AddListener([&] { ++fired; });
  eng::Ref<game::DestroyedEvent> ref = e;
  world.Step(3);
  EXPECT_EQ(fired, 0);
  world.Destroy(&watched->gameObject());
  // Several steps are run so that a second firing would show in the count.
  world.Step(3);
  EXPECT_EQ(fired, 1);
  EXPECT_FALSE(ref);
}

TEST_F(EffectsWorld, SmoothColorChangeFadesTowardTheTarget) {
  auto* s = Make<game::SmoothColorChange>();
  std::vector<eng::Color> seen;
  s->colorEvent.AddListener([&](eng::Color c) { seen.push_back(c); });
  world.StepSeconds(0.6f);  // past the settling time after the load
  // Colours raised while the component settled are dropped, so the list holds the fade alone.
  seen.clear();
  s->Change(eng::Color::Black(), 0.5f);
  world.StepSeconds(0.6f);
  ASSERT_FALSE(seen.empty());
  EXPECT_LT(seen.back().r, 0.1f);
  size_t n = seen.size();
  world.StepSeconds(0.3f);
  EXPECT_EQ(seen.size(), n) << "nothing is raised once the fade ran out";
  // A zero duration raises the exact target inside the call, with no step needed.
  s->Change(eng::Color{1, 0, 0, 1}, 0);
  EXPECT_EQ(seen.back(), (eng::Color{1, 0, 0, 1}));
}

}  // namespace
