// The stars balance, reward drops and their popups, the counter.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>

#include "engine/content/template.hpp"
#include "engine/render/animator.hpp"
#include "game/catalogue/events.hpp"
#include "game/economy/give_star.hpp"
#include "game/economy/money.hpp"
#include "game/sandbox/spawn_object.hpp"
#include "tests/game/economy/economy_world.hpp"

namespace game::testing {
namespace {

using Stars = EconomyWorld;

TEST_F(Stars, AFirstRunShowsNoStarsWithoutAnimationAndASpawnPaysTwo) {
  ASSERT_TRUE(world.LoadSceneNow("Game"));
  Run(0.1);
  auto* counter = world.FindFirst<MoneyText>();
  ASSERT_NE(counter, nullptr);
  ASSERT_TRUE(counter->_text && counter->animator);
  EXPECT_EQ(counter->_text->text, "0");
  EXPECT_EQ(counter->animator->currentState(), "Idle");
  ASSERT_EQ(world.FindWithTag("Star").size(), 1u);

  auto* spawner = world.FindFirst<SpawnObject>();
  ASSERT_NE(spawner, nullptr);
  spawner->SpawnPrefab(eng::Template::Find("Crate"), {0, 3});
  world.Frame(0.02f);
  EXPECT_EQ(counter->_text->text, "2");
  EXPECT_EQ(counter->animator->currentState(), "AddStars");
  EXPECT_NE(ReadFile("data.json").find("\"stars\":\"2\""), std::string::npos) << ReadFile("data.json");
}

TEST_F(Stars, SpendingFloorsAtZeroAndEarningSaturates) {
  auto& s = StarStorage::Instance();
  std::vector<int> changes;
  s.StarsAmountChanged.AddListener([&](int v) { changes.push_back(v); });
  std::vector<StarsCredited> credited;
  auto sub = world.bus().Subscribe<StarsCredited>([&](const StarsCredited& e) { credited.push_back(e); });

  s.AddStar(300);
  EXPECT_FALSE(s.IsValidTransaction(-500));
  EXPECT_TRUE(s.IsValidTransaction(-300));
  s.AddStar(-500);
  EXPECT_EQ(s.GetStar(), 0);
  EXPECT_EQ(changes, (std::vector<int>{300, 0}));
  ASSERT_EQ(credited.size(), 2u);
  EXPECT_EQ(credited[1].amount, -500);
  EXPECT_EQ(credited[1].balance, 0);

  // A hand-edited balance near the top of the range.
  SaveAndLoad::Set("stars", INT_MAX - 10);
  s.AddStar(1000);
  EXPECT_EQ(s.GetStar(), INT_MAX);
  s.AddStar(INT_MIN);
  EXPECT_EQ(s.GetStar(), 0);
}

// Many credits in one frame are one write, made before the frame ends.
TEST_F(Stars, CreditsInAFrameAreWrittenOnceBeforeItEnds) {
  int saves = 0;
  SaveAndLoad::saveEvent().AddListener([&] { ++saves; });
  struct Burst : eng::Behaviour {
    void Update() override {
      for (int i = 0; i < 50; ++i) StarStorage::Instance().AddStar(1);
    }
  };
  StarStorage::Instance().GetStar();  // the first read stores the key
  saves = 0;
  auto* o = world.CreateObject("Burst");
  auto* b = o->AddComponent<Burst>();
  world.Frame(0.02f);
  b->SetEnabled(false);
  EXPECT_FALSE(StarStorage::Instance().savePending());
  // Written off the frame: waited for here.
  SaveAndLoad::Flush();
  EXPECT_EQ(saves, 1);
  EXPECT_NE(ReadFile("data.json").find("\"stars\":\"50\""), std::string::npos);
  // Outside a frame there is no end of frame to wait for.
  StarStorage::Instance().AddStar(1);
  EXPECT_EQ(saves, 2);
}

// The game is killed the moment the write of a frame's credit has ended by itself: the credit is on disk.
TEST_F(Stars, AKillRightAfterACreditNeverLosesIt) {
  for (int round = 1; round <= 5; ++round) {
    SCOPED_TRACE(round);
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      ::close(fds[0]);
      eng::Log::SetCapacity(8);
      SaveAndLoad::ResetForTests(dir.string());
      struct Credit : eng::Behaviour {
        void Update() override { StarStorage::Instance().AddStar(7); }
      };
      eng::World w;
      w.MakeCurrent();
      w.CreateObject("Credit")->AddComponent<Credit>();
      w.Frame(0.02f);
      // The write runs off the frame but at once: it ends on its own, with
      // nobody waiting for it.
      for (int i = 0; i < 2000 && SaveAndLoad::Writing(); ++i) ::usleep(1000);
      char done = 1;
      if (::write(fds[1], &done, 1) != 1) ::_exit(3);
      for (;;) ::pause();  // nothing more runs: what was not written by now is lost
    }
    ::close(fds[1]);
    char done = 0;
    ASSERT_EQ(::read(fds[0], &done, 1), 1);
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ::close(fds[0]);
    SaveAndLoad::ResetForTests(dir.string());
    EXPECT_EQ(SaveAndLoad::TryGet<int>("stars", -1), 7 * round);
  }
}

class Rewards : public EconomyWorld {
 protected:
  void SetUp() override {
    EconomyWorld::SetUp();
    giver = world.CreateObject("Rewards")->AddComponent<GiveStar>();
    world.Step();
  }
  GiveStar* giver = nullptr;
};

TEST_F(Rewards, NearbyRewardsAreSwallowedUntilTheirPointIsForgotten) {
  auto& s = StarStorage::Instance();
  giver->Give(1, {0, 0}, 1);
  world.Step(3);
  giver->Give(1, {0.5f, 0}, 1);  // swallowed: no stars, nothing remembered
  EXPECT_EQ(s.GetStar(), 1);
  EXPECT_EQ(giver->lastPoses.size(), 1u);
  giver->Give(1, {1.0f, 0}, 1);  // exactly at the distance: paid
  EXPECT_EQ(s.GetStar(), 2);
  giver->Give(4, {0, 0}, 0);  // one-off rewards are never swallowed
  EXPECT_EQ(s.GetStar(), 6);

  // One point is forgotten every 8 steps: three points are gone after 24.
  world.Step(21);
  EXPECT_TRUE(giver->lastPoses.empty());
  giver->Give(1, {0, 0}, 1);
  EXPECT_EQ(s.GetStar(), 7);
}

TEST_F(Rewards, APopupOfFiveReadsPlusFiveAndIsGoneAfterItsLife) {
  giver->starPrefab = eng::Template::Find("FloatingStar");
  ASSERT_NE(giver->starPrefab, nullptr);
  giver->Give(5, {2, 3}, 0);
  eng::Ref<eng::Object> popup = giver->lastPopup;
  ASSERT_TRUE(popup);
  auto* f = popup->GetComponent<FloatingStar>();
  ASSERT_TRUE(f && f->text && f->createSound);
  EXPECT_EQ(f->text->text, "+5");
  EXPECT_FLOAT_EQ(f->SoundVolume(5), 0.112f);

  // The sound plays at that volume for this play only.
  ASSERT_TRUE(f->createSound->lastSoundObject);
  auto* src = f->createSound->lastSoundObject->GetComponent<eng::AudioSource>();
  ASSERT_NE(src, nullptr);
  EXPECT_FLOAT_EQ(src->volume, 0.112f);
  EXPECT_FLOAT_EQ(f->createSound->sound->volume, 1.0f);

  world.Step(5);
  float t = f->myTime / f->liveTime;
  EXPECT_NEAR(popup->transform().localScale().x - f->scaleCurve.Evaluate(t), 0.04f, 1e-5f);
  EXPECT_NEAR(f->text->color.a, f->alphaCurve.Evaluate(t), 1e-5f);
  EXPECT_GT(f->direction.Length(), f->minMagnitude - 1e-6f);

  world.Step(19);  // 0.48 s
  EXPECT_TRUE(popup);
  world.Step(3);
  EXPECT_FALSE(popup);
}

TEST_F(Rewards, AnOutOfReachLeastDriftIsHeldSoThePopupStarts) {
  auto* f = world.CreateObject("Popup")->AddComponent<FloatingStar>();
  f->minMagnitude = 5;  // no draw in the unit square is this long
  world.Step();
  EXPECT_GE(f->direction.Length(), FloatingStar::kMaxMinMagnitude);
}

TEST_F(Rewards, SetMoneyAddsAndFlyingStarsLandOnTheCounter) {
  world.CreateObject("Hook")->AddComponent<SetMoney>()->AddMoney(12);
  EXPECT_EQ(StarStorage::Instance().GetStar(), 12);

  auto* counter = world.CreateObject("Counter");
  counter->tag = "Star";
  counter->transform().SetPosition(eng::Vec3(100, 0, 0));
  auto* icon = world.CreateObject("Icon");
  auto* a = icon->AddComponent<StarAnimation>();
  a->speed = 30;
  eng::Ref<eng::Object> ref = icon;
  world.Step(3);
  EXPECT_FLOAT_EQ(icon->transform().position().x, 90);  // 30 per step, from the first step after start
  world.Step(2);
  EXPECT_FALSE(ref);
}

}  // namespace
}  // namespace game::testing
