// The rating request, the review button, the links the game may open, the
// offline notice and the attribution start-up.
#include <gtest/gtest.h>
#include <stdlib.h>

#include "engine/services/service_options.hpp"
#include "game/offers/reviews.hpp"
#include "game/persistence/save_keys.hpp"
#include "tests/game/offers/offers_world.hpp"

namespace game::testing {
namespace {

// Exercises the small services around the game: links, the review request and its button, the
// community link, the offline panel and attribution. Each case builds just the components it needs
// and drives them with presses, service signals or game time. Results are read from active flags,
// stored values or the log, where an opened link leaves an OpenURL line. The device overrides and
// the environment variable belong to the whole process, so TearDown puts them back after every
// case.
class Services : public OffersWorld {
 protected:
  void TearDown() override {
    eng::Device::SetInternetReachability(eng::NetworkReachability::ReachableViaLocalAreaNetwork);
    eng::Device::SetSystemLanguage(std::nullopt);
    unsetenv("RAGBOX_ATTRIBUTION_KEY");
    OffersWorld::TearDown();
  }
  // The screen is returned closed, with its object still inactive, and its button is assigned
  // before it can wake.
  ReviewScreen* MakeScreen() {
    auto* o = world.CreateObject("ReviewScreen");
    o->SetActive(false);
    auto* b = world.CreateObject("Rate");
    b->transform().SetParent(&o->transform());
    auto* s = o->AddComponent<ReviewScreen>();
    s->_review = b->AddComponent<eng::Button>();
    return s;
  }
};

TEST_F(Services, OnlyTheGamesOwnHttpsLinksAreOpened) {
  const struct {
    const char* given;
    // Short names such as "review" are resolved to an https address first. The right host over
    // http is refused, and so is an allowed address with more text behind it, so matching the
    // beginning is not enough.
    bool opened;
  } cases[] = {{"review", true},
               {"https://discord.gg/ragbox", true},
               {"community_ru", true},
               {"https://example.com/free-stars", false},
               {"http://discord.gg/ragbox", false},
               {"file:///etc/passwd", false},
               {"https://discord.gg/ragbox; rm -rf ~", false},
               {"", false}};
  for (const auto& c : cases) {
    eng::Log::Clear();
    EXPECT_EQ(GameLinks::Open(c.given), c.opened) << c.given;
    const std::string url = GameLinks::Resolve(c.given);
    if (c.opened) {
      // Finding the text at position 0 means that the address starts with it.
      EXPECT_EQ(url.rfind("https://", 0), 0u) << c.given;
      EXPECT_TRUE(eng::Log::Contains("OpenURL " + url)) << c.given;
    } else {
      EXPECT_TRUE(eng::Log::Contains("OpenURL refused")) << c.given;
    }
  }
}

TEST_F(Services, TheRequestOpensAfterTwoMinutesInASceneAndOnlyOnce) {
  ReviewScreen* screen = MakeScreen();
  auto* o = world.CreateObject("Opener");
  o->SetActive(false);
  auto* opener = o->AddComponent<ReviewOpener>();
  opener->_reviewScreen = screen;
  o->SetActive(true);
  // Half a second short of the 120 seconds; the next full second carries the time to 120.5.
  Run(119.5);
  EXPECT_FALSE(screen->Opened());
  Run(1.0);
  ASSERT_TRUE(screen->Opened());
  // The key is on disk as soon as the screen opens, before any press, so a player who ignores the
  // request counts as asked.
  EXPECT_NE(ReadFile("prefs.json").find("ReviewOpenedKey"), std::string::npos);
  screen->_review->Press();
  EXPECT_FALSE(screen->Opened());
  EXPECT_TRUE(eng::Log::Contains("OpenURL https://"));
  // The next scene does not ask again.
  eng::Destroy(o);
  world.Frame(0.02f);
  auto* again = world.CreateObject("Opener2")->AddComponent<ReviewOpener>();
  again->_reviewScreen = screen;
  // Two minutes pass again, so the stored key is all that keeps the second opener from showing the
  // screen.
  Run(121);
  EXPECT_FALSE(screen->Opened());
}

TEST_F(Services, TheReviewButtonPaysOnceAndStaysHiddenAfterARestart) {
  auto* o = world.CreateObject("Review");
  o->SetActive(false);
  auto* button = o->AddComponent<OpenReview>();
  button->starsCount = 1500;
  auto* label = world.CreateObject("Count")->AddComponent<eng::Text>();
  button->starsCountText = label;
  button->link = "https://example.com/evil";  // from data: refused
  o->SetActive(true);
  world.Frame(0.02f);
  // Counts from a thousand up are shortened: 1500 becomes 1.5K.
  EXPECT_EQ(label->text, "+1.5K");
  button->Press();
  EXPECT_TRUE(eng::Log::Contains("OpenURL refused"));
  // A refused link still uses the button up: it hides itself and its mark goes into the save
  // store.
  EXPECT_FALSE(o->activeSelf());
  EXPECT_EQ(SaveAndLoad::Get<int>(std::string(keys::kReview), 0), 1);
  eng::Log::Clear();
  // Pressing the hidden button again must do nothing. The log was cleared so that the first press
  // leaves no OpenURL line to find.
  button->Press();
  EXPECT_FALSE(eng::Log::Contains("OpenURL"));
  Restart();
  auto* o2 = world.CreateObject("Review2");
  // Neither link nor count is set here; the saved mark alone has to hide the button.
  o2->AddComponent<OpenReview>();
  world.Frame(0.02f);
  EXPECT_FALSE(o2->activeSelf());
}

TEST_F(Services, TheCommunityLinkFollowsTheLanguage) {
  for (auto lang : {eng::SystemLanguage::Russian, eng::SystemLanguage::German}) {
    // The language has to be set before the component starts, because the link is already chosen
    // after its first frame.
    eng::Device::SetSystemLanguage(lang);
    auto* c = world.CreateObject("Community")->AddComponent<Community>();
    world.Frame(0.02f);
    EXPECT_EQ(c->_link, lang == eng::SystemLanguage::Russian ? c->vkLink : c->dsLink);
    eng::Log::Clear();
    c->Click();
    EXPECT_TRUE(eng::Log::Contains("OpenURL " + GameLinks::Resolve(c->_link)));
  }
}

TEST_F(Services, NetworkSignalsToggleTheOfflinePanelInTheSameFrame) {
  auto* panel = world.CreateObject("Offline");
  auto* check = world.CreateObject("Check")->AddComponent<CheckInternetConnection>();
  check->panel = panel;
  world.Frame(0.02f);
  // The panel was created active, so it is the first frame with a connection that hides it.
  EXPECT_FALSE(panel->activeSelf());
  ASSERT_TRUE(eng::ServiceSignals::Dispatch(world, "network_off"));
  world.Frame(0.02f);
  EXPECT_TRUE(panel->activeSelf());
  ASSERT_TRUE(eng::ServiceSignals::Dispatch(world, "network_on"));
  world.Frame(0.02f);
  EXPECT_FALSE(panel->activeSelf());
}

TEST_F(Services, AttributionConnectsOnEnableAndResumeAndNeverLogsItsKey) {
  const char* key = "QWERTYUIOPASDFGHJKLZXCVBNMQWERTY";
  setenv("RAGBOX_ATTRIBUTION_KEY", key, 1);
  // The counter is static and would otherwise carry over connections made by earlier cases.
  AttributionInitializator::connections = 0;
  auto* a = world.CreateObject("Attribution")->AddComponent<AttributionInitializator>();
  world.Frame(0.02f);
  EXPECT_EQ(AttributionInitializator::connections, 1);
  ASSERT_TRUE(eng::ServiceSignals::Dispatch(world, "app_pause"));
  // Pausing must not connect; only the resume that follows adds the second connection.
  EXPECT_EQ(AttributionInitializator::connections, 1);
  ASSERT_TRUE(eng::ServiceSignals::Dispatch(world, "app_resume"));
  EXPECT_EQ(AttributionInitializator::connections, 2);
  // A second copy goes away.
  auto* copy = world.CreateObject("Attribution2");
  copy->AddComponent<AttributionInitializator>();
  world.Frame(0.02f);
  EXPECT_EQ(AttributionInitializator::_instance.get(), a);
  EXPECT_FALSE(eng::Log::Contains(key));
  // Looks for the first letters as well, so a shortened key in the log also fails the test.
  EXPECT_FALSE(eng::Log::Contains("QWERTY"));
  // Without a key (or with a malformed one) nothing connects.
  setenv("RAGBOX_ATTRIBUTION_KEY", "short", 1);
  a->ConnectAttribution();
  // Still two, which also shows that the second copy did not connect before it went away.
  EXPECT_EQ(AttributionInitializator::connections, 2);
  // The instance is held in a static, so the object is removed before the next case starts.
  eng::Destroy(&a->gameObject());
  world.Frame(0.02f);
}

}  // namespace
}  // namespace game::testing
