/*
 * Tests the helpers around characters: a walker that turns at obstacles and caps its speed, the
 * ground probe, the push out of blocks and the centre of mass marker. Components start with the
 * first world step, which also puts new colliders into the physics world, so each test steps
 * before it calls a probe or reads a body. Block types are looked up by name, with TestBlock
 * filling in when none is registered.
 */
#include <gtest/gtest.h>

#include "game/characters/change_center_of_mass.hpp"
#include "game/characters/pusher_from_blocks.hpp"
#include "tests/game/characters/character_world.hpp"

namespace game::testing {
namespace {

// Stands in for the construction module's Block only when that module is not
// linked; the walker finds blocks by the registered name either way.
class TestBlock : public eng::Behaviour {
 public:
  // Builds the TypeInfo once, on the first call, and never frees it, so the pointer handed to the
  // registry stays valid.
  static eng::TypeInfo& StaticType() {
    static eng::TypeInfo* info = [] {
      auto* t = new eng::TypeInfo();
      t->name = "Block";
      t->base = &eng::Behaviour::StaticType();
      t->create = []() -> eng::Component* { return new TestBlock(); };
      return t;
    }();
    return *info;
  }
  const eng::TypeInfo& Type() const override { return StaticType(); }
};

// Prefers a registered Block. After the first fallback the registry holds TestBlock under that
// name, so a later call finds it and does not add it twice.
const eng::TypeInfo& BlockType() {
  if (const eng::TypeInfo* real = eng::TypeRegistry::Find("Block")) return *real;
  eng::TypeRegistry::Add(&TestBlock::StaticType());
  return TestBlock::StaticType();
}

class Walker : public CharacterWorld {
 protected:
  void SetUp() override {
    CharacterWorld::SetUp();
    Ground();
  }
  // A one-body walker whose probe (child 0) is at its centre.
  PlayerMovement* MakeWalker(eng::Vec2 at) {
    eng::Object* o = world.CreateObject("Walker");
    o->SetLayer(eng::World::LayerByName("Entity"));
    o->transform().SetPosition(at);
    auto* rb = o->AddComponent<eng::Rigidbody2D>();
    rb->SetConstraints(eng::RigidbodyConstraints2D::FreezeRotation);
    o->AddComponent<eng::BoxCollider2D>()->size = {0.5f, 2.0f};
    // Created as the first child, before PlayerMovement is added, so it is already child 0 when
    // the walker needs its probe.
    world.CreateObject("Probe", &o->transform());
    auto* m = o->AddComponent<PlayerMovement>();
    // Water is left out, which the NotInMask case relies on. Default is in, so a plain wall is
    // within the mask and still must not turn the walker.
    m->Ground_Entity = eng::World::Mask({"Default", "Obstacle", "Entity", "Block"});
    return m;
  }
};

enum class Kind { Character, Limb, Block, ObstacleLayer, LowObstacle, PlainWall, NotInMask };

struct TurnCase {
  const char* name;
  Kind kind;
  bool turns;
};

TEST_F(Walker, TurnsAtCharactersBlocksAndObstaclesOnly) {
  const TurnCase cases[] = {
      {"character body", Kind::Character, true},
      {"limb of a ragdoll", Kind::Limb, true},
      {"block", Kind::Block, true},
      {"obstacle layer", Kind::ObstacleLayer, true},
      {"low obstacle seen by the lower ray", Kind::LowObstacle, true},
      {"plain wall", Kind::PlainWall, false},
      {"layer outside the probe mask", Kind::NotInMask, false},
  };
  float x = 0;
  for (const auto& c : cases) {
    // Walkers and targets of earlier cases stay in the world; the 20 units between cases keep them
    // apart.
    x += 20;
    PlayerMovement* m = MakeWalker({x, 1.0f});
    // The walker's front is at x + 0.25 and the target's near face at x + 1.05, a gap of 0.8.
    eng::Vec2 ahead{x + 1.25f, 1.0f};
    eng::Object* target = nullptr;
    switch (c.kind) {
      case Kind::Character:
        target = Slab("Character", ahead, {0.4f, 0.4f}, "Entity");
        target->AddComponent<PlayerBehaviourController>();
        break;
      case Kind::Limb: {
        // The controller sits on the parent only, so the turn depends on looking up from the limb
        // that was hit.
        eng::Object* root = world.CreateObject("Person");
        root->AddComponent<PlayerBehaviourController>();
        target = Slab("Arm", ahead, {0.4f, 0.4f}, "Entity");
        target->transform().SetParent(&root->transform());
        break;
      }
      case Kind::Block:
        target = Slab("Block", ahead, {0.4f, 0.4f}, "Block");
        target->AddComponent(BlockType());
        break;
      case Kind::ObstacleLayer: target = Slab("Rock", ahead, {0.4f, 0.4f}, "Obstacle"); break;
      // Spans y -0.2 to 0.2, while the other targets span 0.8 to 1.2 around the walker's centre.
      case Kind::LowObstacle: target = Slab("Kerb", {ahead.x, 0.0f}, {0.4f, 0.4f}, "Obstacle"); break;
      case Kind::PlainWall: target = Slab("Wall", ahead, {0.4f, 0.4f}, "Default"); break;
      case Kind::NotInMask: target = Slab("Water", ahead, {0.4f, 0.4f}, "Water"); break;
    }
    world.Step();  // starts the walker and puts the colliders into the world
    // The step may already have turned the walker, so speed and facing are reset before the direct
    // call.
    m->turnSpeed = 1;
    m->transform().SetLocalYaw180(false);
    EXPECT_EQ(m->RaycastTurn(), c.turns) << c.name;
    EXPECT_EQ(m->turnSpeed, c.turns ? -1.0f : 1.0f) << c.name;
    EXPECT_EQ(m->transform().yaw180(), c.turns) << c.name;
  }
}

TEST_F(Walker, WalksCappedAndComesBackFromAWall) {
  PlayerMovement* m = MakeWalker({0, 1.05f});
  // Its near face is at x = 7.5, the limit the walker's centre must stay short of.
  Slab("Rock", {8, 1}, {1, 2}, "Obstacle");
  world.Step(50);
  auto* rb = m->rb.get();
  ASSERT_NE(rb, nullptr);
  EXPECT_NEAR(rb->velocity().x, m->maxSpeed, 0.05f) << "pushes right and caps the speed";
  float farthest = 0;
  for (int i = 0; i < 200; ++i) {
    world.Step();
    farthest = std::max(farthest, rb->position().x);
  }
  EXPECT_LT(farthest, 7.5f);
  EXPECT_LT(m->turnSpeed, 0);
  EXPECT_TRUE(m->transform().yaw180());
  EXPECT_LT(rb->velocity().x, 0);
  EXPECT_GE(rb->velocity().x, -m->maxSpeed - 1e-3f);
}

TEST_F(Walker, SetMaxSpeedRestoresWhatEachCallSaw) {
  PlayerMovement* m = MakeWalker({0, 1.05f});
  world.Step();
  // Called at 0 s, this ends at 1.0 s; the call at 0.5 s ends at 1.5 s. The checks at 1.1 s and
  // 1.7 s fall just after each end, and the last one shows that nothing is left to restore.
  m->SetMaxSpeed(5, 1.0f);
  EXPECT_EQ(m->maxSpeed, 5);
  StepSeconds(0.5f);
  m->SetMaxSpeed(7, 1.0f);  // remembers 5
  EXPECT_EQ(m->maxSpeed, 7);
  StepSeconds(0.6f);        // the first call ends and restores 3
  EXPECT_EQ(m->maxSpeed, 3);
  StepSeconds(0.6f);        // the second call ends and restores the 5 it saw
  EXPECT_EQ(m->maxSpeed, 5);
  StepSeconds(2.0f);
  EXPECT_EQ(m->maxSpeed, 5);
}

TEST_F(Walker, GroundProbeIgnoresListedCollidersAndOtherLayers) {
  eng::Object* floor = Slab("Floor", {50, 0}, {2, 0.2f}, "Default");
  auto* col = floor->GetComponent<eng::Collider2D>();
  world.Step();
  auto mask = eng::World::Mask({"Default"});
  std::vector<eng::Ref<eng::Collider2D>> none, self{eng::Ref<eng::Collider2D>(col)};
  // The probe reaches 0.25 down from y 0.3, to 0.05: below Floor's top at 0.1 but above Ground's
  // at 0. So with Floor ignored nothing else answers. From y 0.5 it ends at 0.25, clear of both.
  EXPECT_TRUE(PlayerBehaviourController::CheckSurfaceAndIgnore({50, 0.3f}, mask, none, 0.25f));
  EXPECT_FALSE(PlayerBehaviourController::CheckSurfaceAndIgnore({50, 0.5f}, mask, none, 0.25f));
  EXPECT_FALSE(PlayerBehaviourController::CheckSurfaceAndIgnore({50, 0.3f}, mask, self, 0.25f));
  EXPECT_FALSE(PlayerBehaviourController::CheckSurfaceAndIgnore({50, 0.3f}, eng::World::Mask({"Water"}), none, 0.25f));

  auto* pbc = floor->AddComponent<PlayerBehaviourController>();
  pbc->AddToIgnoreColliders(col);
  pbc->AddToIgnoreColliders(col);
  EXPECT_EQ(pbc->ignoreColliders.size(), 1u);
}

TEST_F(Walker, TryPushLeavesFreePointsAndStepsRightOutOfBlocks) {
  Slab("Block", {0, 10}, {0.5f, 0.5f}, "Block");
  Slab("Rock", {30, 10}, {0.5f, 0.5f}, "Obstacle");
  world.Step();
  eng::Object* o = world.CreateObject("Spawner");
  auto* pusher = o->AddComponent<PusherFromBlocks>();
  pusher->_minDistance = 1;
  eng::Vec2 out;
  EXPECT_TRUE(pusher->TryPush({10, 10}, out));
  EXPECT_EQ(out, eng::Vec2(10, 10));
  EXPECT_TRUE(pusher->TryPush({30, 10}, out)) << "only the Block layer counts";
  EXPECT_EQ(out, eng::Vec2(30, 10));
  EXPECT_TRUE(pusher->CheckInsideBlocks({0, 10}));
  EXPECT_TRUE(pusher->TryPush({0, 10}, out));
  // (1, 10) still touches the block (0.75 from its edge), (2, 10) is clear.
  EXPECT_EQ(out, eng::Vec2(2, 10));
  EXPECT_FALSE(pusher->CheckInsideBlocks(out));
}

TEST_F(Walker, CentreOfMassMovesToTheMarker) {
  eng::Object* o = world.CreateObject("Barrel");
  o->transform().SetPosition(eng::Vec2{0, 5});
  auto* rb = o->AddComponent<eng::Rigidbody2D>();
  o->AddComponent<eng::BoxCollider2D>()->size = {1, 2};
  eng::Object* marker = world.CreateObject("Weight", &o->transform());
  marker->transform().SetLocalPosition({0, -0.6f, 0});
  o->AddComponent<ChangeCenterOfMass>()->centerOfMass = &marker->transform();
  world.Step();
  // The result is in the body's own space: the body started at y 5, yet -0.6 is expected. Without
  // the marker the box would balance at its centre, 0.
  EXPECT_NEAR(rb->centerOfMass().x, 0, 1e-4f);
  EXPECT_NEAR(rb->centerOfMass().y, -0.6f, 1e-4f);
}

}  // namespace
}  // namespace game::testing
