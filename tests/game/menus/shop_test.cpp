// The shop in the sandbox: opened from the item bar and from a locked
// shop-only item, buying characters and tickets through the store sheet.
#include <gtest/gtest.h>

#include "app/runner/input_script.hpp"
#include "engine/core/log.hpp"
#include "game/catalogue/events.hpp"
#include "game/services/ad.hpp"
#include "tests/game/menus/shop_fixture.hpp"

namespace game::testing {
namespace {

// One way a purchase can go: how the store is set to answer, what the player presses, and whether
// the character should end up unlocked.
struct StoreCase {
  const char* mode;
  const char* signal;  // the sheet's button pressed
  bool unlocked;
};

class ShopBuys : public ShopWorld, public ::testing::WithParamInterface<StoreCase> {};

// Follows one purchase from the item bar to the next start of the game. The steps are the same for
// each answer and only the expected lock differs, so a failed purchase is checked as closely as a
// paid one.
TEST_P(ShopBuys, ACharacterBoughtInTheShopOpensItsLockerForGood) {
  const StoreCase& c = GetParam();
  StartGame(c.mode);
  BaseItemLocker* pro = Pro();
  ASSERT_NE(pro, nullptr);
  ASSERT_TRUE(pro->islock);
  EXPECT_FALSE(shop->Opened());

  Click("Canvas/ItemBar/Tabs/shop");
  ASSERT_TRUE(shop->Opened());
  // The shop stops time by holding a claim under its own name; the check after Close shows that
  // the claim is given back and no other is left.
  EXPECT_TRUE(world.timeClaims().HeldBy("shop"));
  Click("ShopScreen/Panel/Tabs/Characters");
  ShopElement* card = shop->_characters.CardFor("Pro");
  ASSERT_NE(card, nullptr);
  EXPECT_EQ(card->price(), "$1.99USD");
  EXPECT_FALSE(card->unlockedShown());
  Buy(card);
  // Pressing the card only opens the store's sheet. Nothing is decided until the signal below
  // presses a button on it.
  ASSERT_TRUE(StoreService::Instance().sheetOpen());
  EXPECT_EQ(StoreService::Instance().sheetProduct(), "pro_character");
  Signal(c.signal);
  EXPECT_FALSE(StoreService::Instance().sheetOpen());

  // The locker in the scene, the saved state and the shop's card are three separate views of one
  // purchase and have to agree.
  EXPECT_EQ(!pro->islock, c.unlocked);
  EXPECT_EQ(pro->SavedUnlocked(), c.unlocked);
  EXPECT_EQ(card->unlockedShown(), c.unlocked);
  // Empty for each answer: a paid purchase leaves the ledger once it is granted, and one that was
  // refused or is still pending does not stay in it.
  EXPECT_TRUE(IAPManagerBrindle::PendingPurchases().empty());

  Click("ShopScreen/Panel/Close");
  EXPECT_FALSE(shop->Opened());
  EXPECT_FALSE(world.timeClaims().paused());

  // The next start (the scene built again) keeps what was bought.
  SaveAndLoad::ResetForTests(dir.string());
  // With the values in memory dropped, the second StartGame can only know what reached the disk.
  // It also replaces the router and shop pointers, and the locker is looked up again, because the
  // old ones belong to the previous scene.
  eng::PlayerPrefs::ResetForTests();
  StarStorage::ResetForTests();
  Ad::ResetForTests();
  StartGame(c.mode);
  ASSERT_NE(Pro(), nullptr);
  EXPECT_EQ(!Pro()->islock, c.unlocked);
}

// The fourth case has a store that would accept, but the player cancels the sheet. In the last one
// the answer is still pending, which must not unlock anything yet.
INSTANTIATE_TEST_SUITE_P(Answers, ShopBuys,
                         ::testing::Values(StoreCase{"succeed", "store_buy", true},
                                           StoreCase{"cancel", "store_buy", false},
                                           StoreCase{"fail", "store_buy", false},
                                           StoreCase{"succeed", "store_cancel", false},
                                           StoreCase{"pending", "store_buy", false}),
                         [](const auto& info) {
                           // Adding 6 skips "store_", so the first case is named "succeed_buy" and
                           // the fourth "succeed_cancel". Test names have to be unique and may
                           // hold only letters, digits and underscores.
                           return std::string(info.param.mode) + "_" + (info.param.signal + 6);
                         });

TEST_F(ShopWorld, ATapOnALockedShopOnlyItemOpensTheShopOnTheCharactersTab) {
  StartGame();
  // Plenty of stars, so that a locker which did sell for stars would open here and the count below
  // would drop.
  StarStorage::Instance().AddStar(5000);
  int stars = StarStorage::Instance().GetStar();
  auto* tabs = router->_tabsPanel.get();
  ASSERT_NE(tabs, nullptr);
  Click("Canvas/ItemBar/Items/Viewport/People/Pro");
  ASSERT_TRUE(shop->Opened());
  EXPECT_EQ(tabs->opened(), 1);
  EXPECT_TRUE(Pro()->islock);  // stars buy nothing here
  EXPECT_EQ(StarStorage::Instance().GetStar(), stars);
}

TEST_F(ShopWorld, ATicketPackPaysItsTicketsAndTheNextRewardedAdvertTakesOne) {
  StartGame();
  Click("Canvas/ItemBar/Tabs/shop");
  // Ticket cards are found by their title, which for a pack is the number of tickets it pays.
  ShopElement* card = shop->_tickets.CardFor("10");
  ASSERT_NE(card, nullptr);
  Buy(card);
  Signal("store_buy");
  EXPECT_EQ(Tickets::Value(), 10);
  EXPECT_EQ(shop->_ticketsView->text, "10");
  EXPECT_FALSE(card->unlockedShown());  // a pack can be bought again
  Click("ShopScreen/Panel/Close");

  std::vector<std::string> paid;
  Ad::rewarded.AddListener([&](const std::string& id) { paid.push_back(id); });
  Ad::ShowReward("GiveStars");
  // The reward arrives within the ShowReward call and no advert is showing afterwards: a ticket
  // was taken in its place, which leaves 10 - 1 = 9.
  EXPECT_EQ(paid, std::vector<std::string>{"GiveStars"});
  EXPECT_FALSE(MediationService::Instance().showing());
  EXPECT_EQ(Tickets::Value(), 9);
}

TEST_F(ShopWorld, RemovingAdvertsShowsItsCardAsBoughtAndASecondPurchaseAppliesNothing) {
  StartGame();
  ShopElement* card = shop->_tickets.CardFor("remove ads");
  ASSERT_NE(card, nullptr);
  EXPECT_EQ(card->title(), "Remove ads");
  // Hands the purchase over directly, without the sheet, as if the store had just confirmed it.
  IAPManagerBrindle::ProcessPurchase("tickets_remove_ads");
  EXPECT_TRUE(Ad::Disabled());
  EXPECT_TRUE(card->unlockedShown());
  EXPECT_EQ(Tickets::Value(), 0);
  // Cleared so that the check below looks only at what the second purchase writes.
  eng::Log::Clear();
  IAPManagerBrindle::ProcessPurchase("tickets_remove_ads");
  EXPECT_FALSE(eng::Log::Contains("Ads is already disabled"));
  EXPECT_TRUE(IAPManagerBrindle::PendingPurchases().empty());  // owned already counts as granted
}

TEST_F(ShopWorld, AfterARestartWithAdvertsRemovedTheirCardShowsAsBought) {
  // Set before the scene is built, so the card has to read the saved state when it is made; no
  // purchase event will come to update it.
  Ad::SetDisabled(1);
  StartGame();
  ShopElement* card = shop->_tickets.CardFor("remove ads");
  ASSERT_NE(card, nullptr);
  EXPECT_TRUE(card->unlockedShown());
  // Only the card for removing adverts changes; ticket packs stay on sale.
  EXPECT_FALSE(shop->_tickets.CardFor("10")->unlockedShown());
}

TEST_F(ShopWorld, PricesComeBackWhenTheStoreIsLate) {
  // StartGame cannot be used here, as it waits 3 seconds at most and requires a store that is
  // ready, while this one takes 5.
  StoreService::Instance().initSeconds = 5;  // the shop's cards are made before the store answers
  eng::ServiceOptions::Set("store", "succeed");
  ASSERT_TRUE(world.LoadSceneNow("Game"));
  router = world.FindFirst<UiMenuRouter>(true);
  shop = router->_shopScreen.get();
  RunUntil([&] { return router->filled(); }, 2);
  ASSERT_TRUE(router->filled());
  ShopElement* card = shop->_tickets.CardFor("50");
  ASSERT_NE(card, nullptr);
  // The card was made without a price to read, so it holds the fallback until the shop is opened
  // with the store ready.
  EXPECT_EQ(card->price(), "0 $");
  RunUntil([] { return IAPManagerBrindle::IsInitialized(); }, 6);
  router->OpenShop();
  Run(0.04);
  EXPECT_EQ(card->price(), "$3.99USD");
}

// The player's way through, as the headless runner plays it from an empty data folder.
class ShopScripts : public ShopWorld, public ::testing::WithParamInterface<const char*> {
 protected:
  // Plays a script at a fixed 0.02 seconds per frame, so a given file always meets the same
  // frames: 3.0 seconds make 150 of them.
  void Play(const std::string& file, double seconds) {
    eng::InputScript script;
    std::string error;
    ASSERT_TRUE(eng::InputScript::Load(std::string(RAGBOX_SOURCE_DIR) + "/tests/game/menus/scripts/" + file, script,
                                       error))
        << error;
    eng::ScriptPlayer player(std::move(script));
    int frames = static_cast<int>(seconds / 0.02);
    for (int f = 0; f < frames; ++f) {
      // Input goes in before the frame runs, so that the same frame can react to it.
      player.Feed(world, f, f * 0.02);
      world.Frame(0.02f);
    }
    // Fails when the script is longer than the time given; otherwise a test could pass with its
    // last steps never played.
    EXPECT_TRUE(player.Finished());
  }
};

TEST_P(ShopScripts, BuyingTheShopOnlyCharacterLetsItSpawnFromTheBar) {
  const bool succeeds = std::string(GetParam()) == "succeed";
  eng::ServiceOptions::Set("store", GetParam());
  ASSERT_TRUE(world.LoadSceneNow("Game"));
  int starsBefore = StarStorage::Instance().GetStar();
  std::vector<std::string> spawned;
  auto sub = world.bus().Subscribe<ItemSpawned>([&](const ItemSpawned& e) { spawned.push_back(e.item->name); });
  Play("buy_character.json", 3.0);
  EXPECT_GT(StarStorage::Instance().GetStar(), starsBefore);  // the stars advert paid
  ASSERT_NE(Pro(), nullptr);
  EXPECT_EQ(Pro()->SavedUnlocked(), succeeds);
  // The whole list is compared, so a second spawn or another character would fail as well.
  EXPECT_EQ(spawned, succeeds ? std::vector<std::string>{"Pro"} : std::vector<std::string>{});
  // Still locked, the tap on it opened the shop again.
  auto* shopScreen = world.FindFirst<UiMenuRouter>(true)->_shopScreen.get();
  EXPECT_EQ(shopScreen->Opened(), !succeeds);
  // The shop that opened again holds its claim on time, so the game stands still exactly when the
  // purchase failed.
  EXPECT_EQ(world.timeClaims().paused(), !succeeds);
}

INSTANTIATE_TEST_SUITE_P(Answers, ShopScripts, ::testing::Values("succeed", "cancel", "fail"));

// A plain test on a fixture with parameters: GetParam has no value here, so the store keeps the
// mode it has without one being set.
TEST_F(ShopScripts, ABoughtTicketPaysTheNextRewardedAdvertInsteadOfTheAdvertCard) {
  ASSERT_TRUE(world.LoadSceneNow("Game"));
  int starsBefore = StarStorage::Instance().GetStar();
  Play("buy_tickets.json", 2.0);
  // The pack of 10 less the one ticket the advert took.
  EXPECT_EQ(Tickets::Value(), 9);
  EXPECT_FALSE(MediationService::Instance().showing());
  EXPECT_GT(StarStorage::Instance().GetStar(), starsBefore);
}

}  // namespace
}  // namespace game::testing
