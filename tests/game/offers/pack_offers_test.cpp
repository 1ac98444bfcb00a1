// The pack offer: its countdown text, its prices, its countdown across
// restarts and a set-back clock, and buying it.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>

#include "game/catalogue/events.hpp"
#include "game/offers/pack_offers.hpp"
#include "game/offers/tutorial.hpp"
#include "game/persistence/save_keys.hpp"
#include "tests/game/offers/offers_world.hpp"

namespace game::testing {
namespace {

// Checks the pack offer from its plain text helpers up to an open screen driven by a set clock.
// The fixture wires the screen, banner, panel, item, applier and opener by hand. Two times then
// move apart: SetClock sets the wall clock that the countdown is measured against, while Run and
// Frame advance game time so that components can redraw. Cases that need the offer open call Build
// first and then wait for the config. Restart cases destroy the objects, reset the statics and
// build again, so the offer's state has to come back from disk.
TEST(ConvertSecondsToTime, FormatsHoursMinutesSecondsAndNeverGoesNegative) {
  // 3725 is 1 * 3600 + 2 * 60 + 5, hence 01:02:05. Hours are not wrapped into days or cut to two
  // digits, so 360000 reads 100:00:00. Fractions are dropped, not rounded: 59.9 stays 59. Negative
  // values and NaN read as zero.
  const struct {
    double seconds;
    const char* text;
  } cases[] = {{3725, "01:02:05"},       {0, "00:00:00"},     {172799, "47:59:59"}, {360000, "100:00:00"},
               {59.9, "00:00:59"},       {-1, "00:00:00"},    {-3601, "00:00:00"},
               {std::numeric_limits<double>::quiet_NaN(), "00:00:00"}};
  for (const auto& c : cases) EXPECT_EQ(IntegerExtensions::ConvertSecondsToTime(c.seconds), c.text) << c.seconds;
}

TEST(PriceIntegerPart, CutsAtTheSeparatorsAndSurvivesOddTexts) {
  const struct {
    const char* price;
    int value;
    // Null means the log is not checked for that row, not that it has to be empty.
    const char* logged;
  } cases[] = {{"4.99USD", 4, nullptr},
               {"149,99 \xe2\x82\xbd" "RUB", 149, nullptr},
               {"$1.99USD", 1, nullptr},
               {"0 $", 0, nullptr},
               {"USD", 0, "has no digits"},
               {"", 0, "has no digits"},
               {"99999999999999999999.99", INT_MAX, "is too large"}};
  for (const auto& c : cases) {
    // Two rows expect the same "has no digits" message, so without clearing, the first one's line
    // would satisfy the second.
    eng::Log::Clear();
    EXPECT_EQ(PriceIntegerPart(c.price), c.value) << c.price;
    if (c.logged) EXPECT_TRUE(eng::Log::Contains(c.logged)) << c.price;
  }
}

// Build overwrites the component pointers, so after a test destroys the objects they dangle until
// the next Build.
class PackOffer : public OffersWorld {
 protected:
  // The offer screen, the ultimate pack's banner and panel, the applier and the opener.
  void Build() {
    auto* canvas = world.CreateObject("Canvas");
    auto label = [&](const char* name, eng::Object* parent) {
      auto* o = world.CreateObject(name);
      o->transform().SetParent(&parent->transform());
      return o->AddComponent<eng::Text>();
    };
    auto* screenObj = world.CreateObject("OfferScreen");
    screenObj->transform().SetParent(&canvas->transform());
    screen = screenObj->AddComponent<OfferScreen>();
    screen->_time = label("Time", screenObj);
    screen->_oldPrice = label("OldPrice", screenObj);
    screen->_realPrice = label("RealPrice", screenObj);
    screen->_titleView = label("Title", screenObj);
    auto* bannerObj = world.CreateObject("Banner");
    banner = bannerObj->AddComponent<MiniOfferView>();
    banner->_timer = label("Timer", bannerObj);
    auto* panelObj = world.CreateObject("Panel");
    panel = panelObj->AddComponent<FullOfferView>();
    panel->_timer = label("Timer", panelObj);
    auto* item = world.CreateObject("Ultimate")->AddComponent<OfferItem>();
    item->_data = Ultimate();
    item->_miniOfferView = banner;
    item->_fullOfferView = panel;
    item->_title = {"Ультимативный набор", "Ultimate pack"};
    applier = world.CreateObject("Applier")->AddComponent<OfferBuyApplier>();
    // The applier keeps its own list of packs beside the item's data, so both are given equal
    // values here.
    applier->_offers = {Ultimate()};
    // Set up before it wakes, as a scene's objects are.
    auto* openerObj = world.CreateObject("Opener");
    openerObj->SetActive(false);
    opener = openerObj->AddComponent<OfferOpener>();
    opener->_ultimate = item;
    opener->_offerScreen = screen;
    opener->_offerBuyApplier = applier;
    opener->_tutorial = tutorial;
    openerObj->SetActive(true);
    ultimate = item;
    world.Frame(0.02f);
  }
  // The two characters serve twice: they are what the buyer receives, and their prices add up to
  // the old price.
  static OfferData Ultimate() { return {"ultimate_pack", "ultimatePackHours", {"witch_character", "tvman_character"}}; }
  std::string ScreenTime() const { return screen->TimeText(); }

  OfferScreen* screen = nullptr;
  MiniOfferView* banner = nullptr;
  FullOfferView* panel = nullptr;
  OfferItem* ultimate = nullptr;
  OfferBuyApplier* applier = nullptr;
  OfferOpener* opener = nullptr;
  // Set by a test before Build, which hands it to the opener. Left null, the opener has no
  // tutorial to wait for.
  Tutorial* tutorial = nullptr;
};

TEST_F(PackOffer, OnAFirstRunItWaitsForTheTutorialAndOpensTwoSecondsAfterIt) {
  tutorial = world.CreateObject("Tutorial")->AddComponent<Tutorial>();
  Build();
  WaitForConfig();
  // The config is ready by now, so a further second with the screen closed shows that the tutorial
  // is what holds it back.
  Run(1);
  EXPECT_FALSE(screen->Opened());
  tutorial->Complete();
  // The delay counts from Complete(), not from the config: 1.9 seconds is still short of two, and
  // the next 0.2 brings it to 2.1.
  Run(1.9);
  EXPECT_FALSE(screen->Opened());
  Run(0.2);
  EXPECT_TRUE(screen->Opened());
  EXPECT_TRUE(ultimate->WasOpenOnStart());
}

TEST_F(PackOffer, StartsClosedAndOpensOnTheConfigWithTheCountdown) {
  Build();
  EXPECT_FALSE(screen->Opened());
  EXPECT_FALSE(banner->gameObject().activeSelf());
  WaitForConfig();
  ASSERT_TRUE(screen->Opened());
  EXPECT_TRUE(banner->gameObject().activeSelf());
  EXPECT_TRUE(panel->gameObject().activeSelf());
  EXPECT_EQ(screen->_titleView->text, "Ultimate pack");
  EXPECT_EQ(ultimate->AvailableTimeHours(), 48);
  SetClock(2027, 1, 4, 10, 0, 1);
  // The wall clock stands still between SetClock calls. Running frames only gives the texts time
  // to refresh, so the result is exact: 48 hours are 172800 seconds, less one is 47:59:59.
  Run(1.1);
  EXPECT_EQ(ScreenTime(), "47:59:59");
  EXPECT_EQ(banner->_timer->text, "47:59:59");
  // The start is on disk already.
  EXPECT_NE(ReadFile("prefs.json").find("ultimate_pack_startTime"), std::string::npos) << ReadFile("prefs.json");
}

TEST_F(PackOffer, ReopensAfterARestartAndIsGoneForGoodAfterItsLength) {
  Build();
  WaitForConfig();
  ASSERT_TRUE(screen->Opened());
  // A restart an hour later opens it again with what is left.
  for (auto* o : {&screen->gameObject(), &banner->gameObject(), &panel->gameObject(), &ultimate->gameObject(),
                  &applier->gameObject(), &opener->gameObject()})
    eng::Destroy(o);
  world.Frame(0.02f);
  // Memory is dropped here, so the next Build can only learn the start time from the saved
  // preferences.
  Restart();
  // Set before Build so that the offer reopens at 11:00, one hour into its 48, which leaves
  // 47:00:00.
  SetClock(2027, 1, 4, 11, 0, 0);
  Build();
  WaitForConfig();
  ASSERT_TRUE(screen->Opened());
  Run(0.6);
  EXPECT_EQ(ScreenTime(), "47:00:00");
  // Two days after the first opening it is over.
  SetClock(2027, 1, 6, 10, 0, 0);
  // The clock now stands exactly 48 hours after the first opening, so the boundary itself already
  // counts as over.
  Run(1.2);
  EXPECT_FALSE(screen->Opened());
  EXPECT_FALSE(banner->gameObject().activeSelf());
  EXPECT_TRUE(ultimate->TimerCompleted());
  EXPECT_EQ(ultimate->RemainTime(), 0);
}

TEST_F(PackOffer, AStartTimeThatCannotBeTrustedCountsAsMissing) {
  Build();
  WaitForConfig();
  const double length = 48 * 3600.0;
  const std::string key = keys::OfferStartTime("ultimate_pack");
  // No number, a negative one, an empty text and one beyond 64 bits: each must give the full
  // 172800 seconds, as if nothing had been stored.
  for (const char* stored : {"not a number", "-5", "", "99999999999999999999999"}) {
    eng::PlayerPrefs::SetString(key, stored);
    EXPECT_EQ(ultimate->RemainTime(), length) << stored;
  }
  // The clock set back before the start: never more than the offer's length.
  eng::PlayerPrefs::SetString(key, eng::Calendar::FormatTicks(eng::Calendar::NowTicks()));
  // The clock is now a day before the stored start. Without a cap the remaining time would be 48 +
  // 24 = 72 hours.
  SetClock(2027, 1, 3, 10, 0, 0);
  EXPECT_EQ(ultimate->RemainTime(), length);
  EXPECT_EQ(IntegerExtensions::ConvertSecondsToTime(ultimate->RemainTime()), "48:00:00");
}

TEST_F(PackOffer, PricesReadTheStore) {
  Build();
  // Until the store is initialised no price is known, and both prices fall back to the same text.
  EXPECT_EQ(ultimate->RealPrice(), "0 $");
  EXPECT_EQ(ultimate->OldPrice(), "0 $");
  InitStore();
  EXPECT_EQ(ultimate->RealPrice(), IAPManagerBrindle::GetProducePriceFromStore("ultimate_pack"));
  // Each price is cut to its whole part before adding, so 4.99 and 1.99 would make 5, not 6.98.
  const int sum = PriceIntegerPart(IAPManagerBrindle::GetProducePriceFromStore("witch_character")) +
                  PriceIntegerPart(IAPManagerBrindle::GetProducePriceFromStore("tvman_character"));
  std::string currency = IAPManagerBrindle::GetProducePriceFromStore("witch_character");
  // Only the digits are taken out of the first product's price; every other character stays in the
  // expected suffix.
  std::erase_if(currency, [](char c) { return c >= '0' && c <= '9'; });
  EXPECT_EQ(ultimate->OldPrice(), std::to_string(sum) + currency);
  // An id of the pack that the store sells under another name.
  ultimate->_data._idOldPrice = {"gallowby"};
  EXPECT_EQ(ultimate->OldPriceSum(), PriceIntegerPart(IAPManagerBrindle::GetProducePriceFromStore("god_character")));
}

TEST_F(PackOffer, BuyingGrantsTheContentsAndTheBannerStaysGone) {
  Build();
  InitStore();
  WaitForConfig();
  ASSERT_TRUE(screen->Opened());
  std::vector<std::string> seen;
  auto sub = world.bus().Subscribe<ProductPurchased>([&](const ProductPurchased& p) { seen.push_back(p.id); });
  int successes = 0;
  applier->_success.AddListener([&] { ++successes; });
  // The purchase is delivered inside this call: the checks below run without a frame in between.
  IAPManagerBrindle::PushPurchase("ultimate_pack");
  // Sorting keeps the comparison independent of the order of the events, while the exact list
  // still catches a missing or doubled one.
  std::sort(seen.begin(), seen.end());
  EXPECT_EQ(seen, (std::vector<std::string>{"tvman_character", "ultimate_pack", "witch_character"}));
  EXPECT_EQ(successes, 1);
  EXPECT_FALSE(screen->Opened());
  EXPECT_FALSE(banner->gameObject().activeSelf());
  EXPECT_TRUE(ultimate->IsBought());
  // Flushed at once.
  EXPECT_NE(ReadFile("prefs.json").find("ultimate_pack_bought"), std::string::npos);
  // Another product is not the applier's.
  EXPECT_FALSE(applier->OnSuccessBuy("witch_character"));
  // A refused product must not raise the success event again.
  EXPECT_EQ(successes, 1);
  // After a restart the bought pack stays closed.
  for (auto* o : {&screen->gameObject(), &banner->gameObject(), &panel->gameObject(), &ultimate->gameObject(),
                  &applier->gameObject(), &opener->gameObject()})
    eng::Destroy(o);
  world.Frame(0.02f);
  Restart();
  Build();
  WaitForConfig();
  // The clock has not moved since the first opening, so the countdown is far from over and only
  // the stored purchase can keep the offer closed.
  EXPECT_FALSE(screen->Opened());
  EXPECT_FALSE(banner->gameObject().activeSelf());
}

}  // namespace
}  // namespace game::testing
