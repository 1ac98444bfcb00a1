// Syringes in the sandbox scene through their shipped templates: what each
// kind does to the character whose limb its needle touches, what it leaves
// alone, the clamp on repeated resizing, and the zombie walker's conversion.
#include <cmath>

#include "app/runner/input_script.hpp"
#include "engine/render/renderer.hpp"
#include "game/characters/balance.hpp"
#include "game/characters/injections.hpp"
#include "game/characters/player_behaviour_controller.hpp"
#include "game/characters/player_movement.hpp"
#include "tests/game/sandbox/sandbox_fixture.hpp"

namespace game::testing {

class InjectStars : public eng::Behaviour, public IStarGiver {
  RB_COMPONENT(InjectStars, eng::Behaviour)
 public:
  static void Describe(eng::TypeInfo&) {}
  void Give(int stars, eng::Vec2, float minDistance) override {
    total += stars;
    lastMinDistance = minDistance;
  }
  int total = 0;
  float lastMinDistance = -1;
};
RB_TYPE(InjectStars)

namespace {

class Injections : public SandboxScene {
 protected:
  void SetUp() override {
    SandboxScene::SetUp();
    for (IStarGiver* giver : world.FindAll<IStarGiver>(true))
      if (auto* c = dynamic_cast<eng::Component*>(giver)) world.Destroy(c);
    stars = world.CreateObject("Stars")->AddComponent<InjectStars>();
  }
  eng::Object* Standing(const char* templ, float x) {
    eng::Object* c = Spawn(templ, {x, 0.05f});
    world.Step(20);
    return c;
  }
  eng::Object* Part(eng::Object* character, const char* name) {
    eng::Transform* t = character->transform().Find(name);
    return t ? &t->gameObject() : nullptr;
  }
  // A syringe coming at `limb` from the right, its needle just inside the
  // limb's edge and nothing else, held still so only the touch acts.
  Inject* Syringe(const char* templ, eng::Object* limb, float inside = 0.2f) {
    eng::Vec2 at = limb->transform().position().xy() + eng::Vec2{inside + 0.33f, 0};
    eng::Object* s = Spawn(templ, at);
    if (!s) return nullptr;
    s->transform().SetPosition(at);
    s->transform().SetRotation(180);
    if (auto* rb = s->GetComponent<eng::Rigidbody2D>()) rb->gravityScale = 0;
    stars->total = 0;
    return s->GetComponent<Inject>();
  }
  static bool Gone(const eng::Ref<eng::Object>& o) { return !o || o->IsDestroyed(); }

  InjectStars* stars = nullptr;
};

TEST_F(Injections, EachKindChangesTheTouchedCharacterAndSticksInTheLimb) {
  struct Case {
    const char* syringe;
    float armScale;     // the touched arm's scale afterwards
    float armGravity;   // its gravity scale afterwards
  } cases[] = {
      {"SyringeBig", 1.3f, 0.8f},
      {"SyringeSmall", 1 / 1.3f, 1.2f},
      {"SyringeRage", 1, 1},
      {"SyringeLimp", 1, 1},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.syringe);
    eng::Object* human = Standing("Human", 0);
    eng::Object* arm = Part(human, "Head");
    ASSERT_NE(arm, nullptr);
    Inject* syringe = Syringe(k.syringe, arm);
    ASSERT_NE(syringe, nullptr);
    eng::Ref<eng::Object> syringeObject(&syringe->gameObject());
    world.Step(3);
    EXPECT_NEAR(arm->transform().localScale().y, k.armScale, 1e-4f);
    EXPECT_NEAR(arm->GetComponent<eng::Rigidbody2D>()->gravityScale, k.armGravity, 1e-4f);
    // Only the touched limb changes size.
    EXPECT_NEAR(Part(human, "Torso")->transform().localScale().y, 1, 1e-4f);
    EXPECT_EQ(syringeObject->transform().parent(), &arm->transform());
    EXPECT_EQ(syringeObject->GetComponent<eng::Rigidbody2D>(), nullptr);
    EXPECT_EQ(syringeObject->GetComponentInChildren<eng::Collider2D>(true), nullptr);
    EXPECT_EQ(stars->total, Inject::kStars);
    EXPECT_EQ(stars->lastMinDistance, 0);
    auto* pbc = human->GetComponent<PlayerBehaviourController>();
    if (std::string(k.syringe) == "SyringeRage")
      for (Balance* b : human->GetComponentsInChildren<Balance>(true)) EXPECT_EQ(b->force, RageEntity::kRageForce);
    if (std::string(k.syringe) == "SyringeLimp") EXPECT_FALSE(pbc->active);
    // The component goes a second after the sound; the syringe stays in the arm.
    world.Step(55);
    EXPECT_FALSE(Gone(syringeObject));
    EXPECT_EQ(syringeObject->GetComponent<Inject>(), nullptr);
    world.Destroy(human);
    world.Step();
  }
}

TEST_F(Injections, ZombieSerumTurnsTheSkinAfterThreeSecondsAndTheCureTurnsItBack) {
  eng::Object* human = Standing("Human", 0);
  eng::Object* torso = Part(human, "Torso");
  auto* sprite = torso->GetComponent<eng::SpriteRenderer>();
  std::string own = sprite->sprite->name;
  Syringe("SyringeZombie", torso);
  world.Step(3);
  world.Step(140);  // 2.8 s after the touch
  EXPECT_EQ(human->GetComponent<Zombie>(), nullptr);
  world.Step(15);
  EXPECT_NE(human->GetComponent<Zombie>(), nullptr);
  EXPECT_EQ(sprite->sprite->name, "zombie_torso");

  // A cure on a normal character does nothing; on the zombie it cures.
  eng::Object* other = Standing("Human2", 4);
  Inject* wasted = Syringe("SyringeCure", Part(other, "Torso"));
  world.Step(3);
  EXPECT_FALSE(wasted->spent());
  world.Destroy(&wasted->gameObject());
  Syringe("SyringeCure", Part(human, "Head"));
  world.Step(3 + 155);
  EXPECT_EQ(human->GetComponent<Zombie>(), nullptr);
  EXPECT_EQ(sprite->sprite->name, own);
}

TEST_F(Injections, ACharacterDestroyedWhileTheSerumWorksEndsItQuietly) {
  eng::Object* human = Standing("Human", 0);
  eng::Object* torso = Part(human, "Head");
  Syringe("SyringeZombie", torso);
  world.Step(3);
  // The syringe went with its limb; the character's other parts stay.
  world.Destroy(torso);
  world.Step(200);
  EXPECT_EQ(human->GetComponent<Zombie>(), nullptr);
  eng::Object* second = Standing("Human", 4);
  Inject* zombie = Syringe("SyringeZombie", Part(second, "Head"));
  eng::Ref<eng::Object> syringeObject(&zombie->gameObject());
  world.Step(3);
  world.Destroy(second);
  world.Step(200);
  EXPECT_TRUE(Gone(syringeObject));
}

TEST_F(Injections, RepeatedResizingStopsAtTheClampAndGravityNeverTurnsUpward) {
  eng::Object* human = Standing("Human", 0);
  eng::Object* arm = Part(human, "Head");
  for (int i = 0; i < 8; ++i) {
    Syringe("SyringeBig", arm);
    world.Step(3);
  }
  float hi = std::pow(1.3f, 5.0f);
  EXPECT_NEAR(arm->transform().localScale().y, hi, 1e-3f);
  EXPECT_GE(arm->GetComponent<eng::Rigidbody2D>()->gravityScale, 0);
  EXPECT_NEAR(arm->GetComponent<eng::Rigidbody2D>()->gravityScale, 0, 1e-4f);
  for (int i = 0; i < 14; ++i) {
    Syringe("SyringeSmall", arm);
    world.Step(3);
  }
  EXPECT_NEAR(arm->transform().localScale().y, 1 / hi, 1e-3f);
}

TEST_F(Injections, AKinematicLimbIsNeverInjected) {
  eng::Object* human = Standing("Human", 0);
  eng::Object* arm = Part(human, "Head");
  arm->GetComponent<eng::Rigidbody2D>()->SetBodyType(eng::RigidbodyType2D::Kinematic);
  Inject* s = Syringe("SyringeBig", arm);
  world.Step(3);
  EXPECT_FALSE(s->spent());
  EXPECT_NEAR(arm->transform().localScale().y, 1, 1e-4f);
}

TEST_F(Injections, AHeldSyringeLetsGoOfTheHandWhenItInjects) {
  eng::Object* human = Standing("Human", 0);
  eng::Object* arm = Part(human, "Head");
  eng::Vec2 armAt = arm->transform().position().xy();
  Inject* s = Syringe("SyringeBig", arm);
  // Picked by the barrel, away from the arm, then pushed in.
  s->transform().SetPosition(armAt + eng::Vec2{2.0f, 0});
  world.Step();
  eng::Vec2 grip = s->transform().position().xy();
  Down(grip);
  world.Step();
  ASSERT_EQ(hand->_rig.get(), s->GetComponent<eng::Rigidbody2D>());
  DragTo(grip, grip + eng::Vec2{-1.6f, 0}, 20);
  EXPECT_TRUE(s->spent());
  EXPECT_EQ(hand->_rig.get(), nullptr);
  EXPECT_EQ(hand->_joint.get(), nullptr);
  Up(grip);
  world.Step(5);
}

TEST_F(Injections, AZombieWalkerReplacesAWalkerItBumpsIntoFacingTheSameWay) {
  eng::Object* zombie = Spawn("Zombie", {-3, 0.05f});
  ASSERT_NE(zombie->GetComponent<ZombieBehaviour>(), nullptr);
  // A second walker coming the other way, stripped of its conversion so it
  // plays the victim.
  eng::Object* victim = Spawn("Zombie", {0, 0.05f});
  world.Destroy(victim->GetComponent<ZombieBehaviour>());
  auto* victimWalk = victim->GetComponent<PlayerMovement>();
  victimWalk->ChangeTurn();  // walks left, blind to what it meets
  victimWalk->Ground_Entity = eng::LayerMask{};
  eng::Ref<eng::Object> victimRef(victim);
  eng::Transform* parent = victim->transform().parent();
  size_t before = parent->childCount();
  for (int i = 0; i < 200 && !Gone(victimRef); ++i) world.Step();
  ASSERT_TRUE(Gone(victimRef));
  EXPECT_TRUE(eng::Log::Contains("Zombie"));
  // The replacement walks left like the victim did and faces that way (until
  // its own probe meets the zombie next to it).
  PlayerMovement* replacement = nullptr;
  for (eng::Transform* t : parent->children())
    if (auto* m = t->gameObject().GetComponent<PlayerMovement>(); m && &t->gameObject() != zombie) replacement = m;
  ASSERT_NE(replacement, nullptr);
  EXPECT_EQ(parent->childCount(), before);
  EXPECT_LT(replacement->turnSpeed, 0);
  EXPECT_TRUE(replacement->transform().localYaw180());
}

}  // namespace
}  // namespace game::testing

namespace game::testing {
namespace {

TEST_F(Injections, TheZombieSyringeScriptLeavesAZombieWithTheSyringeInIt) {
  eng::InputScript script;
  std::string error;
  ASSERT_TRUE(eng::InputScript::Load(
      std::string(RAGBOX_SOURCE_DIR) + "/tests/game/characters/scripts/zombie_syringe.json", script, error))
      << error;
  eng::ScriptPlayer player(std::move(script));
  for (int f = 0; f < 330; ++f) {
    player.Feed(world, f, f * 0.02);
    world.Frame(0.02f);
  }
  ASSERT_TRUE(player.Finished());
  Zombie* zombie = world.FindFirst<Zombie>();
  ASSERT_NE(zombie, nullptr);
  EXPECT_NE(zombie->GetComponent<PlayerBehaviourController>(), nullptr) << "the spawned human, turned";
  Injector* syringe = zombie->gameObject().GetComponentInChildren<Injector>(true);
  ASSERT_NE(syringe, nullptr) << "stuck in a limb";
  EXPECT_EQ(syringe->GetComponent<Inject>(), nullptr) << "spent";
}

}  // namespace
}  // namespace game::testing
