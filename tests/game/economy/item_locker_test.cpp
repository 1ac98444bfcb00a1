// The locks of the item bar: stars, adverts, the 60-second try-out, purchases.
#include <gtest/gtest.h>

#include "engine/content/content.hpp"
#include "engine/content/template.hpp"
#include "engine/ui/graphic.hpp"
#include "game/catalogue/events.hpp"
#include "game/economy/item_locker.hpp"
#include "game/sandbox/item_button.hpp"
#include "game/sandbox/spawn_object.hpp"
#include "tests/game/economy/economy_world.hpp"

namespace game::testing {
namespace {

// Builds item slots in code instead of loading a scene, and can replay a restart within one test.
// The world and the user data folder come from the base fixture, so what the locks store stays
// inside the test's own folder.
class Lockers : public EconomyWorld {
 protected:
  // An item button with its lock and the slot's labels, as the item bar has them.
  template <class L>
  L* MakeSlot(int index, std::function<void(L&)> setup = {}) {
    eng::Object* o = world.CreateObject("Slot");
    o->AddComponent<eng::Image>();
    auto* icon = world.CreateObject("Icon", &o->transform())->AddComponent<eng::Image>();
    auto* label = world.CreateObject("Label", &o->transform())->AddComponent<eng::Text>();
    auto* mark = world.CreateObject("Mark", &o->transform())->AddComponent<eng::Image>();
    eng::Object* panel = world.CreateObject("TimerPanel", &o->transform());
    auto* timer = world.CreateObject("Timer", &panel->transform())->AddComponent<eng::Text>();
    panel->SetActive(false);
    auto* button = o->AddComponent<ItemButton>();
    // Every slot holds the same prefab, so all of them answer to the purchase id made from
    // "Crate", and one purchase opens several slots.
    button->prefab = eng::Template::Find("Crate");
    button->iconImage = icon;
    L* l = o->AddComponent<L>();
    l->indexItem = index;
    l->timerText = timer;
    l->timerPanel = panel;
    // The two kinds of lock name their label and mark fields differently. The branch not taken is
    // discarded at compile time, so it may name fields that L does not have.
    if constexpr (std::is_same_v<L, ItemLocker>) {
      l->textCost = label;
      l->ImageStar = mark;
    } else {
      l->textCountAd = label;
      l->ImageAds = mark;
    }
    // Runs before the first frame, so the lock already has its price or count when it starts up.
    // An empty function tests false and leaves the lock's defaults.
    if (setup) setup(*l);
    world.Frame(0.02f);
    return l;
  }
  // Quits and starts again: the stores are read back from disk.
  void Restart() {
    // Both stores are written first, then the old slots go, and the frame lets the removal finish
    // before the stores are reset. Pointers to slots from before the call are dead afterwards, so
    // tests make their slots anew.
    SaveAndLoad::Save();
    eng::PlayerPrefs::Save();
    for (auto* b : world.FindAll<ItemButton>(true)) world.Destroy(&b->gameObject());
    world.Frame(0.02f);
    SaveAndLoad::ResetForTests(dir.string());
    eng::PlayerPrefs::ResetForTests();
    StarStorage::ResetForTests();
  }
  // One number per item index, 1 for unlocked. The list is empty as long as nothing has been
  // stored.
  std::vector<int> Items() { return SaveAndLoad::TryGet<std::vector<int>>("items", {}); }
  static std::string Label(BaseItemLocker* l) {
    // Takes the first text below the slot. That is the cost or advert label, because MakeSlot
    // creates it before the timer's text.
    return l->GetComponentInChildren<eng::Text>(true)->text;
  }
};

TEST_F(Lockers, AStarsLockSellsForItsPriceOnceAndStaysOpenAfterARestart) {
  auto* l = MakeSlot<ItemLocker>(3, [](ItemLocker& l) { l.costUnlock = 500; });
  ItemButton* b = l->ItemButton();
  EXPECT_TRUE(b->IsLocked());
  EXPECT_EQ(Label(l), "500");
  EXPECT_TRUE(l->textCost->gameObject().activeSelf());
  // One star short of the price: the click must neither open the lock nor take any stars. The next
  // star makes the balance exactly 500, which is enough and leaves 0.
  StarStorage::Instance().AddStar(499);
  b->Click();
  EXPECT_TRUE(l->islock);
  EXPECT_EQ(StarStorage::Instance().GetStar(), 499);
  StarStorage::Instance().AddStar(1);
  b->Click();
  EXPECT_FALSE(l->islock);
  EXPECT_EQ(StarStorage::Instance().GetStar(), 0);
  // The list grows just far enough to hold index 3, and the places before it are filled with 0.
  EXPECT_EQ(Items(), (std::vector<int>{0, 0, 0, 1}));
  EXPECT_FALSE(l->textCost->gameObject().activeSelf());

  Restart();
  // More than the price, so a second sale would be affordable and would show as a balance of 300.
  StarStorage::Instance().AddStar(800);
  l = MakeSlot<ItemLocker>(3, [](ItemLocker& l) { l.costUnlock = 500; });
  EXPECT_FALSE(l->islock);
  l->ItemButton()->Click();  // selects the item, charges nothing
  EXPECT_EQ(StarStorage::Instance().GetStar(), 800);
  EXPECT_TRUE(l->ItemButton()->IsSelect());
}

TEST_F(Lockers, APurchaseUnlocksWithoutChargingStars) {
  auto* stars = MakeSlot<ItemLocker>(1, [](ItemLocker& l) { l.costUnlock = 500; });
  auto* adverts = MakeSlot<ItemLockerAd>(2);
  StarStorage::Instance().AddStar(700);
  // An id that belongs to another item must leave the lock shut.
  world.bus().Publish(ProductPurchased{"ball_character"});
  EXPECT_TRUE(stars->islock);
  world.bus().Publish(ProductPurchased{BaseItemLocker::PurchaseId("Crate")});
  EXPECT_FALSE(stars->islock);
  EXPECT_FALSE(adverts->islock);
  EXPECT_EQ(StarStorage::Instance().GetStar(), 700);
  // The id is the name in lower case, with the space turned into an underscore and "_character"
  // added.
  EXPECT_EQ(BaseItemLocker::PurchaseId("Big Pro"), "big_pro_character");
}

TEST_F(Lockers, AnAdvertLockCountsAcrossARestartAndOpensOnTheThird) {
  auto* l = MakeSlot<ItemLockerAd>(7, [](ItemLockerAd& l) { l.countAdForUnlock = 3; });
  EXPECT_EQ(Label(l), "3");
  Ad::rewarded.Invoke("7");
  // The reward names its locker by index as text, and the whole text has to match: "17" ends in 7
  // but must not count for locker 7.
  Ad::rewarded.Invoke("17");  // another locker's reward
  Ad::rewarded.Invoke("7");
  EXPECT_EQ(l->adsWatchCount, 2);
  Restart();
  l = MakeSlot<ItemLockerAd>(7, [](ItemLockerAd& l) { l.countAdForUnlock = 3; });
  EXPECT_EQ(l->adsWatchCount, 2);
  // The label shows the adverts still to watch: 3 - 2 = 1.
  EXPECT_EQ(Label(l), "1");
  EXPECT_TRUE(l->islock);
  Ad::rewarded.Invoke("7");
  EXPECT_FALSE(l->islock);
  // Opening the lock sets the stored count back to 0. The default of -1 tells a stored 0 apart
  // from a key that was never written.
  EXPECT_EQ(eng::PlayerPrefs::GetInt("AdsWatchCount_7", -1), 0);
  EXPECT_EQ(Items().size(), 8u);
  EXPECT_EQ(Items()[7], 1);
  EXPECT_TRUE(eng::Log::Contains("Getting a skin for AD"));
}

// A remote count or price that is missing, not a number or out of its
// bounds keeps each locker's own: 0 would unlock for free, 1e300 would wrap
// to a negative count, and a price of 0 could never be paid.
TEST_F(Lockers, RemoteCountsAndPricesOutOfTheirBoundsKeepEachLockersOwn) {
  struct Case {
    const char* value;  // as written in remote_config.json; null: the keys are missing
    int count, price;   // what the lockers end with
  } cases[] = {
      {"0", 3, 400},      {"-2", 3, 400},       {"\"lots\"", 3, 400}, {"1e300", 3, 400},
      {"\"1e300\"", 3, 400}, {"1099511627776", 3, 400}, {"0.5", 3, 400}, {nullptr, 3, 400},
      {"5", 5, 5},        {"\"7\"", 7, 7},
  };
  int index = 20;  // each case its own lockers: watched adverts are kept per index
  for (auto& c : cases) {
    SCOPED_TRACE(c.value ? c.value : "missing");
    ++index;
    Ad::ResetForTests();
    // The file has to be in place before Ad::Ensure starts the services that read it. The same
    // value goes into the count and the price, so one case tests both.
    WriteFile("remote_config.json", c.value ? std::string("{\"RewardsToUnlockCharacter\": ") + c.value +
                                                  ", \"TestPrice\": " + c.value + "}"
                                            : std::string("{\"RewardsToUnlockCharacter\": null}"));
    auto* ad = MakeSlot<ItemLockerAd>(index, [](ItemLockerAd& l) { l.countAdForUnlock = 3; });
    // Advert locks use indices 21 to 30 and star locks 41 to 50, so no two lockers in this test
    // share stored progress.
    auto* stars = MakeSlot<ItemLocker>(index + 20, [](ItemLocker& l) {
      l.costUnlock = 400;
      l.remoteConfigPriceId = "TestPrice";
    });
    Ad::Ensure();
    // The configuration arrives some frames later, so the world runs until the flag is set, for
    // five seconds at most. The assert below stops the test if it never came.
    RunUntil([] { return Ad::configAlredyInitialized; }, 5);
    ASSERT_TRUE(Ad::configAlredyInitialized);
    EXPECT_EQ(ad->countAdForUnlock, c.count);
    EXPECT_EQ(stars->costUnlock, c.price);
    Ad::rewarded.Invoke(std::to_string(index));
    EXPECT_EQ(ad->islock, c.count > 1) << "one advert never opens a lock of several";
    // Both slots are removed before the next case, so its configuration and reward events do not
    // reach them.
    world.Destroy(&ad->gameObject());
    world.Destroy(&stars->gameObject());
    world.Frame(0.02f);
  }
}

TEST_F(Lockers, ACountLoweredBelowWhatWasWatchedUnlocksAndTheLabelNeverGoesNegative) {
  // Stored before the slot is made, so the lock reads five watched adverts at its start and shows
  // 10 - 5 = 5.
  eng::PlayerPrefs::SetInt("AdsWatchCount_4", 5);
  auto* l = MakeSlot<ItemLockerAd>(4, [](ItemLockerAd& l) { l.countAdForUnlock = 10; });
  EXPECT_EQ(Label(l), "5");
  l->countAdForUnlock = 2;
  // 2 - 5 would be -3, but the remaining count stops at 0. Lowering the field alone does not open
  // the lock; that is expected once the configuration event below has been raised.
  EXPECT_EQ(l->Remaining(), 0);
  Ad::rewardsToUnlockCharacter = 2;
  Ad::configInitialized.Invoke();
  EXPECT_FALSE(l->islock);
  EXPECT_EQ(eng::PlayerPrefs::GetInt("AdsWatchCount_4", -1), 0);
}

TEST_F(Lockers, ANegativeIndexNeverCrashesNorWrites) {
  auto* l = MakeSlot<ItemLocker>(-2, [](ItemLocker& l) { l.costUnlock = 10; });
  StarStorage::Instance().AddStar(10);
  l->ItemButton()->Click();
  // A negative index has no place in the stored list, so the sale holds in memory and nothing is
  // written.
  EXPECT_FALSE(l->islock);  // open for this session
  EXPECT_TRUE(Items().empty());
}

TEST_F(Lockers, ATryOutShowsSixtyThenHidesAndRelocks) {
  auto* spawner = world.CreateObject("Spawner")->AddComponent<SpawnObject>();
  auto* l = MakeSlot<ItemLocker>(5, [](ItemLocker& l) { l.costUnlock = 900; });
  l->gameObject().SetActive(false);  // a hidden item
  l->TemporaryUnlock();
  world.Frame(0.02f);
  EXPECT_TRUE(l->gameObject().activeSelf());
  EXPECT_TRUE(l->timerPanel->activeSelf());
  EXPECT_EQ(l->timerText->text, "60");
  EXPECT_FALSE(l->islock);
  // Selects the item, so the spawner is holding it when the try-out runs out.
  l->ItemButton()->Click();
  EXPECT_EQ(spawner->itemButton.get(), l->ItemButton());
  Run(30);
  EXPECT_EQ(l->timerText->text, "30");
  // Takes the total just past 60 seconds. The extra 0.1 keeps the result from hanging on the
  // rounding of the last frames.
  Run(30.1);
  EXPECT_TRUE(l->islock);
  EXPECT_FALSE(l->gameObject().activeSelf());
  EXPECT_FALSE(l->timerPanel->activeSelf());
  // The selection has to be dropped along with the lock, or the player could go on spawning an
  // item that is shut again.
  EXPECT_EQ(spawner->itemButton.get(), nullptr);
}

TEST_F(Lockers, AnItemBoughtDuringItsTryOutStaysOpen) {
  auto* l = MakeSlot<ItemLocker>(0, [](ItemLocker& l) { l.costUnlock = 100; });
  l->TemporaryUnlock();
  Run(10);
  world.bus().Publish(ProductPurchased{"crate_character"});
  // 10 + 51 = 61 seconds, so the point where the try-out would have hidden and locked the item has
  // passed.
  Run(51);
  EXPECT_TRUE(l->gameObject().activeSelf());
  EXPECT_FALSE(l->islock);
}

TEST_F(Lockers, LockedLockersCountHiddenButtonsAndTheContainerForwardsClicks) {
  auto* a = MakeSlot<ItemLocker>(0, [](ItemLocker& l) { l.onlyInShop = true; l.costUnlock = 5; });
  auto* b = MakeSlot<ItemLockerAd>(1, [](ItemLockerAd& l) { l.islock = false; });
  auto* c = MakeSlot<ItemLocker>(2, [](ItemLocker& l) { l.islock = false; });
  c->gameObject().SetActive(false);
  std::vector<eng::Ref<BaseItemLocker>> all{a, b, c};
  // The hidden slot c is listed although its islock is false; b, open and visible, is the one left
  // out. The order of the input is kept.
  EXPECT_EQ(LockedLockers(all), (std::vector<BaseItemLocker*>{a, c}));

  auto* box = world.CreateObject("Lockers")->AddComponent<LockersContainer>();
  box->_lockers = {a};
  box->_lockerAds = {b};
  // Gives the container a frame to start and hook up to the lockers it was handed above.
  world.Frame(0.02f);
  int clicks = 0;
  box->OnClicked.AddListener([&] { ++clicks; });
  // Ten times the price of 5, so the shop-only flag is what stops the sale and not a lack of
  // stars.
  StarStorage::Instance().AddStar(50);
  a->ItemButton()->Click();  // shop-only: asks for the shop, sells nothing
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(a->islock);
  EXPECT_EQ(StarStorage::Instance().GetStar(), 50);
}

TEST_F(Lockers, TheValidatorNamesBadDuplicateAndClashingIndices) {
  // Ten items make 0 to 9 the valid indices. The pack id "7" can clash with an item index, while
  // "witch" is not a number.
  WriteFile("unlocks.json", R"({"items": 10, "levelPackIds": ["7", "witch"]})");
  const std::string root = eng::content::Root();
  eng::content::SetRoot(dir.string());
  struct Case {
    int index;
    bool adverts;
    const char* problem;  // empty: fine
  } cases[] = {{3, false, ""}, {3, true, "is used by"}, {-1, false, "outside"}, {10, false, "outside"},
               {7, true, "level pack"}, {7, false, ""}};
  for (const Case& c : cases) {
    eng::World w;
    std::vector<eng::Object*> roots;
    // Index 3 is the lock already in the scene and the second is the one under test. In the case
    // {3, true} both passes match c.index, so two advert locks share index 3.
    for (int i : {3, c.index}) {
      eng::Object* o = w.CreateObject(i == c.index ? "Checked" : "First");
      BaseItemLocker* l = (c.adverts && i == c.index) ? static_cast<BaseItemLocker*>(o->AddComponent<ItemLockerAd>())
                                                      : o->AddComponent<ItemLocker>();
      l->indexItem = i;
      roots.push_back(o);
      // The first case also uses index 3 and would otherwise report a duplicate of itself.
      if (&c == &cases[0]) break;  // one lock alone
    }
    std::vector<std::string> errors;
    CheckItemLockers(roots, "scenes/Test.json", errors);
    if (!*c.problem) {
      EXPECT_TRUE(errors.empty()) << c.index << ": " << (errors.empty() ? "" : errors[0]);
    } else {
      ASSERT_EQ(errors.size(), 1u) << c.index;
      EXPECT_NE(errors[0].find(c.problem), std::string::npos) << errors[0];
      // rfind with position 0 matches at the very start only, so the message has to begin with the
      // scene's path.
      EXPECT_EQ(errors[0].rfind("scenes/Test.json: ", 0), 0u) << errors[0];
    }
  }
  eng::content::SetRoot(root);
}

}  // namespace
}  // namespace game::testing
