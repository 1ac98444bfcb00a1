// Blocks in the sandbox scene: placing, joining into frozen constructions,
// snapping a carried block, merging carried constructions, the counting
// groups and their milestones.
#include <cmath>

#include "engine/physics/joints2d.hpp"
#include "game/construction/block.hpp"
#include "game/catalogue/events.hpp"
#include "game/construction/construction_group.hpp"
#include "tests/game/sandbox/sandbox_fixture.hpp"

namespace game::testing {
namespace {

namespace RC = eng::RigidbodyConstraints2D;

// Stands in for a limb's health.
class DamageProbe : public eng::Behaviour, public IDamageable {
  RB_COMPONENT(DamageProbe, eng::Behaviour)
 public:
  static void Describe(eng::TypeInfo&) {}
  // Holds one entry per Damage call, in call order, so comparing the whole vector checks both how
  // often and how hard the probe was hit.
  std::vector<float> hits;
  void Damage(float damage) override { hits.push_back(damage); }
};
RB_TYPE(DamageProbe)

// Stands in for the TNT of a TNT block.
class ExplosiveProbe : public eng::Behaviour, public IExplosive {
  RB_COMPONENT(ExplosiveProbe, eng::Behaviour)
 public:
  static void Describe(eng::TypeInfo&) {}
};
RB_TYPE(ExplosiveProbe)

class Blocks : public SandboxScene {
 protected:
  void SetUp() override {
    SandboxScene::SetUp();
    // A fatal failure in the base SetUp returns from that function alone, so without this check
    // the steps below would run on a scene that was never set up.
    if (HasFatalFailure()) return;
    // Blocks of the scene's first second join no group; these come later.
    world.StepSeconds(1.1f);
    credited_ = world.bus().Subscribe<StarsCredited>([this](const StarsCredited& e) { stars.push_back(e.amount); });
  }
  // A block placed the way the item bar places it, given time to settle
  // and look for its neighbour.
  Block* Place(eng::Vec2 at, const char* kind = "BlockPlain") {
    // The eight steps run even if the spawn failed. The result is null for a failed spawn and for
    // an object without a Block, so callers assert on it before use.
    eng::Object* o = Spawn(kind, at);
    EXPECT_NE(o, nullptr) << kind;
    world.Step(8);
    return o ? o->GetComponent<Block>() : nullptr;
  }
  static BlockParent* Holder(Block* b) {
    // Looks at the direct parent alone. A block that has joined nothing still has a parent, but
    // one without a BlockParent, and so gives null.
    eng::Object* p = b->gameObject().parentObject();
    return p ? p->GetComponent<BlockParent>() : nullptr;
  }
  static int Bodies(eng::Object& root) {
    // The root's own body is counted with those below it. A result of 1 for a holder that has a
    // body therefore means that no block under it kept its own.
    return static_cast<int>(root.GetComponentsInChildren<eng::Rigidbody2D>(true).size());
  }
  static ConstructionBehaviour* Group(Block* b) {
    // Climbs from the direct parent to the scene root, since a holder may sit between the block
    // and its group. The nearest group wins, and null means there is none above.
    for (eng::Object* p = b->gameObject().parentObject(); p; p = p->parentObject())
      if (auto* g = p->GetComponent<ConstructionBehaviour>()) return g;
    return nullptr;
  }
  // What the groups paid (every spawn pays its own 2 stars too).
  std::vector<int> Milestones() const {
    std::vector<int> out;
    for (int s : stars)
      if (s != 2) out.push_back(s);
    return out;
  }
  std::vector<int> stars;
  // Declared after stars on purpose of order: members are destroyed last to first, so the
  // subscription goes before the vector its handler writes to.
  eng::Subscription credited_;
};

TEST_F(Blocks, APlacedBlockLandsOnItsCellCentreFrozen) {
  // The point is off centre on both axes: x 2.3 lies in the cell from 2 to 3 with centre 2.5, and
  // y 4.9 in the cell from 4 to 5 with centre 4.5.
  Block* b = Place({2.3f, 4.9f});
  ASSERT_NE(b, nullptr);
  EXPECT_FLOAT_EQ(b->transform().position().x, 2.5f);
  EXPECT_FLOAT_EQ(b->transform().position().y, 4.5f);
  auto* rb = b->GetComponent<eng::Rigidbody2D>();
  ASSERT_NE(rb, nullptr);
  EXPECT_EQ(rb->constraints(), RC::FreezeAll);
  // The body stays dynamic and is held by its constraints alone, which is why other tests can free
  // a construction just by setting the constraints to None.
  EXPECT_EQ(rb->bodyType, eng::RigidbodyType2D::Dynamic);
  world.Step(20);
  EXPECT_FLOAT_EQ(b->transform().position().y, 4.5f) << "it hangs where it was placed";
  EXPECT_NE(b->GetComponent<BlockController>(), nullptr);
  ConstructionBehaviour* g = Group(b);
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->gameObject().name, "Construction #1");
  EXPECT_EQ(g->BlocksInConstruction, 1);
  EXPECT_FALSE(eng::Log::Contains("\xEF\xBF\xBD")) << "a search that finds nothing tells nothing";
}

TEST_F(Blocks, AnExplosiveBlockJoinsNoGroup) {
  eng::Object* o = world.CreateObject("TNT block", &spawner->transform());
  o->transform().SetPosition(eng::Vec3{0.5f, 3.5f, 0});
  // The probe goes on before the Block, so it is already there whenever the block first looks for
  // an explosive on its own object.
  o->AddComponent<ExplosiveProbe>();
  o->AddComponent<eng::BoxCollider2D>();
  o->AddComponent<Block>();
  world.Step(8);
  EXPECT_EQ(o->GetComponent<BlockController>(), nullptr);
  EXPECT_TRUE(world.FindAll<ConstructionBehaviour>(true).empty());
}

// Runs on SandboxScene rather than Blocks, because the Blocks fixture first lets 1.1 seconds pass
// and the block would then no longer count as one of the first second.
TEST_F(SandboxScene, ABlockOfTheFirstSecondGetsNoController) {
  eng::Object* o = Spawn("BlockWood", {0.5f, 3.5f});
  ASSERT_NE(o, nullptr);
  world.Step(8);
  EXPECT_EQ(o->GetComponent<BlockController>(), nullptr);
  EXPECT_EQ(o->parentObject(), &spawner->gameObject()) << "and joins no group";
  EXPECT_TRUE(world.FindAll<ConstructionBehaviour>(true).empty());
}

TEST_F(Blocks, NeighboursMakeOneFrozenHolderWithOneBodyAndAThirdJoinsIt) {
  Block* a = Place({0.5f, 3.5f});
  // Snaps from (1.6, 3.4) to the cell centre (1.5, 3.5), which shares an edge with the first block
  // at (0.5, 3.5).
  Block* b = Place({1.6f, 3.4f});
  ASSERT_TRUE(a && b);
  BlockParent* holder = Holder(a);
  ASSERT_NE(holder, nullptr);
  EXPECT_EQ(Holder(b), holder);
  eng::Object& h = holder->gameObject();
  EXPECT_EQ(h.name, "BlockParent");
  EXPECT_EQ(h.layer(), eng::World::LayerByName("BlockParent"));
  EXPECT_EQ(holder->firstBlock.get(), a);
  EXPECT_EQ(holder->childBlocks.size(), 2u);
  EXPECT_EQ(Bodies(h), 1);
  ASSERT_NE(h.GetComponent<eng::Rigidbody2D>(), nullptr);
  EXPECT_EQ(h.GetComponent<eng::Rigidbody2D>()->constraints(), RC::FreezeAll);
  EXPECT_FLOAT_EQ(b->transform().position().x, 1.5f);
  // connectPos counts cells from the holder's first block: 1.5 - 0.5 = 1 across and 3.5 - 3.5 = 0
  // up.
  EXPECT_EQ(b->connectPos, (eng::Vec2{1, 0}));
  auto* comp = h.GetComponent<eng::CompositeCollider2D>();
  ASSERT_NE(comp, nullptr);
  EXPECT_EQ(comp->fixtures().size(), 1u) << "two cells, one rectangle";
  // The query is at the centre of the second block's cell, yet it must return the holder's
  // composite: the blocks answer physics queries through that one collider.
  EXPECT_EQ(eng::Physics2D::OverlapPoint({1.5f, 3.5f}, eng::World::Mask({"BlockParent"})), comp);

  // Lands at (1.5, 4.5), on top of the second block. It touches the first block at a corner only,
  // so it has to join through the second.
  Block* c = Place({1.5f, 4.6f});
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(Holder(c), holder);
  EXPECT_EQ(holder->childBlocks.size(), 3u);
  EXPECT_EQ(Bodies(h), 1);
  EXPECT_EQ(c->connectPos, (eng::Vec2{1, 1}));
  world.Step(30);
  EXPECT_NEAR(a->transform().position().y, 3.5f, 1e-4f) << "a new construction stands frozen";

  // Joining blocks that already share a holder changes nothing.
  size_t colliders = b->gameObject().GetComponents<eng::BoxCollider2D>().size();
  b->GetComponent<BlockConnector>()->SetParent(a->GetComponent<BlockConnector>());
  EXPECT_EQ(b->gameObject().GetComponents<eng::BoxCollider2D>().size(), colliders);
  EXPECT_EQ(holder->childBlocks.size(), 3u);
}

// A carried loose block: whether it snaps depends on its speed and heading.
TEST_F(Blocks, ACarriedBlockSnapsOnlyBetweenSpeedOneAndSixTowardTheTarget) {
  struct Case {
    float vx;
    bool snaps;
  };
  // The target lies to the left, so negative speeds head toward it. Both limits are exclusive: -1
  // and -6 do not snap while -5.9 does, and 3 has a fitting speed but the wrong heading.
  const Case cases[] = {{-3, true}, {-1, false}, {-6, false}, {-5.9f, true}, {3, false}};
  int round = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.vx);
    // Every round gets its own row, three units above the last (2.5, 5.5, 8.5 and so on), so
    // blocks left from earlier rounds are not neighbours of the new ones.
    float y = 2.5f + 3.0f * round++;
    Block* target = Place({0.5f, y});
    // Placed four cells from the target, so it settles as a loose block with its own body instead
    // of joining at once.
    Block* held = Place({4.5f, y});
    ASSERT_TRUE(target && held);
    auto* rb = held->GetComponent<eng::Rigidbody2D>();
    rb->SetConstraints(RC::None);
    // Puts the block 0.1 to the right of and 0.05 above the free cell at (1.5, y), close enough
    // that speed and heading alone decide the case.
    held->transform().SetPosition(eng::Vec3{1.6f, y + 0.05f, 0});
    int built = 0;
    int id = hand->buildEvent.AddListener([&] { ++built; });
    // WhileHeld is called directly, with no pointer input, so the hand has to be given the body it
    // would be carrying.
    hand->_rig = rb;
    rb->SetVelocity({c.vx, 0});
    bool dropped = held->WhileHeld(*hand);
    // The listener refers to this round's local counter and must be gone before the round ends.
    // The hand's body is cleared too, so the next round starts with an empty hand.
    hand->buildEvent.RemoveListener(id);
    hand->_rig.reset();
    EXPECT_EQ(dropped, c.snaps);
    EXPECT_EQ(built, c.snaps ? 1 : 0);
    EXPECT_EQ(Holder(held) != nullptr, c.snaps);
    if (c.snaps) {
      EXPECT_FLOAT_EQ(held->transform().position().x, 1.5f);
      EXPECT_FLOAT_EQ(held->transform().position().y, y);
      // After a snap the block's own body has been removed, so rb must not be used any more in
      // this round.
      EXPECT_EQ(held->GetComponent<eng::Rigidbody2D>(), nullptr) << "only the holder has a body";
    }
  }
}

TEST_F(Blocks, TheHandSnapsABlockDraggedAtSpeedThreeAndRaisesTheBuildEvent) {
  Block* target = Place({0.5f, 2.5f});
  Block* held = Place({4.5f, 2.5f});
  ASSERT_TRUE(target && held);
  auto* rb = held->GetComponent<eng::Rigidbody2D>();
  rb->SetConstraints(RC::None);
  // Without gravity the freed block stays in its row, and the pointer alone moves it.
  rb->gravityScale = 0;
  world.Step();
  int built = 0;
  hand->buildEvent.AddListener([&] { ++built; });
  Down({4.5f, 2.5f});
  ASSERT_EQ(hand->_rig.get(), rb);
  // Toward the free cell right of the target at 3 units per second.
  for (int i = 1; i <= 60 && !built; ++i) Move({4.5f - 0.06f * i, 2.5f});
  EXPECT_EQ(built, 1);
  EXPECT_EQ(hand->_rig.get(), nullptr) << "the hand let go";
  ASSERT_NE(Holder(held), nullptr);
  EXPECT_EQ(Holder(held), Holder(target));
  EXPECT_FLOAT_EQ(held->transform().position().x, 1.5f);
  EXPECT_FLOAT_EQ(held->transform().position().y, 2.5f);
  // The logged cell is relative to the target as first block: one to the right, none up.
  EXPECT_TRUE(eng::Log::Contains("Block positioned in cell X: 1, Y: 0, Position Index: 0"));
  Up({2.5f, 2.5f});
}

TEST_F(Blocks, TenTouchingBlocksPayTheTenBlockMilestoneOnce) {
  // Eleven blocks side by side from x 0.5 to 10.5, six of stone and five of wood. The eleventh
  // takes the count past ten and so shows that the milestone is not paid again.
  for (int i = 0; i < 11; ++i) Place({0.5f + i, 2.5f}, i % 2 ? "BlockWood" : "BlockStone");
  world.Step(5);
  std::vector<ConstructionBehaviour*> groups = world.FindAll<ConstructionBehaviour>();
  ASSERT_EQ(groups.size(), 1u);
  EXPECT_EQ(groups[0]->BlocksInConstruction, 11);
  EXPECT_EQ(groups[0]->TypesBlocksInConstruction, 2);
  EXPECT_EQ(groups[0]->ConstructionLenght, 11);
  EXPECT_EQ(groups[0]->ConstructionHeight, 1);
  EXPECT_EQ(Milestones(), (std::vector<int>{100}));
  EXPECT_EQ(eng::Log::Count("Analytics: Blocks 10"), 1u);
}

TEST_F(Blocks, ABridgingBlockMergesTwoGroups) {
  Block* a = Place({0.5f, 2.5f});
  Place({1.5f, 2.5f});
  Block* c = Place({3.5f, 2.5f});
  Place({4.5f, 2.5f});
  ASSERT_TRUE(a && c);
  // The empty cell at x 2.5 keeps the pairs apart. Without this check the merge below could pass
  // on blocks that had been one group from the start.
  ASSERT_NE(Group(a), Group(c));
  ASSERT_EQ(world.FindAll<ConstructionBehaviour>().size(), 2u);
  Block* bridge = Place({2.5f, 2.5f});
  world.Step(2);
  std::vector<ConstructionBehaviour*> groups = world.FindAll<ConstructionBehaviour>();
  ASSERT_EQ(groups.size(), 1u);
  EXPECT_EQ(Group(a), groups[0]);
  EXPECT_EQ(Group(c), groups[0]);
  EXPECT_EQ(Group(bridge), groups[0]);
  // The bridging block joins the group without being counted.
  EXPECT_EQ(groups[0]->BlocksInConstruction, 4);
  EXPECT_EQ(groups[0]->ConstructionLenght, 5);
}

TEST_F(Blocks, TheTenthCountedBlockPaysNotTheBridgeBeforeIt) {
  // Two rows of five and four with a gap, bridged, then one block more.
  for (float x : {0.5f, 1.5f, 2.5f, 3.5f, 4.5f, 6.5f, 7.5f, 8.5f, 9.5f}) ASSERT_NE(Place({x, 2.5f}), nullptr);
  ASSERT_EQ(world.FindAll<ConstructionBehaviour>().size(), 2u);
  // Fills the gap at x 5.5. Ten blocks now stand in one row, but the count is 5 + 4 = 9.
  Place({5.5f, 2.5f});
  world.Step(2);
  EXPECT_EQ(eng::Log::Count("Analytics: Blocks 10"), 0u) << "ten blocks stand, nine are counted";
  // Touches the right end of the merged row and joins as an ordinary neighbour, so it is counted
  // and takes the group from nine to ten.
  Place({10.5f, 2.5f});
  world.Step(2);
  EXPECT_EQ(eng::Log::Count("Analytics: Blocks 10"), 1u);
}

TEST_F(Blocks, AnUnfrozenConstructionDraggedIntoAnotherMerges) {
  Block* a = Place({0.5f, 2.5f});
  Block* b = Place({1.5f, 2.5f});
  Block* c = Place({6.5f, 2.5f});
  Block* d = Place({7.5f, 2.5f});
  ASSERT_TRUE(a && b && c && d);
  BlockParent* kept = Holder(a);
  BlockParent* dragged = Holder(c);
  ASSERT_TRUE(kept && dragged && kept != dragged);
  eng::Object& draggedObject = dragged->gameObject();
  auto* rb = draggedObject.GetComponent<eng::Rigidbody2D>();
  rb->SetConstraints(RC::None);
  rb->gravityScale = 0;
  // Carried up to the right side of the other construction, a little off the grid.
  draggedObject.transform().SetPosition(eng::Vec3{2.62f, 2.56f, 0});
  world.Step();
  int built = 0;
  hand->buildEvent.AddListener([&] { ++built; });
  bool merged = false;
  // One call need not merge, so the call is repeated up to 40 times. The world is not stepped
  // between calls, so the construction stays beside its target, and the velocity is set again each
  // time.
  for (int frame = 0; frame < 40 && !merged; ++frame) {
    hand->_rig = rb;
    rb->SetVelocity({-2, 0});
    merged = dragged->WhileHeld(*hand);
  }
  hand->_rig.reset();
  ASSERT_TRUE(merged) << "some frame picks the block next to the other construction";
  EXPECT_EQ(built, 1);
  // The merged holder goes away, so dragged, draggedObject and rb must not be used from here on.
  // The step comes before the search that expects one holder.
  world.Step();
  EXPECT_EQ(world.FindAll<BlockParent>().size(), 1u) << "the dragged holder is gone";
  EXPECT_EQ(Holder(c), kept);
  EXPECT_EQ(Holder(d), kept);
  EXPECT_EQ(kept->childBlocks.size(), 4u);
  EXPECT_EQ(Bodies(kept->gameObject()), 1);
  EXPECT_FLOAT_EQ(c->transform().position().x, 2.5f);
  EXPECT_FLOAT_EQ(d->transform().position().x, 3.5f);
  EXPECT_FLOAT_EQ(d->transform().position().y, 2.5f);
  // The moved blocks are numbered anew from the kept holder's first block at x 0.5: 3.5 - 0.5 = 3.
  // In their old holder this block was one cell from the first.
  EXPECT_EQ(d->connectPos, (eng::Vec2{3, 0}));
}

TEST_F(Blocks, AWheelBlockKeepsItsWheelOnTheConstruction) {
  Block* a = Place({0.5f, 3.5f});
  Block* w = Place({1.5f, 3.5f}, "BlockWheel");
  ASSERT_TRUE(a && w);
  BlockParent* holder = Holder(w);
  ASSERT_NE(holder, nullptr);
  // A block in a construction has no body of its own for a joint to act on, so the joint has to
  // move to the holder, which has one.
  EXPECT_EQ(w->GetComponent<eng::WheelJoint2D>(), nullptr);
  auto* joint = holder->GetComponent<eng::WheelJoint2D>();
  ASSERT_NE(joint, nullptr);
  // The anchor is now in the holder's space: one cell right for the wheel block, and half a cell
  // down to its lower edge.
  EXPECT_NEAR(joint->anchor.x, 1, 1e-4f);
  EXPECT_NEAR(joint->anchor.y, -0.5f, 1e-4f);
  eng::Object* wheel = w->transform().Find("Wheel") ? &w->transform().Find("Wheel")->gameObject() : nullptr;
  ASSERT_NE(wheel, nullptr);
  EXPECT_EQ(joint->connectedBody.get(), wheel->GetComponent<eng::Rigidbody2D>());
  // Freed, the construction falls on its wheel and the wheel stays under it.
  holder->gameObject().GetComponent<eng::Rigidbody2D>()->SetConstraints(RC::None);
  world.Step(150);
  eng::Vec2 wheelPos = wheel->transform().position().xy();
  eng::Vec2 blockPos = w->transform().position().xy();
  // The wheel belongs half a unit below its block's centre. The margin of 0.35 leaves room for the
  // joint's suspension, and the offset is in world axes, so the block must also have stayed
  // roughly level.
  EXPECT_LT(eng::Vec2::Distance(wheelPos, blockPos + eng::Vec2{0, -0.5f}), 0.35f);
}

TEST_F(Blocks, ADeadlyBlockKillsWhatEverHasHealthOnTouch) {
  eng::Object* spikes = world.CreateObject("Spikes");
  spikes->transform().SetPosition(eng::Vec3{0, 3, 0});
  // Three units wide around x 0 and with its top at y 3.5, the box lies under both drops, at x
  // -0.8 and 0.8. It has no body, so it does not fall.
  spikes->AddComponent<eng::BoxCollider2D>()->size = {3, 1};
  spikes->AddComponent<CollisionDestroyBlock>();
  auto drop = [&](const char* name, float x) {
    eng::Object* o = world.CreateObject(name);
    o->transform().SetPosition(eng::Vec3{x, 4.5f, 0});
    o->AddComponent<eng::Rigidbody2D>();
    o->AddComponent<eng::BoxCollider2D>()->size = {0.5f, 0.5f};
    return o;
  };
  auto* limb = drop("Limb", -0.8f)->AddComponent<DamageProbe>();
  // Has a body and a collider but nothing that takes damage, so the deadly block must cope with a
  // touch that finds no health.
  drop("Crate", 0.8f);
  world.Step(60);
  EXPECT_EQ(limb->hits, (std::vector<float>{CollisionDestroyBlock::kDamage})) << "once, when the touch begins";
}

TEST_F(SandboxScene, ToolsLoadScenesByNameAgainAndInBuildOrder) {
  Tools::LoadNextScene();
  // A step follows every load before the scene name is read, because a requested scene is in place
  // only after the world has stepped.
  world.Step();
  EXPECT_EQ(world.sceneName(), "CharacterTest") << "the scene after Game in build order";
  // Reloading from the second scene tells a true reload apart from a return to the first.
  Tools::ReloadScene();
  world.Step();
  EXPECT_EQ(world.sceneName(), "CharacterTest");
  Tools::LoadScene("Game");
  world.Step();
  EXPECT_EQ(world.sceneName(), "Game");
  Tools::LoadScene("NoSuchScene");
  world.Step();
  EXPECT_EQ(world.sceneName(), "Game") << "an unknown scene keeps the current one";
}

// The one big construction: built block by block, it stands frozen, and
// freed it falls as one body and comes to rest without the solver blowing up.
TEST_F(Blocks, AThousandBlockConstructionFallsAsOneBody) {
  constexpr int kWide = 100, kHigh = 10;
  for (int row = 0; row < kHigh; ++row) {
    // Uses Spawn rather than Place, which would wait eight steps for every block. A whole row goes
    // in first and settles together, with columns from x -49.5 to 49.5.
    for (int col = 0; col < kWide; ++col) Spawn("BlockPlain", {-49.5f + col, 4.5f + row});
    world.Step(8);
  }
  world.Step(8);
  std::vector<BlockParent*> holders = world.FindAll<BlockParent>();
  ASSERT_EQ(holders.size(), 1u);
  BlockParent* holder = holders[0];
  EXPECT_EQ(holder->childBlocks.size(), static_cast<size_t>(kWide * kHigh));
  eng::Object& h = holder->gameObject();
  EXPECT_EQ(Bodies(h), 1);
  auto* comp = h.GetComponent<eng::CompositeCollider2D>();
  EXPECT_LE(comp->fixtures().size(), 2u) << "a solid wall is one or two rectangles";
  auto* rb = h.GetComponent<eng::Rigidbody2D>();
  EXPECT_EQ(rb->constraints(), RC::FreezeAll);
  std::vector<ConstructionBehaviour*> groups = world.FindAll<ConstructionBehaviour>();
  ASSERT_EQ(groups.size(), 1u);
  EXPECT_EQ(groups[0]->BlocksInConstruction, kWide * kHigh);
  EXPECT_EQ(eng::Log::Count("Analytics: Blocks 1000"), 1u);
  EXPECT_EQ(eng::Log::Count("Analytics: Blocks Full Map"), 1u);
  EXPECT_EQ(Milestones(), (std::vector<int>{100, 1000, 1500, 20000})) << "the full width comes at 80 blocks";

  world.Step(20);
  float y0 = h.transform().position().y;
  // The wall is checked to be at rest while frozen, so the fall measured next comes from clearing
  // the constraints and not from earlier drift.
  EXPECT_NEAR(rb->velocity().Length(), 0, 1e-4f);
  rb->SetConstraints(RC::None);
  world.Step(20);
  EXPECT_LT(h.transform().position().y, y0 - 0.3f) << "freed, it falls";
  float maxSpeed = 0, maxSpin = 0;
  for (int i = 0; i < 150; ++i) {
    world.Step();
    // Peaks are gathered over every step of the fall and the landing. A short burst of speed at
    // impact would not show in the final values.
    maxSpeed = std::max(maxSpeed, rb->velocity().Length());
    maxSpin = std::max(maxSpin, std::fabs(rb->angularVelocity()));
  }
  EXPECT_LT(maxSpeed, 15.0f);
  EXPECT_LT(maxSpin, 30.0f);
  // The first block joined belongs to the bottom row, whose centres lie half a unit above the
  // ground once the wall has landed.
  Block* corner = holder->childBlocks.front().get();
  ASSERT_NE(corner, nullptr);
  // It rests on the ground (top face at y = 0), level, with its cells in place.
  EXPECT_NEAR(corner->transform().position().y, 0.5f, 0.1f);
  // DeltaAngle takes the short way round, so a rotation of 359.5 degrees counts as half a degree
  // off level.
  EXPECT_NEAR(eng::mathf::DeltaAngle(h.transform().rotation(), 0), 0, 1.0f);
  EXPECT_LT(rb->velocity().Length(), 0.5f);
}

}  // namespace
}  // namespace game::testing
