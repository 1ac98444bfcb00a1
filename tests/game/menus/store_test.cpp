// The simulated store: its answers, its ledger of purchases not yet granted,
// and a crash between "bought" and the grant.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/core/log.hpp"
#include "game/catalogue/events.hpp"
#include "game/services/ad.hpp"
#include "tests/game/menus/shop_fixture.hpp"

namespace game::testing {
namespace {

// Drives the store directly, without the game scene. Purchases announced on the world's bus are
// collected in bought for as long as the fixture lives.
class Store : public ShopWorld {
 protected:
  // InitializePurchasing only begins the start; the store becomes ready while frames run.
  void Init() {
    IAPManagerBrindle::InitializePurchasing();
    RunUntil([] { return IAPManagerBrindle::IsInitialized(); }, 2);
    ASSERT_TRUE(IAPManagerBrindle::IsInitialized());
  }
  // A start of the game: the store, the preferences and the save store read from disk again.
  void Restart() {
    // Does not start the store again. Callers first make an applier and then call Init, because
    // purchases left in the ledger are handed over during the start and need someone listening.
    Ad::ResetForTests();
    eng::PlayerPrefs::ResetForTests();
    SaveAndLoad::ResetForTests(dir.string());
  }
  TicketsBuyApplier* MakeApplier() {
    auto* a = world.CreateObject("Tickets")->AddComponent<TicketsBuyApplier>();
    a->_value = {ProductData::Find("Tickets10")};
    a->_removeAd = {ProductData::Find("RemoveAds")};
    a->_onlyRemoveAd = ProductData::Find("RemoveAds");
    // Lets the applier start, so it is listening by the time the caller goes on.
    world.Frame(0.02f);
    return a;
  }
  std::vector<std::string> bought;
  eng::Subscription sub = world.bus().Subscribe<ProductPurchased>([this](const ProductPurchased& p) { bought.push_back(p.id); });
};

TEST_F(Store, BeforeItIsReadyPricesReadZeroAndPurchasesAreRefused) {
  EXPECT_EQ(IAPManagerBrindle::GetProducePriceFromStore("witch_character"), "0 $");
  IAPManagerBrindle::BuyProductID("tickets_20");
  EXPECT_TRUE(eng::Log::Contains("BuyProductID FAIL. Not initialized."));
  IAPManagerBrindle::RestorePurchases();
  EXPECT_TRUE(eng::Log::Contains("RestorePurchases FAIL. Not initialized."));
  Init();
  EXPECT_TRUE(eng::Log::Contains("OnInitialized: PASS"));
  EXPECT_EQ(IAPManagerBrindle::GetProducePriceFromStore("witch_character"), "$1.99USD");
  // An unknown id reads the same as a store that is not ready, so "0 $" alone does not tell which
  // of the two it was.
  EXPECT_EQ(IAPManagerBrindle::GetProducePriceFromStore("no_such_thing"), "0 $");
  IAPManagerBrindle::BuyProductID("no_such_thing");
  EXPECT_TRUE(eng::Log::Contains("BuyProductID: FAIL. Not purchasing product, either is not found or is not available for purchase"));
  EXPECT_FALSE(StoreService::Instance().sheetOpen());
  IAPManagerBrindle::RestorePurchases();
  EXPECT_TRUE(eng::Log::Contains("RestorePurchases FAIL. Not supported on this platform. Current = LinuxPlayer"));
}

TEST_F(Store, AnUnavailableStoreNeverStarts) {
  eng::ServiceOptions::Set("store", "unavailable");
  IAPManagerBrindle::InitializePurchasing();
  // A fixed wait and not RunUntil, because the point is that the store is still not ready after a
  // full second.
  Run(1);
  EXPECT_FALSE(IAPManagerBrindle::IsInitialized());
  EXPECT_TRUE(eng::Log::Contains("OnInitializeFailed InitializationFailureReason:PurchasingUnavailable"));
}

TEST_F(Store, ALevelPackIsHandedOverUnderItsPurchaseName) {
  Init();
  std::vector<std::string> heard;
  IAPManagerBrindle::iaps.AddListener([&](const std::string& id) { heard.push_back(id); });
  IAPManagerBrindle::BuyProductID(IAPManagerBrindle::vuzididuz);
  EXPECT_TRUE(eng::Log::Contains("Purchasing product asychronously: 'vuzididuz'"));
  StoreService::Instance().PressBuy();
  // Listeners receive the purchase name and not the product id that was bought, and the static
  // event and the bus carry the same text.
  EXPECT_EQ(heard, std::vector<std::string>{"Vuzididuz Bought"});
  EXPECT_EQ(bought, std::vector<std::string>{"Vuzididuz Bought"});
  EXPECT_TRUE(eng::Log::Contains("BuyVuzididuz"));
  EXPECT_NE(ReadFile("analytics.jsonl").find("\"Purchased\""), std::string::npos);
}

TEST_F(Store, APurchaseNobodyGrantedIsHandedOverAtTheNextStartOnce) {
  Init();
  IAPManagerBrindle::ProcessPurchase("tickets_10");  // nothing listens for tickets yet
  // With nobody to grant it, the purchase stays in the ledger instead of being lost.
  ASSERT_EQ(IAPManagerBrindle::PendingPurchases().size(), 1u);
  EXPECT_EQ(Tickets::Value(), 0);

  Restart();
  MakeApplier();
  Init();
  EXPECT_EQ(Tickets::Value(), 10);
  EXPECT_TRUE(IAPManagerBrindle::PendingPurchases().empty());
  // A second restart shows that the grant also cleared the ledger on disk; otherwise the balance
  // would read 20.
  Restart();
  MakeApplier();
  Init();
  EXPECT_EQ(Tickets::Value(), 10);
}

TEST_F(Store, ACrashBetweenBoughtAndTheGrantGrantsExactlyOnceAtTheNextStart) {
  for (int i = 0; i < 20; ++i) {
    // Even runs die once the purchase is recorded but not yet paid, so the next start has to pay
    // it. Odd runs die after the grant, so the next start must not pay again.
    const char* stage = i % 2 ? "granted" : "bought";
    // The child has its own copy of memory and shares only the data folder with the test, so
    // whatever the parent finds afterwards came through the disk.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // The store answers "bought" and the process dies at `stage`.
      MakeApplier();
      IAPManagerBrindle::crashPointForTests = [stage](const char* at) {
        // SIGKILL cannot be caught and runs no destructors or exit handlers, so nothing gets a
        // late chance to save.
        if (std::string(at) == stage) raise(SIGKILL);
      };
      IAPManagerBrindle::InitializePurchasing();
      RunUntil([] { return IAPManagerBrindle::IsInitialized(); }, 2);
      IAPManagerBrindle::BuyProductID("tickets_10");
      StoreService::Instance().PressBuy();
      _exit(3);  // not reached when the crash point is
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // Makes sure the child died at the crash point and did not run on to its exit code of 3.
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "run " << i << " at " << stage;

    Restart();
    auto* applier = MakeApplier();
    Init();
    // Each run adds one pack to the same folder: 10 after run 0, 20 after run 1. A lost grant or a
    // double one shows in the run where it happens.
    EXPECT_EQ(Tickets::Value(), 10 * (i + 1)) << "run " << i << " at " << stage;
    EXPECT_TRUE(IAPManagerBrindle::PendingPurchases().empty()) << "run " << i;
    // An applier left in the world would listen beside the next run's, and the forked child would
    // inherit it too.
    world.DestroyImmediate(&applier->gameObject());
  }
}

TEST_F(Store, ADamagedLedgerIsKeptAsideAndTheStoreStillStarts) {
  // JSON cut off in the middle, as an interrupted write could leave it.
  WriteFile("purchases.json", "{\"pending\": [");
  Init();
  EXPECT_TRUE(std::filesystem::exists(dir / "purchases.json.corrupt-1"));
  // The fresh ledger has to work as well: with no applier here, the purchase is kept as pending.
  IAPManagerBrindle::ProcessPurchase("tickets_10");
  EXPECT_EQ(IAPManagerBrindle::PendingPurchases().size(), 1u);
}

}  // namespace
}  // namespace game::testing
