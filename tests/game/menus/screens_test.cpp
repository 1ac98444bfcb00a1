// The router's small parts, the shop's cards and the tickets balance, each
// on its own in a headless world.
#include <gtest/gtest.h>

#include <climits>
#include <fstream>

#include "engine/core/log.hpp"
#include "engine/services/tween.hpp"
#include "engine/ui/rect_transform.hpp"
#include "game/services/ad.hpp"
#include "game/ui/time_controls.hpp"
#include "tests/game/menus/shop_fixture.hpp"

namespace game::testing {
namespace {

using Parts = ShopWorld;

// Covers both guards on the balance, the lower one against amounts below 1 and the upper one
// against integer overflow. Refusals have to be silent to listeners but visible in the log.
TEST_F(Parts, TicketsRefuseAmountsOfZeroOrLessAndStopAtTheLargestInt) {
  Tickets::SetValue(5);
  int raised = 0;
  // Added after the first SetValue, so the counter sees only what the refused calls below would
  // raise.
  Tickets::OnValueChanged.AddListener([&](int) { ++raised; });
  for (int amount : {0, -1, -100}) {
    EXPECT_FALSE(Tickets::TryTake(amount)) << amount;
    // A negative Add that got through would work as a take without the balance check, so it is
    // refused like a negative TryTake.
    Tickets::Add(amount);
    EXPECT_EQ(Tickets::Value(), 5) << amount;
  }
  EXPECT_EQ(raised, 0);
  EXPECT_TRUE(eng::Log::Contains("Tickets.Add: argument out of range: tickets (0)"));
  EXPECT_TRUE(eng::Log::Contains("Tickets.TryTake: argument out of range: tickets (-1)"));
  // A take larger than the balance fails whole: 6 out of 5 removes nothing, which is why the take
  // of 5 right after it still succeeds and leaves 0.
  EXPECT_FALSE(Tickets::TryTake(6));
  EXPECT_TRUE(Tickets::TryTake(5));
  EXPECT_EQ(Tickets::Value(), 0);

  // INT_MAX - 5 plus 10 does not fit in an int, and signed overflow is undefined, so Add has to
  // stop at the limit: 5 of the 10 tickets fit and the rest are dropped.
  Tickets::SetValue(INT_MAX - 5);
  Tickets::Add(10);
  EXPECT_EQ(Tickets::Value(), INT_MAX);
}

TEST_F(Parts, EveryTicketChangeIsOnDiskAtOnce) {
  Tickets::Add(7);
  // Dropping the preferences held in memory makes the next read come from disk. Add and TryTake
  // each have to write by themselves: 7 is read back after the first reset, and 7 - 2 = 5 after
  // the second.
  eng::PlayerPrefs::ResetForTests();  // as if the game had been killed: nothing saved at exit
  EXPECT_EQ(Tickets::Value(), 7);
  ASSERT_TRUE(Tickets::TryTake(2));
  eng::PlayerPrefs::ResetForTests();
  EXPECT_EQ(Tickets::Value(), 5);
}

TEST_F(Parts, TheTicketsLabelShakesOnlyWhenTheBalanceDrops) {
  Tickets::SetValue(3);
  auto* o = world.CreateObject("Label");
  auto* text = o->AddComponent<eng::Text>();
  auto* view = o->AddComponent<TicketsView>();
  view->_text = text;
  // Switching the view off and on with _text already assigned makes it show the balance through
  // its normal opening path.
  view->SetEnabled(false);
  view->SetEnabled(true);  // shows the balance as it does when it opens
  EXPECT_EQ(text->text, "3");
  // Kill returns how many tweens it stopped on the transform, so 0 proves that no shake was
  // started and 1 that exactly one was. It also clears the transform for the next check.
  EXPECT_EQ(eng::Tween::Kill(&o->transform()), 0);  // showing the first balance is a rise
  Tickets::Add(50);
  EXPECT_EQ(text->text, "53");
  EXPECT_EQ(eng::Tween::Kill(&o->transform()), 0);
  // The one drop in this test, 53 to 52. The rise from 3 to 53 above changed the text without a
  // shake.
  ASSERT_TRUE(Tickets::TryTake(1));
  EXPECT_EQ(text->text, "52");
  EXPECT_EQ(eng::Tween::Kill(&o->transform()), 1);
}

TEST_F(Parts, ATabOutsideThePanelIsRefusedAndChangesNothing) {
  auto* root = world.CreateObject("Tabs");
  auto* panel = root->AddComponent<TabsPanel>();
  for (int i = 0; i < 3; ++i) {
    auto* page = world.CreateObject("Page" + std::to_string(i));
    auto* view = world.CreateObject("View" + std::to_string(i))->AddComponent<eng::Image>();
    auto* button = view->gameObject().AddComponent<eng::Button>();
    // The fields go by position: the button, the image it tints, the colour while the tab is open,
    // the colour while it is closed, and the page object shown for it.
    panel->_tabs.push_back({button, view, {1, 1, 1, 1}, {0.5f, 0.5f, 0.5f, 1}, page});
  }
  // Set before the first frame because the panel opens its starting tab by itself; index 1 of
  // three gives false, true, false.
  panel->_indexFirstActive = 1;
  world.Frame(0.02f);
  auto shown = [&] {
    std::vector<bool> v;
    for (auto& t : panel->_tabs) v.push_back(t._open->activeSelf());
    return v;
  };
  EXPECT_EQ(shown(), (std::vector<bool>{false, true, false}));
  EXPECT_EQ(panel->_tabs[1]._view->color, (eng::Color{1, 1, 1, 1}));
  EXPECT_EQ(panel->_tabs[0]._view->color, (eng::Color{0.5f, 0.5f, 0.5f, 1}));
  // The nearest indexes on either side of the valid range 0 to 2. The open page has to survive
  // both, so the range check comes before anything is closed.
  for (int bad : {-1, 3}) {
    panel->Open(bad);
    EXPECT_EQ(shown(), (std::vector<bool>{false, true, false})) << bad;
  }
  EXPECT_TRUE(eng::Log::Contains("TabsPanel.Open: argument out of range: index (3)"));
  // The test adds no listener to the button, so this press works only because the panel connected
  // its tabs' buttons itself.
  panel->_tabs[2]._button->Press();
  EXPECT_EQ(shown(), (std::vector<bool>{false, false, true}));
  EXPECT_EQ(panel->opened(), 2);
}

// Wires a card creator by hand to an empty content transform and the two shop templates, so cards
// can be tested without loading the scene or opening a shop screen.
class Cards : public ShopWorld {
 protected:
  void SetUp() override {
    ShopWorld::SetUp();
    content = &world.CreateObject("Content")->transform();
    creator._elementsCreator._content = content;
    creator._elementsCreator._columnPrefab = eng::Template::Find("ShopColumn");
    creator._elementsCreator._elementPrefab = eng::Template::Find("ShopCard");
  }
  // Only the title and the lock vary between tests. Each call returns a new object, which matters
  // where products are compared by pointer.
  static std::shared_ptr<IProduct> Character(const std::string& title, bool locked = true) {
    return std::make_shared<CharacterProduct>(title, 100, nullptr, locked, true);
  }
  eng::Transform* content = nullptr;
  ShopElementsCreator<HorizontalCreator> creator;
};

TEST_F(Cards, SevenGoodsFillFourColumnsOfTwoLeftToRight) {
  for (int i = 0; i < 7; ++i) creator.CreateProduct(Character("c" + std::to_string(i)));
  // A column takes two cards before the next one is made, so 7 cards need 4 columns and the last
  // holds 7 - 3 * 2 = 1.
  ASSERT_EQ(content->childCount(), 4u);
  std::vector<size_t> perColumn;
  for (auto* c : content->children()) perColumn.push_back(c->childCount());
  EXPECT_EQ(perColumn, (std::vector<size_t>{2, 2, 2, 1}));
}

TEST_F(Cards, TitlesPricesAndTheBoughtPanel) {
  IAPManagerBrindle::InitializePurchasing();
  // Prices read "0 $" until the store is ready, so cards made without this wait would fail the
  // first three cases.
  RunUntil([] { return IAPManagerBrindle::IsInitialized(); }, 2);
  struct Case {
    std::string title;
    std::string shown, price;
  };
  // "vormund" shows that a displayed title can differ from the product's own by more than its
  // first letter. "nobody" still gets a card, but with the fallback price, although the store is
  // ready.
  for (const Case& c : {Case{"pro", "Pro", "$1.99USD"}, Case{"vormund", "Vormoon", "$1.99USD"},
                        Case{"gallowby", "Gallowby", "$1.99USD"}, Case{"nobody", "Nobody", "0 $"}}) {
    ShopElement* card = creator.CreateProduct(Character(c.title));
    ASSERT_NE(card, nullptr) << c.title;
    EXPECT_EQ(card->title(), c.shown);
    EXPECT_EQ(card->price(), c.price) << c.title;
  }
  // One character reads another's price but buys itself.
  auto gallowby = Character("gallowby");
  EXPECT_EQ(gallowby->PriceShopId(), "god_character");
  EXPECT_EQ(gallowby->ShopId(), "gallowby_character");

  ShopElement* first = creator.CardFor("pro");
  EXPECT_FALSE(first->unlockedShown());
  // The product passed here is a new object, not the one the card was made from, so the card is
  // found by what the product says of itself and not by its pointer.
  creator.UpdateBuy(Character("pro", false));
  EXPECT_TRUE(first->unlockedShown());
}

TEST(FirstLetterUp, RaisesTheFirstLetterOfEnglishAndRussianTitles) {
  // Cyrillic letters take two bytes in UTF-8, so raising a single byte is not enough. The distance
  // to the capital varies too: "б" goes from U+0431 to U+0411, while "ё" goes from U+0451 to
  // U+0401. Capitals and digits come back unchanged.
  const std::pair<std::string, std::string> cases[] = {
      {"pro", "Pro"}, {"Pro", "Pro"}, {"", ""}, {"10", "10"}, {"без рекламы", "Без рекламы"}, {"ёж", "Ёж"}, {"Яд", "Яд"}};
  for (auto& [in, out] : cases) EXPECT_EQ(FirstLetterUp(in), out) << in;
}

TEST_F(Cards, ASecondGoodWithTheSameTitleKeepsTheFirstCardAndAnEmptyTitleIsShownAndLogged) {
  int clicks = 0;
  std::shared_ptr<IProduct> clicked;
  creator.OnProductBuyClicked.AddListener([&](const std::shared_ptr<IProduct>& p) {
    ++clicks;
    clicked = p;
  });
  auto a = Character("pro"), b = Character("pro");
  ShopElement* card = creator.CreateProduct(a);
  // The duplicate gets the existing card back and not null, so callers can go on using the result.
  EXPECT_EQ(creator.CreateProduct(b), card);
  EXPECT_EQ(creator.count(), 1u);
  EXPECT_TRUE(eng::Log::Contains("Shop: two goods titled \"pro\"; the first card stays"));
  card->_buy->Press();
  EXPECT_EQ(clicks, 1);
  // Compared by pointer: the card still sells the product it was first made for, not the later one
  // with the same title.
  EXPECT_EQ(clicked, a);

  ShopElement* empty = creator.CreateProduct(Character(""));
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(empty->title(), "");
  EXPECT_TRUE(eng::Log::Contains("ShopElement: a card without a title (shown empty)"));
}

TEST_F(Parts, TheEventsMenuButtonLogsReportsAndOpensItsLinkWhenTheSceneHasOne) {
  auto* routerObject = world.CreateObject("Router");
  auto* router = routerObject->AddComponent<UiMenuRouter>();
  auto* panel = world.CreateObject("ItemBar")->AddComponent<ShopPanel>();
  world.Frame(0.02f);
  panel->OpenEventsMenu();  // no link yet: only the log and the event
  EXPECT_TRUE(eng::Log::Contains("Open Events Menu"));
  // No frame runs between the call and this read, so the event has to be in the file by the time
  // OpenEventsMenu returns.
  EXPECT_NE(ReadFile("analytics.jsonl").find("{\"event\":\"Open Events Menu\""), std::string::npos);

  auto* menuObject = world.CreateObject("EventsMenu");
  auto* menu = menuObject->AddComponent<BaseScreen>();
  // Closed first, so that Opened() below can only be the work of OpenEventsMenu.
  menu->Close();
  // Added after the router's first frame and still found, so links are looked up by name when the
  // button is used and not gathered once at the start.
  router->links.push_back({"EventsMenu", menu});
  panel->OpenEventsMenu();
  EXPECT_TRUE(menu->Opened());
  EXPECT_TRUE(panel->open);
  panel->Close();
  EXPECT_FALSE(panel->open);
}

TEST_F(Parts, KeyPTogglesThePlayersOwnPauseAndKeyIHidesTheInterface) {
  auto* controls = world.CreateObject("Controls")->AddComponent<TimeControls>();
  auto* ui = world.CreateObject("Canvas");
  // The component sits on its own object and not on the canvas it hides; that way it stays active
  // and can hear the key that brings the canvas back.
  auto* hide = world.CreateObject("Hide")->AddComponent<HideUI>();
  hide->ui = ui;
  auto* input = eng::InputSystem::Of(world);
  ASSERT_NE(input, nullptr);
  // A frame after each edge lets the components see the press and the release separately. Without
  // the second one, the next press of the same key could pass for a key still held.
  auto press = [&](eng::KeyCode k) {
    input->KeyDown(k);
    world.Frame(0.02f);
    input->KeyUp(k);
    world.Frame(0.02f);
  };
  press(eng::KeyCode::P);
  // The pause is a claim on time under the name "player", so it can stand beside other owners'
  // claims. The second press gives it up, and as nobody else holds one, time runs again.
  EXPECT_EQ(world.timeClaims().Owners(), std::vector<std::string>{"player"});
  EXPECT_TRUE(controls->playerPaused());
  press(eng::KeyCode::P);
  EXPECT_FALSE(world.timeClaims().paused());
  press(eng::KeyCode::I);
  EXPECT_FALSE(ui->activeSelf());
  press(eng::KeyCode::I);
  EXPECT_TRUE(ui->activeSelf());
}

// Builds a carousel whose pages are the children of one content object. The stops are spread
// evenly over the scrollbar's range of 0 to 1, so three pages rest at 0, 0.5 and 1.
class Carousel : public ShopWorld {
 protected:
  void Make(int pages) {
    auto* bar = world.CreateObject("Bar")->AddComponent<eng::Scrollbar>();
    auto* content = world.CreateObject("Content");
    for (int i = 0; i < pages; ++i) world.CreateObject("Page" + std::to_string(i), &content->transform());
    menu = world.CreateObject("Swipe")->AddComponent<SwipeMenu>();
    menu->scrollbar = bar;
    menu->content = &content->transform();
    // Runs the menu once with its pages in place. This frame already eases the page scales, which
    // the expected numbers in the first test take into account.
    world.Frame(0.02f);
  }
  SwipeMenu* menu = nullptr;
};

TEST_F(Carousel, ReleasedBetweenPagesItEasesTowardTheNearestByATenthPerFrame) {
  Make(3);
  // The menu keeps its own position beside the bar's value, so both are set to the same place, as
  // a finished drag would leave them.
  menu->scroll_pos = 0.3f;
  menu->scrollbar->SetValueWithoutNotify(0.3f);
  world.Frame(0.02f);
  // 0.3 is 0.2 away from the stop at 0.5 and 0.3 away from the one at 0, so page 1 is the target.
  // One frame covers a tenth of the distance: 0.3 + 0.02 = 0.32.
  EXPECT_NEAR(menu->scrollbar->value, 0.3f + 0.2f * 0.1f, 1e-5);
  EXPECT_EQ(menu->currentPosIndex, 1);
  // In the frame run by Make, page 0 was nearest and page 1 shrank from 1 to 0.98. Now page 1
  // regains a tenth of the missing 0.02, giving 0.982, while page 0 takes its own first step down
  // to 0.98.
  EXPECT_NEAR(menu->content->GetChild(1)->localScale().x, 0.98f + 0.02f * 0.1f, 1e-5);
  EXPECT_NEAR(menu->content->GetChild(0)->localScale().x, 1.0f - 0.02f, 1e-5);
}

TEST_F(Carousel, SwipesStopAtTheEndsAndASecondSwipeWhileOneRunsIsIgnored) {
  Make(3);
  menu->SwipeLeft();  // on the first page
  EXPECT_FALSE(menu->isSwiping);
  menu->SwipeRight();
  EXPECT_TRUE(menu->isSwiping);
  menu->SwipeRight();
  // The index moves as soon as a swipe starts, so an accepted second swipe would show here as 2.
  EXPECT_EQ(menu->currentPosIndex, 1);
  // Long enough for the swipe to finish; only then is the next one accepted.
  Run(0.4);
  EXPECT_FALSE(menu->isSwiping);
  EXPECT_FLOAT_EQ(menu->scroll_pos, 0.5f);
  menu->SwipeRight();
  Run(0.4);
  EXPECT_EQ(menu->currentPosIndex, 2);
  menu->SwipeRight();  // on the last page
  EXPECT_FALSE(menu->isSwiping);
}

TEST_F(Carousel, OnePageNeitherSnapsNorScales) {
  Make(1);
  // The spacing of the stops is one over the page count less one, which is a division by zero for
  // a single page. The bar therefore stays where it was put and the page keeps its full scale.
  menu->scrollbar->SetValueWithoutNotify(0.7f);
  Run(0.2);
  EXPECT_FLOAT_EQ(menu->scrollbar->value, 0.7f);
  EXPECT_FLOAT_EQ(menu->content->GetChild(0)->localScale().x, 1.0f);
}

}  // namespace
}  // namespace game::testing
