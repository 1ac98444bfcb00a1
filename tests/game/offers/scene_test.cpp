// The first run, the pack offer, the review request and the offline notice
// in the sandbox scene, played the way the headless runner plays them.
#include <gtest/gtest.h>

#include <functional>

#include "app/runner/input_script.hpp"
#include "game/economy/item_locker.hpp"
#include "game/offers/pack_offers.hpp"
#include "game/offers/reviews.hpp"
#include "game/offers/tutorial.hpp"
#include "game/sandbox/camera_movement.hpp"
#include "game/sandbox/pinch_zoom.hpp"
#include "tests/game/offers/offers_world.hpp"

namespace game::testing {
namespace {

// Plays the sandbox scene as a whole, feeding input scripts at a fixed step of 0.02 seconds and
// checking panels, stored values and analytics. The scene brings its components already wired, so
// cases look them up by type or path instead of building them. Whatever should be settled
// beforehand, such as a finished tutorial or a bought pack, goes into the preferences before Load.
// Timed steps then use Run for game time and SetClock for the offer's countdown.
class SandboxOffers : public OffersWorld {
 protected:
  void TearDown() override {
    eng::Device::SetInternetReachability(eng::NetworkReachability::ReachableViaLocalAreaNetwork);
    OffersWorld::TearDown();
  }
  void Load() { ASSERT_TRUE(world.LoadSceneNow("Game")); }
  // Plays a script; `each` runs after every frame with the frame's index.
  void Play(const std::string& file, double seconds, const std::function<void(int)>& each = {}) {
    eng::InputScript script;
    std::string error;
    ASSERT_TRUE(eng::InputScript::Load(std::string(RAGBOX_SOURCE_DIR) + "/tests/game/offers/scripts/" + file, script,
                                       error))
        << error;
    eng::ScriptPlayer player(std::move(script));
    // The length is turned into whole frames: 1.5 seconds make 75. Input is fed before its frame,
    // so the frame already sees it.
    for (int f = 0; f < static_cast<int>(seconds / 0.02); ++f) {
      player.Feed(world, f, f * 0.02);
      world.Frame(0.02f);
      if (each) each(f);
    }
    // Fails when the given seconds end before the script does, so a longer script needs a longer
    // time here.
    EXPECT_TRUE(player.Finished());
  }
  bool Unlocked() {
    // Both drag and zoom must be on, and a missing component counts as locked. Passing true also
    // finds components on inactive objects.
    auto* cam = world.FindFirst<CameraMovement>(true);
    auto* zoom = world.FindFirst<PinchZoom>(true);
    return cam && zoom && cam->_enableDrag && zoom->zoomActive;
  }
  eng::Object* Find(const std::string& path) { return world.FindByPath(path); }
  // Has to run before Load, so that the scene starts with the tutorial already done.
  void FinishTutorialBefore() {
    eng::PlayerPrefs::SetInt("tutorial", 1);
    eng::PlayerPrefs::Save();
  }
};

TEST_F(SandboxOffers, TheFirstRunShowsTheTutorialAndItsStagesCompleteIt) {
  Load();
  auto* tutorial = world.FindFirst<Tutorial>(true);
  ASSERT_NE(tutorial, nullptr);
  world.Frame(0.02f);
  EXPECT_TRUE(tutorial->gameObject().activeSelf());
  EXPECT_FALSE(Unlocked());
  Play("tutorial_win.json", 2.0);
  EXPECT_TRUE(Tutorial::IsComplete());
  EXPECT_TRUE(Unlocked());
  EXPECT_TRUE(Reported("Welcome Tutorial"));
  EXPECT_TRUE(Reported("Spawn Tutorial"));
  // The next start.
  Restart();
  Load();
  world.Frame(0.02f);
  // The tutorial is still part of the scene on the next start, only switched off.
  EXPECT_FALSE(world.FindFirst<Tutorial>(true)->gameObject().activeSelf());
  EXPECT_TRUE(Unlocked());
}

TEST_F(SandboxOffers, TapsBesideTheHandLeaveTheTutorialWhereItWas) {
  Load();
  Play("tutorial_lose.json", 1.5);
  EXPECT_FALSE(Tutorial::IsComplete());
  EXPECT_FALSE(Unlocked());
  auto* welcome = Find("Tutorial/Stages/Welcome");
  ASSERT_NE(welcome, nullptr);
  // The first stage is still showing, so the stray taps did not move the tutorial on.
  EXPECT_TRUE(welcome->activeSelf());
}

TEST_F(SandboxOffers, ThePackOfferOpensAfterTheTutorialAndBuyingItUnlocksItsCharacter) {
  FinishTutorialBefore();
  Load();
  auto* screen = world.FindFirst<OfferScreen>(true);
  ASSERT_NE(screen, nullptr);
  RunUntil([&] { return screen->Opened(); }, 1);
  ASSERT_TRUE(screen->Opened());
  // The offer opened with the clock at 10:00:00, so one second later 47:59:59 is left.
  SetClock(2027, 1, 4, 10, 0, 1);
  Run(0.6);
  EXPECT_EQ(screen->TimeText(), "47:59:59");
  Play("buy_pack.json", 1.5);
  EXPECT_FALSE(screen->Opened());
  EXPECT_EQ(eng::PlayerPrefs::GetInt("ultimate_pack_bought"), 1);
  // Stays false if no locker has this title, so a renamed item fails the test instead of slipping
  // through.
  bool proUnlocked = false;
  for (auto* l : world.FindAll<ItemLocker>(true))
    if (l->Title() == "Pro") proUnlocked = l->SavedUnlocked();
  EXPECT_TRUE(proUnlocked);
  EXPECT_FALSE(Find("OffersHud/Banner")->activeSelf());
}

TEST_F(SandboxOffers, TheReviewRequestOpensAfterTwoMinutesAndItsButtonOpensTheStore) {
  FinishTutorialBefore();
  // A bought pack keeps its offer closed during the two-minute wait.
  eng::PlayerPrefs::SetInt("ultimate_pack_bought", 1);
  eng::ServiceOptions::Set("ads", "nofill");
  Load();
  auto* review = world.FindFirst<ReviewScreen>(true);
  ASSERT_NE(review, nullptr);
  Run(119);
  EXPECT_FALSE(review->Opened());
  Run(1.5);
  ASSERT_TRUE(review->Opened());
  ASSERT_TRUE(eng::DispatchClick(world, "ReviewScreen/Panel/Rate"));
  world.Frame(0.02f);
  EXPECT_TRUE(eng::Log::Contains("OpenURL https://"));
  EXPECT_FALSE(review->Opened());
}

TEST_F(SandboxOffers, NetworkOffAndOnTogglesTheOfflinePanel) {
  FinishTutorialBefore();
  Load();
  auto* offline = Find("OffersHud/Offline");
  ASSERT_NE(offline, nullptr);
  bool seenOffline = false;
  Play("network.json", 1.5, [&](int f) {
    // Frame 40 is 0.8 seconds in: the script must have switched the network off by then and back
    // on before it ends.
    if (f == 40) seenOffline = offline->activeSelf();
  });
  EXPECT_TRUE(seenOffline);
  EXPECT_FALSE(offline->activeSelf());
}

TEST_F(SandboxOffers, FiveCharactersPlacedOpenACharacterOfferAndTheAnalyticsFollow) {
  FinishTutorialBefore();
  eng::PlayerPrefs::SetInt("ultimate_pack_bought", 1);
  Load();
  // Waiting for the rewarded ad first keeps the result independent of how long an ad takes to
  // load.
  RunUntil([] { return Ad::RewardedReady(); }, 5);
  ASSERT_TRUE(Ad::RewardedReady());
  auto* panel = Find("OffersHud/OfferHuman");
  ASSERT_NE(panel, nullptr);
  EXPECT_FALSE(panel->activeSelf());
  Play("place_five.json", 2.5);
  EXPECT_TRUE(panel->activeSelf());
  // Reported() includes the closing quote in its search, so "Offer" is not matched by "Offer 10
  // secs".
  EXPECT_TRUE(Reported("Offer"));
  // The script lasts 2.5 seconds, too short for the ten-second event; the ten seconds run below
  // take it past that mark.
  EXPECT_FALSE(Reported("Offer 10 secs"));
  Run(10);
  EXPECT_TRUE(Reported("Offer 10 secs"));
}

}  // namespace
}  // namespace game::testing
