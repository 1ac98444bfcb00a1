#include <gtest/gtest.h>

#include "engine/content/template.hpp"
#include "engine/services/prefs.hpp"
#include "game/characters/damage.hpp"
#include "game/catalogue/events.hpp"
#include "game/characters/player_behaviour_controller.hpp"
#include "game/war/war.hpp"
#include "tests/game/economy/economy_world.hpp"

namespace game::testing {
namespace {

class War : public EconomyWorld {
 protected:
  void SetUp() override {
    EconomyWorld::SetUp();
    ASSERT_TRUE(world.LoadSceneNow("Game"));
    Run(0.1);
    button = world.FindFirst<WarButton>();
    ASSERT_TRUE(button);
  }
  eng::Object* Spawn(float x) {
    auto t = eng::Template::Find("Human");
    eng::Object* o = eng::Instantiate(*t, button->playerSpawnParent, eng::Vec2{x, 1});
    return o;
  }
  float Health(eng::Object* o) {
    float sum = 0;
    for (auto* hp : o->GetComponentsInChildren<HP>()) sum += hp->hp;
    return sum;
  }
  WarButton* button = nullptr;
};

TEST_F(War, OneCharacterLeavesTheButtonTranslucentAndATapDoesNothing) {
  Spawn(0);
  Run(0.5);
  EXPECT_FALSE(button->isWarReady);
  EXPECT_NEAR(button->logoImage->color.a, WarButton::kTranslucent, 1e-3);
  button->OnButtonClick();
  EXPECT_FALSE(button->inWarMode);
  EXPECT_FALSE(eng::PlayerPrefs::HasKey("FirstHelpText"));
}

TEST_F(War, TwoFightersCloseInPunchAndTheSurvivorIdlesWhenOneCollapses) {
  auto* a = Spawn(-3);
  auto* b = Spawn(3);
  Run(1);
  ASSERT_TRUE(button->isWarReady);
  EXPECT_TRUE(button->helpText->gameObject().activeSelf());
  float before = Health(a) + Health(b);
  const float gap0 = std::abs(a->GetComponent<PlayerWarController>()->center->position().x -
                              b->GetComponent<PlayerWarController>()->center->position().x);
  button->OnButtonClick();
  ASSERT_TRUE(button->inWarMode);
  EXPECT_FALSE(button->helpText->gameObject().activeSelf());
  auto* wa = a->GetComponent<PlayerWarController>();
  double walked = RunUntil([&] { return wa->distanceToEnemy > 0 && wa->distanceToEnemy < gap0 - 2; }, 5);
  EXPECT_LT(walked, 5);

  // A third spawned mid-war joins once it has stood for a moment.
  auto* c = Spawn(0);
  before += Health(c);
  Run(1);
  EXPECT_EQ(button->allPlayers.size(), 3u);
  EXPECT_TRUE(c->GetComponent<PlayerWarController>()->currentEnemy);

  // Standing still for the same time costs a few points at most; punches cost far more.
  Run(2);
  EXPECT_LT(Health(a) + Health(b) + Health(c), before - 100) << "no punch landed";

  c->GetComponent<PlayerBehaviourController>()->active = false;
  b->GetComponent<PlayerBehaviourController>()->active = false;
  Run(0.2);
  EXPECT_FALSE(button->inWarMode);
  EXPECT_FALSE(wa->currentEnemy);
  EXPECT_FALSE(wa->playerWalking);

  // The hint is gone for good.
  Spawn(6);
  Run(0.5);
  EXPECT_FALSE(button->helpText->gameObject().activeSelf());
}

TEST_F(War, ALoadedSaveEndsAWarGoingOn) {
  Spawn(-3);
  Spawn(3);
  Run(1);
  button->OnButtonClick();
  ASSERT_TRUE(button->inWarMode);
  world.bus().Publish(SandboxLoaded{"a save"});
  EXPECT_FALSE(button->inWarMode);
}

}  // namespace
}  // namespace game::testing
