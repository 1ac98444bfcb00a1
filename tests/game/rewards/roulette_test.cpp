// The lucky button, its roulette strip, the spin, the settle and the claim.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/bus.hpp"
#include "engine/core/log.hpp"
#include "game/catalogue/events.hpp"
#include "engine/ui/widgets.hpp"
#include "game/rewards/roulette.hpp"
#include "game/services/ad.hpp"
#include "game/services/tickets.hpp"
#include "game/ui/time_controls.hpp"
#include "tests/game/rewards/rewards_world.hpp"

namespace game::testing {
namespace {

// Builds the whole feature by hand: locked slots, the strip with its spinner, the moving button
// and the logic that joins them. Tests set private-looking fields directly, so Build has to fill
// whatever the components read.
class Roulette : public RewardsWorld {
 protected:
  static constexpr float kSpace = 100;

  // The lucky button over `locked` locked slots (with pictures), the roulette
  // closed, its strip of seven slots `kSpace` apart.
  void Build(int locked) {
    eng::Object* canvas = MakeCanvas();
    container = world.CreateObject("Lockers")->AddComponent<RouletteItemLockersContainer>();
    for (int i = 0; i < locked; ++i)
      lockers.push_back(MakeLocked(i, Picture("item" + std::to_string(i))));
    for (auto* l : lockers) container->_lockers.emplace_back(l);

    auto* screenRect = MakeRect("Roulette", &canvas->transform());
    screen = screenRect->gameObject().AddComponent<RouletteScreen>();
    screenRect->gameObject().AddComponent<PauseWhileOpen>();
    strip = MakeRect("Strip", &screenRect->transform());
    for (int i = 0; i < 7; ++i) {
      // The slots lie from -300 to 300, which puts slot 3 at 0, the middle of the strip.
      auto* slotRect = MakeRect("Slot" + std::to_string(i), &strip->transform(), {-300 + i * kSpace, 0});
      auto* slot = slotRect->gameObject().AddComponent<RouletteItem>();
      slot->_avatarView = MakeRect("Avatar", &slotRect->transform())->gameObject().AddComponent<eng::Image>();
      slot->_selectedOutline = &MakeRect("Outline", &slotRect->transform())->gameObject();
      slot->_selectedOutline->SetActive(false);
      // The view and the spinner hold the same seven slots in the same order: one gives them
      // pictures, the other finds and outlines the middle one.
      screen->_rouletteView._pool.emplace_back(slot);
      screen->_spinner._insideSlots.emplace_back(slot);
    }
    // A recycled slot goes seven spacing units past the last one: one slot step here.
    screen->_rouletteView._space = kSpace / 7;
    screen->_rouletteView._positionXToUpdate = 0;
    screen->_spinner._allItems = strip;
    screen->_spinner._startPositionX = 0;
    // The end lies to the left of the start, so a spin makes the strip's x fall.
    screen->_spinner._endPositionX = -1000;
    screen->_startButtons = &MakeRect("Start", &screenRect->transform())->gameObject();
    screen->_completeButtons = &MakeRect("Complete", &screenRect->transform())->gameObject();
    screen->_block = &MakeRect("Block", &screenRect->transform())->gameObject();

    auto* buttonRect = MakeRect("Lucky", &canvas->transform(), {-200, 0});
    lucky = buttonRect->gameObject().AddComponent<eng::Button>();
    auto* view = buttonRect->gameObject().AddComponent<eng::CanvasGroup>();
    mover = buttonRect->gameObject().AddComponent<MoverLuckyButton>();
    mover->_speed = 100;
    for (eng::Vec2 p : {eng::Vec2{-200, 0}, eng::Vec2{200, 0}, eng::Vec2{0, 100}})
      mover->_path.emplace_back(&MakeRect("Waypoint", &canvas->transform(), p)->transform());

    enabler = world.CreateObject("LuckyLogic")->AddComponent<EnableRandomEventButton>();
    enabler->_rouletteScreen = screen;
    enabler->_luckyButton = lucky;
    enabler->_moverLuckyButton = mover;
    enabler->_luckyView = view;
    enabler->_lockersContainer = container;
    enabler->button = &buttonRect->gameObject();
    // The first frame comes after the wiring, so the components start with their references
    // filled.
    world.Frame(0.02f);
  }
  // The button needs a loaded rewarded advert as well as enough locked items, so tests wait for it
  // here.
  void Live() { RunUntil([&] { return enabler->Live(); }, 10); }
  eng::Vec3 ButtonAt() const { return lucky->transform().position(); }
  bool GameStopped() { return world.timeClaims().paused(); }
  std::vector<RouletteItem*> Outlined() {
    std::vector<RouletteItem*> out;
    for (auto& s : screen->_spinner._insideSlots)
      if (s->_selectedOutline->activeSelf()) out.push_back(s.get());
    return out;
  }

  RouletteItemLockersContainer* container = nullptr;
  std::vector<ItemLocker*> lockers;
  RouletteScreen* screen = nullptr;
  eng::RectTransform* strip = nullptr;
  eng::Button* lucky = nullptr;
  MoverLuckyButton* mover = nullptr;
  EnableRandomEventButton* enabler = nullptr;
};

class LuckyGate : public Roulette, public ::testing::WithParamInterface<int> {};

TEST_P(LuckyGate, TheButtonComesAliveAndMovesOnlyWithThreeLockedItems) {
  // 2 and 3 stand on either side of the limit.
  const int locked = GetParam();
  Build(locked);
  EXPECT_FALSE(enabler->Live());  // before the first rewarded advert has loaded
  Run(10);
  ASSERT_TRUE(Ad::RewardedReady());
  EXPECT_EQ(enabler->Live(), locked >= 3);
  eng::Vec3 before = ButtonAt();
  Run(1);
  // Adding the distances on both axes notices movement in whatever direction the path leads. With
  // two locked items the comparison turns round, and the button must not have moved that far.
  EXPECT_EQ(std::fabs(ButtonAt().x - before.x) + std::fabs(ButtonAt().y - before.y) > 50, locked >= 3);
}

INSTANTIATE_TEST_SUITE_P(LockedItems, LuckyGate, ::testing::Values(2, 3));

TEST_F(Roulette, ATapStopsTheGameAndShowsOnlyTheLockedItemsPictures) {
  Build(3);
  Live();
  // Unlocked after the button came alive, so the roulette has to look at the locks when it opens
  // and not rely on an earlier list.
  lockers[1]->Unlock();
  lucky->Press();
  ASSERT_TRUE(screen->Opened());
  EXPECT_TRUE(GameStopped());
  for (auto& slot : screen->_rouletteView._pool) {
    std::string name = slot->Avatar()->name;
    EXPECT_TRUE(name == "item0" || name == "item2") << name;
  }
  screen->CloseClicked();
  EXPECT_FALSE(screen->Opened());
  EXPECT_FALSE(GameStopped());
  Run(1.1);
  EXPECT_TRUE(enabler->Live());  // back after the wait before repeating
}

// The first purchase leaves the locks as they are and the button stays. Two unlocks then bring
// four down to two, below the three needed, and the second purchase hides the button.
TEST_F(Roulette, APurchaseThatLeavesTooFewLockedItemsHidesTheButtonForGood) {
  Build(4);
  Live();
  world.bus().Publish(ProductPurchased{"tickets_10"});
  Run(0.1);
  EXPECT_TRUE(enabler->button->activeSelf());  // still four locked
  lockers[0]->Unlock();
  lockers[1]->Unlock();
  world.bus().Publish(ProductPurchased{"pro_character"});
  Run(0.1);
  EXPECT_FALSE(enabler->button->activeSelf());
}

// The button was shown while three items were locked, so the tap itself must check again. An empty
// roulette must not open, and above all must not leave the game stopped.
TEST_F(Roulette, ATapWhenNothingIsLockedAnyMoreLeavesTheRouletteClosed) {
  Build(3);
  Live();
  for (auto* l : lockers) l->Unlock();
  lucky->Press();
  EXPECT_FALSE(screen->Opened());
  EXPECT_FALSE(GameStopped());
  EXPECT_FALSE(enabler->Live());
}

TEST_F(Roulette, AnItemWithoutAPictureIsLoggedAndLeftOut) {
  Build(3);
  auto* bare = MakeLocked(7, nullptr);
  container->_lockers.emplace_back(bare);
  Live();
  lucky->Press();
  ASSERT_TRUE(screen->Opened());
  // Four slots are locked but three have a picture. An avatar is also what leads back to its
  // locker on a claim, so a slot without one could not be matched to a prize.
  EXPECT_EQ(screen->_rouletteView._avatars.size(), 3u);
  for (auto& slot : screen->_rouletteView._pool) EXPECT_NE(slot->Avatar(), nullptr);
  EXPECT_TRUE(eng::Log::Contains("has no picture; the roulette leaves it out"));
}

// Paid with tickets the whole round runs with the game stopped: the strip
// must still move, settle and hand over the prize on real time.
TEST_F(Roulette, ATicketSpinSettlesOnTheMiddleSlotAndTheClaimGivesAMinuteTryOut) {
  Build(4);
  Live();
  // Two tickets cover the round exactly: one for the spin and one for the claim.
  Tickets::SetValue(2);
  lucky->Press();
  ASSERT_TRUE(GameStopped());
  screen->OnSpinClicked();
  EXPECT_EQ(Tickets::Value(), 1);
  Run(0.1);
  EXPECT_TRUE(screen->_spinner.IsSpinning);
  EXPECT_TRUE(screen->_block->activeSelf());
  // The position is noted once the spin is under way, so the distance measured next belongs to the
  // spin alone.
  float stripAt = strip->anchoredPosition.x;
  Run(1);
  EXPECT_LT(strip->anchoredPosition.x, stripAt - 100);  // moving on real time while the game stands still
  // RunUntil may take 8 seconds but the spin has to settle within 6, so a slow one fails on its
  // time and not as a missing button.
  double took = RunUntil([&] { return screen->_completeButtons->activeSelf(); }, 8);
  EXPECT_LE(took, 6.0);
  EXPECT_FALSE(screen->_block->activeSelf());
  auto outlined = Outlined();
  ASSERT_EQ(outlined.size(), 1u);
  // The middle is half the canvas (640 units wide here, on a 1280-pixel screen).
  EXPECT_NEAR(outlined[0]->Position().x, 320, 1);
  EXPECT_FLOAT_EQ(outlined[0]->transform().localScale().x, 1.1f);
  // The outlined slot and the one nearest the middle must be the same, or the player would be
  // given a different prize from the one shown.
  EXPECT_EQ(screen->_spinner.NowMiddle(), outlined[0]);

  // The picture is the link from the strip back to the locker, so the prize is found from what the
  // player sees.
  BaseItemLocker* prize = container->GetLockerWithAvatar(outlined[0]->Avatar());
  ASSERT_NE(prize, nullptr);
  screen->OnClaimRewardClicked();
  Run(0.1);
  EXPECT_EQ(Tickets::Value(), 0);
  EXPECT_FALSE(screen->Opened());
  EXPECT_FALSE(GameStopped());
  EXPECT_FALSE(prize->islock);
  EXPECT_TRUE(Outlined().empty());
  // With the 0.1 seconds before, this makes 59.6 since the claim and the item is still free. The
  // next 1.5 bring it to 61.1, past the minute, and it is locked again.
  Run(59.5);
  EXPECT_FALSE(prize->islock);
  Run(1.5);
  EXPECT_TRUE(prize->islock);
}

TEST_F(Roulette, TheMiddleSlotIsNearestHalfTheCanvasAndATieGoesToTheFirstListed) {
  Build(3);
  screen->Open();
  world.Frame(0.02f);
  auto& slots = screen->_spinner._insideSlots;
  // Strip at canvas x 320: slot i sits at 20 + 100 i. Shifting the strip by
  // 50 puts slots 2 and 3 equally far from the middle.
  EXPECT_EQ(screen->_spinner.NowMiddle(), slots[3].get());
  // Slot 3 is now at 270 and slot 4 at 370, both 50 from the middle at 320, and the earlier one
  // wins.
  strip->SetAnchoredPositionX(-50);
  EXPECT_EQ(screen->_spinner.NowMiddle(), slots[3].get());
  strip->SetAnchoredPositionX(50);
  EXPECT_EQ(screen->_spinner.NowMiddle(), slots[2].get());
  // Slot 5 comes to 520 - 249 = 271, which is 49 away, and slot 6 to 371, which is 51 away. One
  // unit off the tie is enough to decide.
  strip->SetAnchoredPositionX(-249);
  EXPECT_EQ(screen->_spinner.NowMiddle(), slots[5].get());
}

// Index 5 lies outside both paths. With one waypoint the button must go to it, and with none the
// call must simply leave the index at 0.
TEST_F(Roulette, APathOfFewerThanTwoWaypointsWraps) {
  Build(3);
  // The single waypoint is tried first because resize can cut the path down but could not bring
  // the waypoint back.
  for (size_t keep : {size_t{1}, size_t{0}}) {
    mover->_path.resize(keep);
    mover->MoveTo(5);
    Run(1);
    EXPECT_EQ(mover->_lastIndex, 0);
    if (keep == 1) EXPECT_NEAR(ButtonAt().x, mover->_path[0]->position().x, 0.5f);
  }
}

}  // namespace
}  // namespace game::testing
