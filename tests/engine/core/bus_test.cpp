/*
 * Exercises the world's event bus: a published payload reaches the listeners of its own type, and
 * the Subscription handle decides how long a listener stays. Destroying or resetting the handle
 * ends it, even in the middle of a publish, and a handle may outlive the world that owned the bus.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/core/world.hpp"

namespace eng {
namespace {

struct Ping {
  int n = 0;
};
struct Pong {
  std::string text;
};

TEST(EventBus, DeliversByTypeAndStopsWhenTheSubscriptionGoes) {
  World w;
  std::vector<int> pings;
  int pongs = 0;
  std::optional<Subscription> a(w.bus().Subscribe<Ping>([&](const Ping& p) { pings.push_back(p.n); }));
  Subscription b = w.bus().Subscribe<Pong>([&](const Pong&) { ++pongs; });
  w.bus().Publish(Ping{1});
  w.bus().Publish(Pong{"x"});
  a.reset();
  w.bus().Publish(Ping{2});
  EXPECT_EQ(pings, std::vector<int>{1});
  EXPECT_EQ(pongs, 1);
  EXPECT_EQ(w.bus().ListenerCount<Ping>(), 0u);
}

TEST(EventBus, AListenerRemovedDuringAPublishIsNotCalledAfterwards) {
  World w;
  int second = 0;
  // Declared ahead of s1 because the first listener captures it by reference; it is filled in
  // afterwards, and the test relies on delivery in subscription order.
  Subscription s2;
  Subscription s1 = w.bus().Subscribe<Ping>([&](const Ping&) { s2.Reset(); });
  s2 = w.bus().Subscribe<Ping>([&](const Ping&) { ++second; });
  w.bus().Publish(Ping{});
  EXPECT_EQ(second, 0);
}

TEST(EventBus, ASubscriptionMayOutliveItsBus) {
  Subscription s;
  {
    World w;
    s = w.bus().Subscribe<Ping>([](const Ping&) {});
    EXPECT_TRUE(s.active());
  }
  EXPECT_FALSE(s.active());
  s.Reset();  // nothing to reach any more, and nothing breaks
}

}  // namespace
}  // namespace eng
