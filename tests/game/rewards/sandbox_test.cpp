// The rewards as the sandbox scene has them, and the daily rewards over
// launches of the runner on a set clock.
#include <gtest/gtest.h>

#include <fstream>

#include "app/runner/cli.hpp"
#include "app/runner/headless.hpp"
#include "engine/physics/collider2d.hpp"
#include "engine/physics/rigidbody2d.hpp"
#include "game/rewards/daily.hpp"
#include "game/rewards/random_item.hpp"
#include "game/rewards/roulette.hpp"
#include "game/sandbox/follow_to_mouse.hpp"
#include "game/sandbox/tool_modes.hpp"
#include "tests/game/menus/shop_fixture.hpp"

namespace game::testing {
namespace {

// Plays the reward features in the loaded sandbox scene: the roulette, the timed preview item and
// the daily reward. Most tests drive the fixture's own world by clicks and simulated seconds, then
// read the outcome from component fields. The scripted spin and the daily launches run a second
// world through the headless runner, with a set clock and an input script, and then make the
// fixture's world current again. Config files are written before StartGame, so the values are in
// place when the game comes up.
class SandboxRewards : public ShopWorld {
 protected:
  RouletteScreen* Roulette() { return world.FindFirst<RouletteScreen>(true); }
  std::vector<RouletteItem*> Outlined() {
    std::vector<RouletteItem*> out;
    for (auto& s : Roulette()->_spinner._insideSlots)
      if (s->_selectedOutline->activeSelf()) out.push_back(s.get());
    return out;
  }
};

TEST_F(SandboxRewards, ATicketSpinSettlesWithinSixSecondsAndItsPrizeIsLentForAMinute) {
  StartGame();
  auto* lucky = world.FindFirst<EnableRandomEventButton>(true);
  ASSERT_NE(lucky, nullptr);
  // Running out of the 15 seconds is no failure by itself; the ASSERT after it catches that.
  RunUntil([&] { return lucky->Live(); }, 15);
  ASSERT_TRUE(lucky->Live());
  eng::Vec3 at = world.FindByPath("Canvas/LuckyButton")->transform().position();
  Run(1);
  EXPECT_NE(world.FindByPath("Canvas/LuckyButton")->transform().position().x, at.x);

  Tickets::SetValue(2);
  Click("Canvas/LuckyButton");
  ASSERT_TRUE(Roulette()->Opened());
  EXPECT_TRUE(world.timeClaims().HeldBy("roulette"));
  Click("RouletteScreen/Panel/StartButtons/Spin");
  // The 8 second limit is looser than the 6 asserted next, so a spin of 7 seconds is reported with
  // its real length.
  double took = RunUntil([&] { return Roulette()->_completeButtons->activeSelf(); }, 8);
  EXPECT_LE(took, 6.0);
  auto outlined = Outlined();
  ASSERT_EQ(outlined.size(), 1u);
  EXPECT_EQ(Roulette()->_spinner.NowMiddle(), outlined[0]);
  auto* prize = lucky->_lockersContainer->GetLockerWithAvatar(outlined[0]->Avatar());
  ASSERT_NE(prize, nullptr);
  // The prize has to start locked, or finding it unlocked after the claim would prove nothing.
  ASSERT_TRUE(prize->islock);

  Click("RouletteScreen/Panel/CompleteButtons/Claim");
  EXPECT_FALSE(Roulette()->Opened());
  EXPECT_FALSE(world.timeClaims().paused());
  EXPECT_FALSE(prize->islock);
  // The loan is checked on both sides of its minute: still open at 59.5 s, locked again at 61 s.
  Run(59.5);
  EXPECT_FALSE(prize->islock);
  Run(1.5);
  EXPECT_TRUE(prize->islock);
}

TEST_F(SandboxRewards, TheShopButtonOfTheRouletteOpensTheShopAndResumesTheGame) {
  StartGame();
  auto* lucky = world.FindFirst<EnableRandomEventButton>(true);
  RunUntil([&] { return lucky->Live(); }, 15);
  Click("Canvas/LuckyButton");
  ASSERT_TRUE(Roulette()->Opened());
  Click("RouletteScreen/Panel/Shop");
  EXPECT_FALSE(Roulette()->Opened());
  EXPECT_TRUE(shop->Opened());
}

TEST_F(SandboxRewards, TheToolsLeaveThePreviewAloneAndTheEraserTakesIt) {
  WriteFile("remote_config.json", R"({"rewardItemTime": 30})");
  StartGame();
  auto* spawner = world.FindFirst<RandomItemSpawner>(true);
  ASSERT_NE(spawner, nullptr);
  RunUntil([&] { return spawner->_last; }, 40);
  ASSERT_TRUE(spawner->_last);
  EXPECT_EQ(spawner->_delaySeconds, 30);
  auto* checker = spawner->_exceptionChecker.get();
  auto* collider = spawner->_last->GetComponentInChildren<eng::Collider2D>(true);
  ASSERT_NE(collider, nullptr);
  EXPECT_TRUE(checker->Check(collider));
  // Every tool that reaches into the world asks the same list.
  for (auto* tool : world.FindAll<PointerTool>(true)) EXPECT_EQ(tool->_exceptionChecker.get(), checker);
  for (auto* hand : world.FindAll<FollowToMouse>(true)) EXPECT_EQ(hand->_exceptionChecker.get(), checker);

  // The reference turns false once its object is destroyed, which tells a replaced preview from
  // one that merely stayed.
  eng::Ref<eng::Object> first = spawner->_last;
  Run(30.5);
  EXPECT_FALSE(first);  // replaced
  ASSERT_TRUE(spawner->_last);
  auto* eraser = world.FindFirst<Erase>(true);
  ASSERT_NE(eraser, nullptr);
  // Ends as the centre of a collider that has a body, a point where the tools would find something
  // to act on.
  eng::Vec2 c{0, 0};
  for (auto* col : spawner->_last->GetComponentsInChildren<eng::Collider2D>())
    if (col->attachedRigidbody()) c = col->bounds().center();
  auto* freeze = world.FindFirst<Freeze>(true);
  ASSERT_NE(freeze, nullptr);
  auto* body = spawner->_last->GetComponentInChildren<eng::Rigidbody2D>(true);
  ASSERT_NE(body, nullptr);
  int before = body->constraints();
  // Both tools are given the same point, so the freeze leaving the body alone is not just a miss:
  // the eraser does take it from there.
  freeze->FindRig(c);
  Run(0.1);
  EXPECT_EQ(body->constraints(), before);  // not frozen
  eraser->FindRig(c);
  Run(0.1);
  EXPECT_FALSE(spawner->_last);
}

// Zero would place a preview, paying its spawn stars, on every frame.
TEST_F(SandboxRewards, AZeroIntervalKeepsAMinuteAndLeavesTheStarsAlone) {
  WriteFile("remote_config.json", R"({"rewardItemTime": 0})");
  StartGame();
  auto* spawner = world.FindFirst<RandomItemSpawner>(true);
  ASSERT_NE(spawner, nullptr);
  // Read after StartGame, so stars handed out at the start are already in the baseline.
  int stars = StarStorage::Instance().GetStar();
  // 50 s is short of the minute, so no preview may exist yet; the further 15 s below carry the run
  // past 60.
  Run(50);
  EXPECT_EQ(spawner->_delaySeconds, 60);
  EXPECT_FALSE(spawner->_last);
  EXPECT_EQ(StarStorage::Instance().GetStar(), stars);
  RunUntil([&] { return spawner->_last; }, 15);
  EXPECT_TRUE(spawner->_last);
}

TEST_F(SandboxRewards, AScriptedSpinPaidWithAnAdvertSettlesOnTheRunner) {
  eng::AppOptions o;
  o.headless = true;
  o.scene = "Game";
  o.frames = 875;  // 17.5 s: the advert closes at 11 s, the strip settles six seconds later
  o.dataDir = dir.string();
  // The parser is used only to turn the clock text into clockStartMs; the other options are set by
  // hand.
  auto cli = eng::ParseCommandLine({"--clock", "2027-01-04T12:00:00"});
  ASSERT_TRUE(cli.ok) << cli.error;
  o.clockStartMs = cli.options.clockStartMs;
  o.inputScript = std::string(RAGBOX_SOURCE_DIR) + "/tests/game/rewards/scripts/roulette_spin.json";
  Ad::ResetForTests();
  eng::World run;
  ASSERT_EQ(eng::RunHeadless(run, o), 0);
  auto* roulette = run.FindFirst<RouletteScreen>(true);
  ASSERT_NE(roulette, nullptr);
  EXPECT_TRUE(roulette->Opened());
  EXPECT_TRUE(roulette->_completeButtons->activeSelf());
  int outlined = 0;
  for (auto& s : roulette->_spinner._insideSlots) outlined += s->_selectedOutline->activeSelf();
  EXPECT_EQ(outlined, 1);
  // Done while the runner's world still exists, so the fixture's world is the current one when
  // that is destroyed.
  world.MakeCurrent();
}

// Each launch starts the runner afresh on its own clock, opens the menu and takes the day's reward.
class DailyLaunches : public ShopWorld {
 protected:
  // Launches share the data directory, which carries progress from one to the next. The static
  // stores are reset before the run so that it reads from disk, and again after it so that the
  // test reads what the run saved. A failed ASSERT in here leaves only Launch, not the calling
  // test.
  void Launch(const std::string& clock) {
    eng::AppOptions o;
    o.headless = true;
    o.scene = "Game";
    o.frames = 150;
    o.dataDir = dir.string();
    auto cli = eng::ParseCommandLine({"--clock", clock});
    ASSERT_TRUE(cli.ok) << cli.error;
    o.clockStartMs = cli.options.clockStartMs;
    o.inputScript = std::string(RAGBOX_SOURCE_DIR) + "/tests/game/rewards/scripts/daily_take.json";
    eng::PlayerPrefs::ResetForTests();
    SaveAndLoad::ResetForTests(dir.string());
    Ad::ResetForTests();
    eng::World run;
    ASSERT_EQ(eng::RunHeadless(run, o), 0);
    SaveAndLoad::ResetForTests(dir.string());
    eng::PlayerPrefs::ResetForTests();
    world.MakeCurrent();
  }
  int RewardDay() { return SaveAndLoad::TryGet<int>("rewardDay", 0); }
};

TEST_F(DailyLaunches, TheClockWalksTheStripAndAnOwnedItemPaysATicket) {
  // The day is the saved rewardDay expected after that launch. From the 2nd to the 4th a date is
  // left out, and the day stays at 2 instead of moving on to 3.
  struct Step {
    const char* clock;
    int day;
  } steps[] = {{"2027-02-01T10:00:00", 1}, {"2027-02-02T10:00:00", 2}, {"2027-02-04T10:00:00", 2},
               {"2027-02-05T10:00:00", 3}, {"2027-02-06T10:00:00", 4}, {"2027-02-07T10:00:00", 5}};
  for (auto s : steps) {
    SCOPED_TRACE(s.clock);
    Launch(s.clock);
    EXPECT_EQ(RewardDay(), s.day);
    // Reward days count from 1 and items from 0, so day 3 unlocks item 2.
    EXPECT_TRUE(DailyBonusItems::IsUnlocked(s.day - 1));
  }
  EXPECT_EQ(Tickets::Value(), 1);  // day 2 came twice: the second time its item was owned
  // After day 5 the strip starts over at day 1, whose item was taken on the first launch, so this
  // adds the second ticket.
  Launch("2027-02-08T10:00:00");
  EXPECT_EQ(RewardDay(), 1);
  EXPECT_EQ(Tickets::Value(), 2);
}

}  // namespace
}  // namespace game::testing
