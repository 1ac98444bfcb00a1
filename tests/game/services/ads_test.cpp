// The advert facade over the simulated services, and interstitial pacing in the sandbox.
#include <gtest/gtest.h>

#include "engine/audio/audio.hpp"
#include "engine/input/input.hpp"
#include "app/runner/input_script.hpp"
#include "game/sandbox/tools.hpp"
#include "game/catalogue/events.hpp"
#include "game/economy/money.hpp"
#include "game/offers/advert_offers.hpp"
#include "game/services/tickets.hpp"
#include "tests/game/economy/economy_world.hpp"

namespace game::testing {
namespace {

// Fixture for the adverts: StartAds brings the facade up, and the two shorthands reach the service
// that plays the adverts and the star balance. Tests of removal and of the remote values call Ad
// directly instead, as they need no loaded advert.
class Adverts : public EconomyWorld {
 protected:
  // The facade started and both adverts loaded.
  void StartAds() {
    // Adverts load over simulated time, so the wait ends as soon as both kinds are ready, or after
    // 5 seconds without them. A failed ASSERT in a helper returns from the helper only; the test
    // itself carries on, marked as failed.
    Ad::Ensure();
    RunUntil([] { return Ad::RewardedReady() && Ad::InterstitialReady(); }, 5);
    ASSERT_TRUE(Ad::RewardedReady());
  }
  MediationService& mediation() { return MediationService::Instance(); }
  int Stars() { return StarStorage::Instance().GetStar(); }
};

// Follows one advert from request to close. Payment comes while the card is still up, the close
// event only after Close(), and the tickets offer takes over the pause before the game may run
// again.
TEST_F(Adverts, AWatchedRewardedAdvertPaysThenReportsTheRealCompletion) {
  ASSERT_TRUE(world.LoadSceneNow("Game"));
  StartAds();
  std::vector<std::string> order;
  Ad::rewarded.AddListener([&](const std::string& id) { order.push_back("rewarded " + id); });
  Ad::AnyRewardedReallyCompleted.AddListener([&] { order.push_back("completed"); });
  std::vector<std::string> bus;
  auto s1 = world.bus().Subscribe<AdvertOpened>([&](const AdvertOpened& e) { bus.push_back("opened " + e.reward); });
  auto s2 = world.bus().Subscribe<RewardPaid>([&](const RewardPaid& e) { bus.push_back("paid " + e.reward); });
  auto s3 = world.bus().Subscribe<AdvertClosed>([&](const AdvertClosed& e) {
    bus.push_back(std::string("closed ") + (e.completed ? "completed" : "early"));
  });

  // A speed other than 1 shows that the end of the pause brings back the earlier time scale and
  // does not simply set it to 1.
  world.time.timeScale = 0.5f;
  Ad::ShowReward("GiveStars");
  ASSERT_TRUE(mediation().showing());
  EXPECT_EQ(world.timeClaims().Owners(), (std::vector<std::string>{"advert"}));
  EXPECT_TRUE(eng::AudioListener::pause());
  EXPECT_TRUE(order.empty());
  Run(mediation().advertSeconds + 0.1);  // the advert plays in real time
  EXPECT_EQ(order, (std::vector<std::string>{"rewarded GiveStars", "completed"}));
  EXPECT_EQ(Stars(), 3000);
  mediation().Close();
  // A watched advert is followed by the tickets offer, which holds the game until it is closed.
  auto* ticketsOffer = world.FindFirst<TicketsOfferScreen>(true);
  ASSERT_NE(ticketsOffer, nullptr);
  ASSERT_TRUE(ticketsOffer->Opened());
  // The advert's claim is gone and the offer's is the only one left, so the game is still held
  // although the advert has closed.
  EXPECT_EQ(world.timeClaims().Owners(), (std::vector<std::string>{"TicketsOffer"}));
  ticketsOffer->_close->Press();
  EXPECT_FALSE(world.timeClaims().paused());
  EXPECT_EQ(world.time.timeScale, 0.5f);
  EXPECT_FALSE(eng::AudioListener::pause());
  // The bus must give the three events in this order: the reward is paid before the advert reports
  // its close, and the close says whether it was watched to the end.
  EXPECT_EQ(bus, (std::vector<std::string>{"opened GiveStars", "paid GiveStars", "closed completed"}));

  std::string analytics = ReadFile("analytics.jsonl");
  // The closing quote in the searched text matters: it keeps "Reward" from matching a longer event
  // name.
  EXPECT_NE(analytics.find("{\"event\":\"Reward\""), std::string::npos) << analytics;
  EXPECT_NE(analytics.find("{\"event\":\"Stars Rewarded\""), std::string::npos) << analytics;
  EXPECT_TRUE(eng::Log::Contains("Analytics: Stars Rewarded"));

  // The shower flies to the counter once the game runs again.
  Run(0.3);
  auto* shower = world.FindFirst<RewardedAdAnimation>();
  ASSERT_NE(shower, nullptr);
  EXPECT_GT(shower->transform().childCount(), 0u);
}

// One second is less than the advert lasts, so Close() here cuts it short: no listener call, no
// stars, and the time scale back at 1.
TEST_F(Adverts, ARewardedAdvertClosedEarlyPaysNothing) {
  ASSERT_TRUE(world.LoadSceneNow("Game"));
  StartAds();
  int paid = 0;
  Ad::rewarded.AddListener([&](const std::string&) { ++paid; });
  Ad::ShowReward("GiveStars");
  Run(1);
  mediation().Close();
  EXPECT_EQ(paid, 0);
  EXPECT_EQ(Stars(), 0);
  EXPECT_EQ(world.time.timeScale, 1);
  // The next one loads for the next request.
  Run(mediation().loadSeconds + 0.1);
  EXPECT_TRUE(Ad::RewardedReady());
}

// The same tap is made twice, under the card and after it has gone. The second one earns 2 stars,
// which proves that the first failed because of the card and not because the spot or the selection
// was wrong.
TEST_F(Adverts, ATapOnTheAdvertCardDoesNotReachTheWorld) {
  ASSERT_TRUE(world.LoadSceneNow("Game"));
  StartAds();
  // An item has to be selected first, or a tap that did reach the world would change nothing and
  // the test would pass for the wrong reason.
  ASSERT_TRUE(eng::DispatchClick(world, "Canvas/ItemBar/Tabs/tab_misc"));
  ASSERT_TRUE(eng::DispatchClick(world, "Canvas/ItemBar/Items/Viewport/Props/Crate"));
  auto* input = eng::InputSystem::Of(world);
  // Press and release get a frame each, so the world sees the finger down before it sees it
  // lifted.
  auto tap = [&] {
    eng::Vec2 p = Tools::WorldToScreenPoint(eng::Vec3(-3, 3, 0)).xy();
    input->PointerDown(p);
    world.Frame(0.02f);
    input->PointerUp(p);
    world.Frame(0.02f);
  };
  Ad::ShowReward("GiveStars");
  ASSERT_TRUE(mediation().showing());
  tap();
  EXPECT_EQ(Stars(), 0);
  mediation().Close();
  world.Frame(0.02f);  // the card goes at the end of a frame
  tap();
  EXPECT_EQ(Stars(), 2);
}

// The advert is loaded before the request, so the ticket is spent by preference and not for want
// of an advert. The reward is paid inside ShowReward itself, with no time run: 2 tickets become 1
// and the stars go from 0 to 3000.
TEST_F(Adverts, AHeldTicketPaysWithoutAnAdvert) {
  ASSERT_TRUE(world.LoadSceneNow("Game"));
  StartAds();
  Tickets::SetValue(2);
  int completed = 0;
  Ad::AnyRewardedReallyCompleted.AddListener([&] { ++completed; });
  Ad::ShowReward("GiveStars");
  EXPECT_EQ(Tickets::Value(), 1);
  EXPECT_EQ(Stars(), 3000);
  EXPECT_FALSE(mediation().showing());
  // The completion event stands for adverts really watched, so a reward paid for with a ticket
  // must not raise it.
  EXPECT_EQ(completed, 0);
  EXPECT_EQ(ReadFile("analytics.jsonl").find("\"Reward\""), std::string::npos);
}

TEST_F(Adverts, ASecondRequestWhileAnAdvertShowsIsIgnored) {
  StartAds();
  std::vector<std::string> paid;
  Ad::rewarded.AddListener([&](const std::string& id) { paid.push_back(id); });
  Ad::ShowReward("GiveStars");
  // The ticket is handed out only now because the first request would have spent it and shown no
  // advert. The second request must be turned away before it touches the ticket, so the count
  // stays at 1.
  Tickets::SetValue(1);
  Ad::ShowReward("AddTime");
  EXPECT_TRUE(eng::Log::Contains("while an advert is on screen; ignored"));
  EXPECT_EQ(Tickets::Value(), 1);
  // Finish() completes the advert at once, without running its length in real time.
  mediation().Finish();
  EXPECT_EQ(paid, std::vector<std::string>{"GiveStars"});
}

// The log is checked on both sides of the second call, so the message can only come from that one.
// The removal event is raised once for the two calls.
TEST_F(Adverts, RemovingAdvertsTwiceOnlySaysSo) {
  int removed = 0;
  Ad::OnAdDisabled.AddListener([&] { ++removed; });
  EXPECT_FALSE(Ad::Disabled());
  Ad::Disable();
  EXPECT_TRUE(Ad::Disabled());
  EXPECT_FALSE(eng::Log::Contains("Ads is already disabled"));
  Ad::Disable();
  EXPECT_TRUE(eng::Log::Contains("Ads is already disabled"));
  EXPECT_EQ(removed, 1);
  EXPECT_TRUE(Ad::Disabled());
}

TEST_F(Adverts, TheFetchOutcomeIsLoggedAndOnlySuccessApplies) {
  // One outcome of the fetch: the value of the "remote" option, a piece of the log line it must
  // leave, and whether the remote values take effect.
  struct Row {
    const char* mode;
    const char* line;
    bool applied;
  };
  const Row rows[] = {
      {"succeeded", "Remote data loaded and ready (last fetch time ", true},
      {"throttled", "Fetch throttled until ", false},
      {"cancelled", "Fetch canceled.", false},
      {"failed", "Fetch failed for unknown reason", false},
      {"pending", "Latest Fetch call still pending.", false},
      {"unavailable", "Could not resolve all remote services dependencies", false},
  };
  for (auto& r : rows) {
    SCOPED_TRACE(r.mode);
    // The facade keeps its state between rows, so each starts from a reset and an empty log. The
    // option and the listener must be in place before Ensure() starts the fetch.
    Ad::ResetForTests();
    eng::Log::Clear();
    eng::ServiceOptions::Set("remote", r.mode);
    int raised = 0;
    Ad::configInitialized.AddListener([&] { ++raised; });
    Ad::Ensure();
    Run(1);
    EXPECT_TRUE(eng::Log::Contains(r.line));
    EXPECT_EQ(Ad::configAlredyInitialized, r.applied);
    EXPECT_EQ(raised, r.applied ? 1 : 0);
    // With the services unavailable it stops before any fetch begins, so this line is missing
    // there and present in the other rows.
    EXPECT_EQ(eng::Log::Contains("Fetching data..."), std::string(r.mode) != "unavailable");
  }
}

// Each value is judged on its own: a zero, a negative number and a text are refused one by one,
// while the fetch as a whole still counts as successful.
TEST_F(Adverts, MissingOrUnusableRemoteValuesKeepTheDefaults) {
  WriteFile("remote_config.json",
            R"({"InterstitialAndroid": 0, "RewardsToUnlockEvent": -1, "RewardsToUnlockCharacter": "lots"})");
  Ad::Ensure();
  Run(1);
  ASSERT_TRUE(Ad::configAlredyInitialized);
  EXPECT_EQ(Ad::interstitialTime, 60);
  // The content's own interval is 60 as well, so the number alone could not show where it came
  // from; this flag does.
  EXPECT_FALSE(Ad::interstitialTimeFromRemote);
  EXPECT_EQ(Ad::rewardsToUnlockEvent, 2);
  EXPECT_EQ(Ad::rewardsToUnlockCharacter, 0);
  EXPECT_TRUE(eng::Log::Contains("Interstitial Time: 60"));
  EXPECT_TRUE(eng::Log::Contains("Config: InterstitialAndroid is not usable (0, 1 to 86400); keeping 60"));

  // The override file lays its keys over the content's.
  Ad::ResetForTests();
  // Writing the file again drops the bad interval from it, so that key falls back to the content's
  // value while RewardsToUnlockEvent is taken from here.
  WriteFile("remote_config.json", R"({"RewardsToUnlockEvent": 5})");
  Ad::Ensure();
  Run(1);
  EXPECT_EQ(Ad::rewardsToUnlockEvent, 5);
  EXPECT_TRUE(Ad::interstitialTimeFromRemote);  // from content/remote_config.json
}

// --- interstitial pacing in the sandbox ---------------------------------------------------

class Pacing : public Adverts {
 protected:
  // Null until Load() finds it; each further Load() points it at the newly loaded scene's timer.
  AdTimer* timer = nullptr;
  void Load() {
    ASSERT_TRUE(world.LoadSceneNow("Game"));
    world.Frame(0.02f);
    timer = world.FindFirst<AdTimer>();
    ASSERT_NE(timer, nullptr);
    t0 = world.time.time;
  }
  // Game seconds from the scene's start until the countdown window shows.
  double UntilCountdown(double limit) {
    // Also returns when the limit runs out, so a caller that expects no countdown must look at
    // _countdownActive afterwards.
    RunUntil([&] { return timer->_countdownActive; }, limit);
    return world.time.time - t0;
  }
  double t0 = 0;
};

// The countdown opens with 3 seconds left on the timer, so the scene's own interval of 45 gives 45
// - 3 = 42. Without remote services the content's 60 cannot replace it.
TEST_F(Pacing, WithoutRemoteConfigTheFirstCountdownComesAfter42SecondsAndPays) {
  eng::ServiceOptions::Set("remote", "unavailable");
  Load();
  EXPECT_NEAR(UntilCountdown(60), 42, 0.05);
  ASSERT_TRUE(timer->_countdownWindow && timer->_countdownText);
  EXPECT_TRUE(timer->_countdownWindow->activeSelf());
  EXPECT_EQ(timer->_countdownText->text, "Bonus in 3...");
  Run(1.02);
  EXPECT_EQ(timer->_countdownText->text, "Bonus in 2...");
  world.time.timeScale = 0.5f;  // something slowed the game down before the advert
  RunUntil([&] { return mediation().showing(); }, 10);
  ASSERT_TRUE(mediation().showing());
  EXPECT_EQ(mediation().showingKind(), AdvertKind::Interstitial);
  // The bonus is paid as the interstitial comes up, before it is closed, and the timer has already
  // been set back to its full interval.
  EXPECT_EQ(Stars(), 300);
  EXPECT_FALSE(timer->_countdownWindow->activeSelf());
  EXPECT_TRUE(world.timeClaims().HeldBy("advert"));
  EXPECT_EQ(AdTimer::time, 45);
  Run(1);
  EXPECT_EQ(AdTimer::time, 45);  // time stands still while the advert shows
  mediation().Close();
  EXPECT_FALSE(world.timeClaims().paused());
  EXPECT_EQ(world.time.timeScale, 0.5f);
  EXPECT_NE(ReadFile("analytics.jsonl").find("\"Interstitial\""), std::string::npos);
}

// The remote interval and the earned bonus add up, and the countdown takes the last 3 seconds: 90
// + 20 - 3 = 107. The bonus stays out of sTime, which remains 90.
TEST_F(Pacing, ARemoteIntervalAndAnEarnedBonusSetTheFirstCountdown) {
  WriteFile("remote_config.json", R"({"InterstitialAndroid": 90})");
  SaveAndLoad::Set("adTimeAdd", 20);
  SaveAndLoad::Save();
  Load();
  EXPECT_NEAR(UntilCountdown(120), 107, 0.5);
  EXPECT_EQ(timer->sTime, 90);
}

// An interval out of its bounds keeps the scene's own, and the log names
// that one, not the built-in default.
TEST_F(Pacing, AnIntervalOutOfItsBoundsKeepsTheScenesOwnAndSaysSo) {
  // Too large, positive but below 1, a number written as text, and negative. Each is pasted into
  // the JSON as it stands, so the third keeps its quotes.
  for (const char* value : {"1e300", "1e-300", "\"1e300\"", "-5"}) {
    SCOPED_TRACE(value);
    Ad::ResetForTests();
    eng::Log::Clear();
    WriteFile("remote_config.json", std::string("{\"InterstitialAndroid\": ") + value + "}");
    Load();
    RunUntil([] { return Ad::configAlredyInitialized; }, 5);
    ASSERT_TRUE(Ad::configAlredyInitialized);
    EXPECT_FALSE(Ad::interstitialTimeFromRemote);
    EXPECT_EQ(timer->sTime, 45);
    EXPECT_TRUE(eng::Log::Contains("Interstitial Time: 45"));
    EXPECT_FALSE(eng::Log::Contains("Interstitial Time: 60"));
    EXPECT_TRUE(eng::Log::Contains("); keeping 45"));
  }
}

TEST_F(Pacing, WithoutAReadyAdvertTheTimerWaitsAtTenSeconds) {
  eng::ServiceOptions::Set("ads", "nofill");
  Load();
  // With an advert ready the countdown would open at 60 - 3 = 57 seconds, so running to 60 shows
  // that the timer is being held.
  UntilCountdown(60);  // the content's remote interval is 60 s
  EXPECT_FALSE(timer->_countdownActive);
  EXPECT_NEAR(AdTimer::time, 10, 0.03);
  EXPECT_TRUE(eng::Log::Contains("Mediation: no fill for the interstitial advert"));
  // Once one fills, the countdown follows 7 s later.
  mediation().fill = MediationService::Fill::Fill;
  RunUntil([] { return Ad::InterstitialReady(); }, 10);
  double at = world.time.time;
  RunUntil([&] { return timer->_countdownActive; }, 10);
  // From the 10 seconds where it was held down to the 3 of the countdown leaves 7.
  EXPECT_NEAR(world.time.time - at, 7, 0.05);
}

TEST_F(Pacing, RemovedAdvertsStopTheCountdownButNotRewardedAdverts) {
  // Set before the scene loads, so that adverts are already removed when the timer starts.
  SaveAndLoad::SetInt(Ad::DisableAdsKey, 1);
  Load();
  UntilCountdown(60);
  EXPECT_FALSE(timer->_countdownActive);
  EXPECT_EQ(Stars(), 0);
  ASSERT_TRUE(Ad::RewardedReady());
  Ad::ShowReward("GiveStars");
  EXPECT_TRUE(mediation().showing());
}

TEST_F(Pacing, AWatchedTimeBonusLengthensEveryLaterInterval) {
  Load();
  Run(2);
  auto* add = world.FindFirst<AdTimeAdd>();
  ASSERT_NE(add, nullptr);
  add->ShowReward();
  mediation().Finish();
  EXPECT_EQ(SaveAndLoad::TryGet<int>("adTimeAdd", 0), 10);
  // The bonus reaches the interval now running as well as the saved value: with an interval of 60
  // the timer stands at 70.
  EXPECT_EQ(AdTimer::time, timer->sTime + 10);
  EXPECT_NE(ReadFile("analytics.jsonl").find("\"AddTime\""), std::string::npos);
}

}  // namespace
}  // namespace game::testing
