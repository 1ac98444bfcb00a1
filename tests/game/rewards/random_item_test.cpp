// The random item unlock: its cycle, the stiff preview and its freeing.
#include <gtest/gtest.h>

#include "engine/physics/collider2d.hpp"
#include "engine/physics/joints2d.hpp"
#include "game/characters/character_controller.hpp"
#include "game/economy/star_storage.hpp"
#include "game/rewards/random_item.hpp"
#include "game/sandbox/spawn_object.hpp"
#include "game/services/ad.hpp"
#include "game/services/tickets.hpp"
#include "tests/game/rewards/rewards_world.hpp"

namespace game::testing {
namespace {

// A spawner with one locked slot to choose from, so the item that Spawn places is known in
// advance.
class RandomItem : public RewardsWorld {
 protected:
  void Build(const std::string& prefab = "Crate") {
    characters = world.CreateObject("Characters")->AddComponent<CharacterLockersContainer>();
    characters->_lockers.emplace_back(MakeLocked(0, Picture("a"), prefab));
    auto* so = world.CreateObject("Spawner")->AddComponent<SpawnObject>();
    spawner = world.CreateObject("RandomItems")->AddComponent<RandomItemSpawner>();
    spawner->_characters = characters;
    spawner->_spawner = so;
    spawner->_exceptionChecker = world.CreateObject("Exceptions")->AddComponent<ExceptionChecker>();
    spawner->_unlockPanel = world.CreateObject("UnlockPanel");
    // One frame lets the new components start before a test calls them.
    world.Frame(0.02f);
  }
  // Game seconds from the configuration's arrival until the first preview.
  double FirstPreviewAfterConfig() {
    // -1 means that the configuration has not arrived. Zero would not do, as it is a possible game
    // time.
    double configAt = -1;
    // The listener has to be in place before Ensure sets the service going, or the arrival could
    // be missed.
    Ad::configInitialized.AddListener([&] { configAt = world.time.time; });
    Ad::Ensure();
    RunUntil([&] { return configAt >= 0; }, 5);
    EXPECT_GE(configAt, 0);
    // 130 seconds leave room for the longest interval tested, 60, so a missing preview ends the
    // wait instead of hanging the test.
    RunUntil([&] { return spawner->_last; }, 130);
    return world.time.time - configAt;
  }
  std::vector<eng::Collider2D*> Colliders() {
    return spawner->_last->GetComponentsInChildren<eng::Collider2D>(true);
  }

  CharacterLockersContainer* characters = nullptr;
  RandomItemSpawner* spawner = nullptr;
};

struct IntervalCase {
  const char* remote;  // the configuration's rewardItemTime
  int seconds;
};

// A positive number is taken as seconds. Zero, a negative number and a string all fall back to 60.
class Interval : public RandomItem, public ::testing::WithParamInterface<IntervalCase> {};

// Zero would place an item (and pay for it) every frame.
TEST_P(Interval, ThePreviewComesAfterTheRemoteIntervalAndAnUnusableOneKeepsAMinute) {
  // Written ahead of Build and of starting the adverts, so the value is there when the
  // configuration is read.
  WriteFile("remote_config.json", std::string(R"({"rewardItemTime": )") + GetParam().remote + "}");
  Build("Human");  // the panel follows the item's first child
  int stars = StarStorage::Instance().GetStar();
  double at = FirstPreviewAfterConfig();
  EXPECT_NEAR(at, GetParam().seconds, 0.1);
  EXPECT_EQ(spawner->_delaySeconds, GetParam().seconds);
  EXPECT_TRUE(spawner->Stiff());
  EXPECT_TRUE(spawner->_unlockPanel->activeSelf());
  EXPECT_EQ(StarStorage::Instance().GetStar(), stars);  // no star giver here: nothing else pays

  eng::Ref<eng::Object> first = spawner->_last;
  // Stops half a second short of the next interval, where the same item must still stand. One more
  // second crosses it: with 30 that is 29.5 and then 30.5.
  Run(GetParam().seconds - 0.5);
  EXPECT_EQ(spawner->_last.get(), first.get());
  Run(1);
  // The Ref turns false when its object is destroyed, so this shows that the old preview was
  // removed and not just dropped by the spawner.
  EXPECT_FALSE(first);
  EXPECT_TRUE(spawner->_last);
}

INSTANTIATE_TEST_SUITE_P(RemoteValues, Interval,
                         ::testing::Values(IntervalCase{"30", 30}, IntervalCase{"0", 60}, IntervalCase{"-5", 60},
                                           IntervalCase{"\"soon\"", 60}));

// The preview goes through the SpawnObject that also holds the player's chosen item button, so
// placing it must leave that choice empty.
TEST_F(RandomItem, ThePreviewIsPlacedWithoutTouchingTheSelection) {
  Build();
  auto* so = spawner->_spawner.get();
  ASSERT_NE(spawner->Spawn(), nullptr);
  EXPECT_EQ(so->itemButton.get(), nullptr);
}

TEST_F(RandomItem, TheStiffPreviewIsOutOfTheToolsReachUntilAnAdvertFreesIt) {
  Build("Human");
  ASSERT_NE(spawner->Spawn(), nullptr);
  auto* checker = spawner->_exceptionChecker.get();
  auto colliders = Colliders();
  ASSERT_FALSE(colliders.empty());
  // Check answering true means that the collider is on the exception list, which is how the tools
  // are kept off the preview.
  for (auto* c : colliders) EXPECT_TRUE(checker->Check(c));
  auto joints = spawner->_last->GetComponentsInChildren<eng::HingeJoint2D>(true);
  ASSERT_FALSE(joints.empty());
  for (auto* j : joints) {
    // Limits of 0 to 0 stop a hinge from turning, which is what makes the figure stiff.
    EXPECT_TRUE(j->useLimits);
    EXPECT_EQ(j->limits.min, 0);
    EXPECT_EQ(j->limits.max, 0);
    EXPECT_EQ(j->breakForce, 9999999);
  }
  auto* fighter = spawner->_last->GetComponentInChildren<CharacterController>(true);
  ASSERT_NE(fighter, nullptr);
  EXPECT_FALSE(fighter->CanFight());

  // The rewarded event carries the name of its placement, and one meant for something else must
  // not free the preview.
  Ad::rewarded.Invoke("SomethingElse");
  EXPECT_TRUE(spawner->Stiff());
  // With a ticket in hand the click pays at once, so the preview is free without waiting for an
  // advert to play.
  Tickets::SetValue(1);
  spawner->OnUnlockClicked();
  EXPECT_FALSE(spawner->Stiff());
  EXPECT_FALSE(spawner->_unlockPanel->activeSelf());
  // The pointers gathered before the unlock are used again: the preview is freed in place, not
  // replaced by a new object.
  for (auto* c : colliders) EXPECT_FALSE(checker->Check(c));
  EXPECT_TRUE(fighter->CanFight());
  for (auto* j : joints) EXPECT_NE(j->breakForce, 9999999);

  // Erasing it goes through the spawner, which forgets it.
  spawner->TryDestroyLast();
  world.Frame(0.02f);
  EXPECT_FALSE(spawner->_last);
}

TEST_F(RandomItem, TheExceptionListForgetsDestroyedColliders) {
  Build();
  ASSERT_NE(spawner->Spawn(), nullptr);
  auto* checker = spawner->_exceptionChecker.get();
  ASSERT_GT(checker->Count(), 0);
  world.Destroy(spawner->_last.get());
  // The destruction is complete after the next frame, so the count is read after it.
  world.Frame(0.02f);
  EXPECT_EQ(checker->Count(), 0);
  // A later collider is not mistaken for one of the gone entries.
  auto* fresh = world.CreateObject("Fresh")->AddComponent<eng::BoxCollider2D>();
  EXPECT_FALSE(checker->Check(fresh));
  checker->Add(fresh);
  checker->Add(fresh);
  // Entries are counted: after two Adds one Remove leaves the collider listed, and the second
  // takes it off. Two owners can thus list the same collider without undoing each other.
  checker->Remove(fresh);
  EXPECT_TRUE(checker->Check(fresh));
  checker->Remove(fresh);
  EXPECT_FALSE(checker->Check(fresh));
  EXPECT_FALSE(checker->Check(nullptr));
}

TEST_F(RandomItem, NothingLockedPlacesNothingAndEndsTheCycle) {
  Build();
  characters->_lockers[0]->Unlock();
  EXPECT_FALSE(spawner->CanSpawn());
  EXPECT_EQ(spawner->Spawn(), nullptr);
  Ad::Ensure();
  // 70 seconds outlast the default minute, so a cycle still running would have placed something by
  // now.
  Run(70);
  EXPECT_FALSE(spawner->_last);
}

}  // namespace
}  // namespace game::testing
