/*
 * Exercises 2D physics through the PhysicsTest fixture: a test builds objects with bodies and
 * colliders, steps the world, and then reads poses, contacts or point and ray queries. Data flows
 * both ways, since moves made by code must reach the bodies and simulated poses must come back to
 * the transforms. Colliders attach to a body on their own object or on a parent, and a composite
 * takes over the geometry of its members. Where a query cannot show the result, the tests look at
 * the Box2D fixtures themselves.
 */
#include <box2d/box2d.h>

#include "tests/engine/physics/physics_fixture.hpp"

#include <cmath>

namespace eng::test {

RB_TYPE(PhysRecorder)
const bool kPhysRecorderRegistered = (eng::RegisterTypes<PhysRecorder>(), true);

TEST_F(PhysicsTest, DroppedBoxLandsWhenFreeFallPredicts) {
  MakeGround();
  Object* box = MakeBox("Box", {0, 10}, {1, 1});
  auto* rec = box->AddComponent<PhysRecorder>();
  world.Step(120);
  ASSERT_EQ(rec->enters, 1);
  // Bottom face falls 9.5 units: t = sqrt(2 * 9.5 / 9.81) = 1.392 s = 69.6 steps.
  double predicted = std::sqrt(2 * 9.5 / 9.81) / 0.02;
  // The contact may be noticed up to two steps away from the ideal time, as the simulation moves
  // in steps of 0.02 s.
  EXPECT_NEAR(static_cast<double>(rec->enterStep), predicted, 2.0);
  // At rest the centre is half the box's height above the ground's top at y = 0.
  EXPECT_NEAR(box->transform().position().y, 0.5f, 0.05f);
}

TEST_F(PhysicsTest, TimeScaleZeroFreezesBodies) {
  Object* box = MakeBox("Box", {0, 10}, {1, 1});
  world.Step(5);
  float y = box->transform().position().y;
  uint64_t steps = phys->stepCount();
  world.time.timeScale = 0;
  world.Step(20);
  // The step counter must stand still as well: a frozen world takes no steps at all, not steps of
  // zero length.
  EXPECT_EQ(phys->stepCount(), steps);
  EXPECT_EQ(box->transform().position().y, y);
  world.time.timeScale = 1;
  world.Step(5);
  EXPECT_LT(box->transform().position().y, y);
}

TEST_F(PhysicsTest, CodeMovesArePushedIntoBodies) {
  Object* box = MakeBox("Box", {0, 0}, {1, 1});
  // Without gravity the body stays where code puts it, so the pose after the step can be compared
  // closely.
  box->GetComponent<Rigidbody2D>()->gravityScale = 0;
  world.Step(1);
  box->transform().SetPosition(Vec3{5, 3, 0});
  box->transform().SetRotation(30);
  world.Step(1);
  auto* rb = box->GetComponent<Rigidbody2D>();
  EXPECT_NEAR(rb->position().x, 5, 1e-4);
  EXPECT_NEAR(rb->position().y, 3, 1e-4);
  EXPECT_NEAR(rb->rotation(), 30, 1e-3);
  EXPECT_TRUE(Physics2D::OverlapPoint({5, 3}));
}

TEST_F(PhysicsTest, MoveRotationReachesTheAngleWithoutKeepingTheSpin) {
  Object* box = MakeBox("Box", {0, 0}, {1, 1});
  auto* rb = box->GetComponent<Rigidbody2D>();
  rb->gravityScale = 0;
  world.Step(1);
  rb->MoveRotation(30);
  rb->MovePosition({1, 0});
  // One step must carry the body all the way to both targets, and the speed needed for that must
  // be gone afterwards; the velocity checks below would otherwise see 30 degrees or 1 unit per
  // step.
  world.Step(1);
  EXPECT_NEAR(rb->rotation(), 30, 0.01);
  EXPECT_NEAR(box->transform().rotation(), 30, 0.01);
  EXPECT_NEAR(rb->position().x, 1, 1e-3);
  EXPECT_NEAR(rb->angularVelocity(), 0, 1e-3);
  EXPECT_NEAR(rb->velocity().x, 0, 1e-3);
}

// A move held every step while a joint loads the body: the joint's pull of
// each step must not pile up into spin that the body keeps.
TEST_F(PhysicsTest, HeldMoveRotationUnderAJointLoadKeepsNoSpin) {
  // The hinge sits at the bar's left end, local (-1, 0), which is world (0, 0) where the anchor
  // is. The bar's centre is thus 1 unit to the side, and gravity keeps trying to turn it.
  Object* anchor = MakeBox("Anchor", {0, 0}, {0.2f, 0.2f}, true, RigidbodyType2D::Static);
  Object* bar = Make("Bar", {1, 0});
  auto* rb = bar->AddComponent<Rigidbody2D>();
  bar->AddComponent<BoxCollider2D>()->size = {2, 0.2f};
  auto* hinge = bar->AddComponent<HingeJoint2D>();
  hinge->connectedBody = anchor->GetComponent<Rigidbody2D>();
  hinge->anchor = {-1, 0};
  for (int i = 1; i <= 100; ++i) {
    // Asked for again before each step, the way a controller holding an angle would do it.
    rb->MoveRotation(0);
    world.Step(1);
    if (i % 25 == 0) {
      SCOPED_TRACE(i);
      EXPECT_LT(std::fabs(rb->angularVelocity()), 60.0f);
      EXPECT_NEAR(rb->rotation(), 0, 1.0f);
    }
  }
  // Let go: it swings down from rest under gravity, with no stored spin let loose.
  world.Step(1);
  // The bound leaves room for the swing gained since release but not for a hundred steps' worth of
  // stored pull.
  EXPECT_LT(std::fabs(rb->angularVelocity()), 60.0f);
}

TEST_F(PhysicsTest, ConstraintsLockTheirAxes) {
  struct Case {
    int constraints;
    bool movesX, movesY, turns;
  } cases[] = {
      {RigidbodyConstraints2D::None, true, true, true},
      {RigidbodyConstraints2D::FreezePositionX, false, true, true},
      {RigidbodyConstraints2D::FreezePositionY, true, false, true},
      {RigidbodyConstraints2D::FreezeRotation, true, true, false},
      {RigidbodyConstraints2D::FreezePosition, false, false, true},
      {RigidbodyConstraints2D::FreezeAll, false, false, false},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.constraints);
    Object* box = MakeBox("Box" + std::to_string(c.constraints), {0, 0}, {1, 1});
    auto* rb = box->GetComponent<Rigidbody2D>();
    rb->SetConstraints(c.constraints);
    // The constraints are set before this step, so they are in force when the impulses arrive.
    world.Step(1);
    rb->AddForce({50, 0}, ForceMode2D::Impulse);
    rb->AddTorque(5, ForceMode2D::Impulse);
    // The impulse drives x and the spin, while gravity alone drives y: in 10 steps, 0.2 s, a free
    // fall covers about 0.2 units, well over the 0.05 limit.
    world.Step(10);
    Vec3 p = box->transform().position();
    EXPECT_EQ(std::fabs(p.x) > 0.05f, c.movesX);
    EXPECT_EQ(std::fabs(p.y) > 0.05f, c.movesY);
    EXPECT_EQ(std::fabs(rb->rotation()) > 1.0f, c.turns);
    // Removed at once so that the next case's box, made at the same place, does not collide with
    // it.
    world.DestroyImmediate(box);
  }
}

TEST_F(PhysicsTest, CollidersReattachWhenTheBodyIsRemoved) {
  Object* box = MakeBox("Box", {0, 5}, {1, 1});
  auto* col = box->GetComponent<BoxCollider2D>();
  auto* rb = box->GetComponent<Rigidbody2D>();
  EXPECT_EQ(col->attachedRigidbody(), rb);
  world.Step(5);
  world.Destroy(rb);
  // The collider lets go of its body before another step runs, so nothing can reach the destroyed
  // component through it.
  EXPECT_EQ(col->attachedRigidbody(), nullptr);
  float y = box->transform().position().y;
  world.Step(20);
  EXPECT_EQ(box->transform().position().y, y);  // static now
  EXPECT_EQ(Physics2D::OverlapPoint({0, y}), col);
}

TEST_F(PhysicsTest, CollidersReattachWhenReparentedUnderAnotherBody) {
  Object* carrier = MakeBox("Carrier", {0, 10}, {1, 1});
  Object* loose = MakeBox("Loose", {5, 10}, {1, 1}, false);
  auto* col = loose->GetComponent<BoxCollider2D>();
  EXPECT_EQ(col->attachedRigidbody(), nullptr);
  // Reparenting alone changes the attachment, without a step; the world position is kept, so the
  // box stays 5 units to the side of the carrier.
  loose->transform().SetParent(&carrier->transform());
  EXPECT_EQ(col->attachedRigidbody(), carrier->GetComponent<Rigidbody2D>());
  world.Step(20);
  // 20 steps are 0.4 s, a fall of about 0.8 units from y = 10.
  EXPECT_LT(loose->transform().position().y, 9.5f);  // falls with the carrier
  EXPECT_NEAR(loose->transform().position().x, 5, 1e-3);
  // A body added to a parent later takes the children's colliders too.
  Object* parent = Make("Parent", {20, 0});
  Object* child = MakeBox("Child", {20, 0}, {1, 1}, false);
  // The parent has no body yet at this point, so the child's collider is still unattached when the
  // body is added below.
  child->transform().SetParent(&parent->transform());
  auto* rb = parent->AddComponent<Rigidbody2D>();
  EXPECT_EQ(child->GetComponent<BoxCollider2D>()->attachedRigidbody(), rb);
  // Deactivating the body's object takes the collider out of queries.
  parent->SetActive(false);
  world.Step(1);
  // The object still has its transform, so the query can aim at the exact place where the collider
  // used to be.
  EXPECT_EQ(Physics2D::OverlapPoint(child->transform().position().xy()), nullptr);
}

TEST_F(PhysicsTest, AKinematicChildOfAFallingBodyGoesWithItAndHitsWhereItIs) {
  Object* limb = MakeBox("Limb", {0, 10}, {1, 1});
  limb->GetComponent<Rigidbody2D>()->SetAngularVelocity(90);
  // Placed 0.6 above the limb's centre, which becomes its local offset once parented and is the
  // point traced through the limb's pose below.
  Object* piece = MakeBox("Piece", {0, 10.6f}, {0.8f, 0.3f}, true, RigidbodyType2D::Kinematic);
  piece->transform().SetParent(&limb->transform());
  // 40 steps are 0.8 s, a fall of about 3 units, while the spin carries the offset point around
  // the limb.
  world.Step(40);
  Vec2 expected = limb->transform().TransformPoint(Vec2{0, 0.6f});
  EXPECT_LT(limb->transform().position().y, 8);
  EXPECT_NEAR(piece->transform().position().x, expected.x, 1e-3);
  EXPECT_NEAR(piece->transform().position().y, expected.y, 1e-3);
  // Its body is there too: a point query finds it where it is drawn.
  EXPECT_EQ(Physics2D::OverlapPoint(piece->transform().position().xy()), piece->GetComponent<BoxCollider2D>());
}

TEST_F(PhysicsTest, MirroredAndScaledObjectsPlaceTheirFixtures) {
  Object* o = Make("Mirrored", {0, 0});
  o->transform().SetLocalYaw180(true);
  o->transform().SetLocalScale({2, 1, 1});
  auto* rb = o->AddComponent<Rigidbody2D>();
  rb->bodyType = RigidbodyType2D::Kinematic;
  auto* poly = o->AddComponent<PolygonCollider2D>();
  poly->points = {{0, 0}, {1, 0}, {0, 1}};  // a triangle to the right, mirrored to the left
  world.Step(1);
  // Mirroring and the x scale of 2 put the corner (1, 0) at (-2, 0). World (-1, 0.2) is local
  // (0.5, 0.2), inside the triangle, and its mirror image at x = 1 is outside.
  EXPECT_TRUE(Physics2D::OverlapPoint({-1.0f, 0.2f}));
  EXPECT_FALSE(Physics2D::OverlapPoint({1.0f, 0.2f}));
  // Editing a setting is picked up without re-adding the component: by
  // queries after SyncTransforms (or the next step).
  poly->points = {{0, 0}, {3, 0}, {0, 1}};
  Physics2D::SyncTransforms();
  // The new corner reaches x = -6. This point is local (2.5, 0.1), inside the edited triangle but
  // far beyond the old one, which ended at -2.
  EXPECT_TRUE(Physics2D::OverlapPoint({-5.0f, 0.1f}));
}

TEST_F(PhysicsTest, ConcaveAndLargePolygonsAreSplit) {
  Object* o = Make("L", {0, 0});
  auto* poly = o->AddComponent<PolygonCollider2D>();
  // Box2D takes convex polygons only, so the L needs at least two pieces. A hull around it would
  // wrongly fill the notch.
  poly->points = {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}};
  world.Step(1);
  EXPECT_GE(poly->fixtures().size(), 2u);
  EXPECT_TRUE(Physics2D::OverlapPoint({0.5f, 1.5f}));
  EXPECT_FALSE(Physics2D::OverlapPoint({1.5f, 1.5f}));  // the notch
  Object* round = Make("Round", {10, 0});
  auto* big = round->AddComponent<PolygonCollider2D>();
  big->points.clear();
  // A 20-sided polygon, 18 degrees per corner. Every cut adds two shared corners, so n pieces of
  // at most 8 points need 20 + 2(n - 1) <= 8n, which gives n >= 3.
  for (int i = 0; i < 20; ++i) big->points.push_back({std::cos(i * 0.314159f), std::sin(i * 0.314159f)});
  world.Step(1);
  EXPECT_GE(big->fixtures().size(), 3u);
  EXPECT_TRUE(Physics2D::OverlapPoint({10.0f, 0.9f}));
}

TEST_F(PhysicsTest, DegenerateShapesAreRejectedWithAnError) {
  // The case name also becomes the object's name, and the log is searched for it: the error has to
  // say which object is at fault.
  struct Case {
    const char* name;
    void (*build)(Object*);
  } cases[] = {
      {"ZeroBox", [](Object* o) { o->AddComponent<BoxCollider2D>()->size = {0, 1}; }},
      {"NegativeBox", [](Object* o) { o->AddComponent<BoxCollider2D>()->size = {-1, 1}; }},
      {"NanCircle", [](Object* o) { o->AddComponent<CircleCollider2D>()->radius = std::nanf(""); }},
      {"ZeroCircle", [](Object* o) { o->AddComponent<CircleCollider2D>()->radius = 0; }},
      {"TwoPoints", [](Object* o) { o->AddComponent<PolygonCollider2D>()->points = {{0, 0}, {1, 0}}; }},
      {"Collinear", [](Object* o) { o->AddComponent<PolygonCollider2D>()->points = {{0, 0}, {1, 0}, {2, 0}}; }},
      {"ZeroScale", [](Object* o) {
         o->transform().SetLocalScale({0, 1, 1});
         o->AddComponent<CircleCollider2D>();
       }},
      {"FlatCapsule", [](Object* o) { o->AddComponent<CapsuleCollider2D>()->size = {0, 2}; }},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Earlier cases' messages are dropped so that the count below belongs to this case.
    Log::Clear();
    Object* o = Make(c.name, {0, 0});
    o->AddComponent<Rigidbody2D>();
    c.build(o);
    // Two steps give a repeated error the chance to appear twice.
    world.Step(2);
    std::vector<Collider2D*> cs;
    o->GetComponents(cs);
    ASSERT_EQ(cs.size(), 1u);
    // The component stays on the object but has no fixture, so the bad shape does not reach Box2D.
    EXPECT_TRUE(cs[0]->fixtures().empty());
    EXPECT_TRUE(Log::Contains(c.name));
    EXPECT_EQ(Log::Count(c.name), 1u);  // once, not every step
    world.DestroyImmediate(o);
  }
}

TEST_F(PhysicsTest, CompositeTakesItsMembersGeometry) {
  Object* holder = Make("Holder", {0, 0});
  holder->SetLayer(10);
  holder->AddComponent<Rigidbody2D>()->bodyType = RigidbodyType2D::Static;
  auto* comp = holder->AddComponent<CompositeCollider2D>();
  for (int i = 0; i < 2; ++i) {
    // Unit boxes centred at x = 0 and x = 1 share an edge and together form a 2 by 1 rectangle.
    Object* block = MakeBox("Block" + std::to_string(i), {static_cast<float>(i), 0}, {1, 1}, false);
    block->transform().SetParent(&holder->transform());
    // From here on the box contributes its shape to the composite and must have no fixtures of its
    // own, or the same place would be solid twice.
    block->GetComponent<BoxCollider2D>()->usedByComposite = true;
  }
  world.Step(1);
  EXPECT_EQ(comp->Members().size(), 2u);
  EXPECT_EQ(comp->fixtures().size(), 1u) << "two neighbouring boxes make one rectangle";
  for (auto* m : comp->Members()) EXPECT_TRUE(m->fixtures().empty());
  // The mask lets through only the holder's layer, so the merged geometry is filed under the
  // holder and the query names the composite, not the member.
  EXPECT_EQ(Physics2D::OverlapPoint({1, 0}, LayerMask::Layer(10)), comp);
  // A member leaving the composite makes its own fixtures again.
  Object* b1 = &holder->transform().GetChild(1)->gameObject();
  ASSERT_NE(b1, nullptr);
  // Unparenting keeps the world position, so the box remains at (1, 0).
  b1->transform().SetParent(nullptr);
  world.Step(1);
  EXPECT_EQ(comp->fixtures().size(), 1u);
  // The composite has one fixture before and after, so this query is what shows that the place now
  // belongs to the box itself.
  EXPECT_EQ(Physics2D::OverlapPoint({1, 0}), b1->GetComponent<BoxCollider2D>());
}

// The composite is rebuilt only when a member tells it: a code move (seen by
// the next query at once), a plain size edit (next step), a member leaving.
TEST_F(PhysicsTest, CompositeFollowsEachKindOfMemberChange) {
  Object* holder = Make("Holder", {0, 0});
  holder->AddComponent<Rigidbody2D>()->bodyType = RigidbodyType2D::Static;
  auto* comp = holder->AddComponent<CompositeCollider2D>();
  std::vector<BoxCollider2D*> boxes;
  for (int i = 0; i < 3; ++i) {
    // Spaced 2 apart the boxes do not touch, so each one becomes a piece of its own and a change
    // to one can be told from the others.
    Object* block = Make("Block" + std::to_string(i), {i * 2.0f, 0}, &holder->transform());
    boxes.push_back(block->AddComponent<BoxCollider2D>());
    boxes.back()->usedByComposite = true;
  }
  world.Step(1);
  ASSERT_EQ(comp->fixtures().size(), 3u);
  EXPECT_EQ(Physics2D::OverlapPoint({2, 0}), comp);

  boxes[1]->transform().SetLocalPosition({2, 5, 0});
  // No step has run since the move: the query itself has to bring the composite up to date.
  EXPECT_EQ(Physics2D::OverlapPoint({2, 0}), nullptr);
  EXPECT_EQ(Physics2D::OverlapPoint({2, 5}), comp);

  boxes[0]->size = {3, 1};
  world.Step(1);
  // A width of 3 reaches x = 1.5. The middle box has moved away to y = 5, so only the widened
  // first box can cover this point.
  EXPECT_EQ(Physics2D::OverlapPoint({1.2f, 0}), comp);

  boxes[2]->SetEnabled(false);
  EXPECT_EQ(Physics2D::OverlapPoint({4, 0}), nullptr);
  // The first and the moved second box remain; leaving takes effect without a step.
  EXPECT_EQ(comp->fixtures().size(), 2u);
}

// Between steps, queries see code moves and new colliders at once.
TEST_F(PhysicsTest, QueriesSeeCodeMovesAndNewCollidersWithoutAStep) {
  Object* box = MakeBox("Box", {0, 0}, {1, 1});
  box->GetComponent<Rigidbody2D>()->gravityScale = 0;
  world.Step(1);
  EXPECT_TRUE(Physics2D::Raycast({-5, 0}, {1, 0}, 10));
  box->transform().SetPosition(Vec3{0, 3, 0});
  EXPECT_FALSE(Physics2D::Raycast({-5, 0}, {1, 0}, 10));
  // The ray starts at x = -5 and meets the box's left face at -0.5, hence 4.5.
  EXPECT_NEAR(Physics2D::Raycast({-5, 3}, {1, 0}, 10).distance, 4.5f, 0.02f);
  Object* wall = MakeBox("Wall", {-2, 3}, {0.5f, 0.5f}, false);
  // The wall, made after the last step, is nearer to the ray's start than the box, so it must be
  // the hit.
  EXPECT_EQ(Physics2D::Raycast({-5, 3}, {1, 0}, 10).collider, wall->GetComponent<BoxCollider2D>());
  // Moves alone since the last look: a collider without a body, and one on
  // a child of a body, are found where code put them.
  world.Step(1);
  wall->transform().SetPosition(Vec3{-2, 6, 0});
  EXPECT_EQ(Physics2D::Raycast({-5, 6}, {1, 0}, 10).collider, wall->GetComponent<BoxCollider2D>());
  Object* arm = Make("Arm", {0, 3});
  arm->transform().SetParent(&box->transform());
  arm->AddComponent<BoxCollider2D>()->size = {0.5f, 0.5f};
  world.Step(1);
  // The arm has no body of its own: its fixture belongs to the box's body and has to be moved
  // relative to it.
  arm->transform().SetPosition(Vec3{0, 9, 0});
  EXPECT_EQ(Physics2D::Raycast({-5, 9}, {1, 0}, 10).collider, arm->GetComponent<BoxCollider2D>());
}

// Grid shapes (the blocks of a construction) become rectangles Box2D takes:
// no piece over 8 points, none thinner than a cell, the same area, holes
// left open and single-cell bridges kept.
TEST_F(PhysicsTest, CompositeTurnsGridShapesIntoRectangles) {
  struct Case {
    const char* name;
    std::vector<const char*> rows;  // top row first, '#' a cell
    // An upper bound and not an exact count, so a better merge still passes. The ring can be cut
    // into two full rows and two sides, 4 pieces; the diagonal cells touch only at corners, so
    // their 5 cannot merge.
    size_t maxPieces;
  };
  const std::vector<Case> cases{
      {"tower", {"#", "#", "#", "#", "#"}, 1},
      {"wall with a hole", {"#####", "#...#", "#...#", "#####"}, 4},
      {"bridge of one cell", {"##.##", "#####", "##.##"}, 5},
      {"staircase", {"#...", "##..", "###.", "####"}, 4},
      {"diagonal cells", {"#.#", ".#.", "#.#"}, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Object* holder = Make(c.name, {3, 2});
    // Turned and offset on purpose: the cells lie on a grid in the holder's frame, not in the
    // world's.
    holder->transform().SetRotation(90);
    holder->AddComponent<Rigidbody2D>()->bodyType = RigidbodyType2D::Static;
    auto* comp = holder->AddComponent<CompositeCollider2D>();
    comp->offset = {0.25f, 0};
    std::vector<Vec2> filled, empty;
    for (size_t r = 0; r < c.rows.size(); ++r)
      for (size_t col = 0; c.rows[r][col]; ++col) {
        // Rows are written from the top down, so the index is turned round to make the last row y
        // = 0.
        Vec2 local{static_cast<float>(col), static_cast<float>(c.rows.size() - 1 - r)};
        if (c.rows[r][col] != '#') {
          empty.push_back(local);
          continue;
        }
        filled.push_back(local);
        Object* block = Make("Block", {0, 0}, &holder->transform());
        block->transform().SetLocalPosition(Vec3(local, 0));
        block->transform().SetLocalRotation(col % 2 ? 90.0f : 0.0f);  // quarter turns stay on the grid
        auto* box = block->AddComponent<BoxCollider2D>();
        box->usedByComposite = true;
      }
    world.Step(1);
    EXPECT_LE(comp->fixtures().size(), c.maxPieces);
    float area = 0;
    for (b2Fixture* f : comp->fixtures()) {
      auto* poly = static_cast<b2PolygonShape*>(f->GetShape());
      ASSERT_EQ(f->GetType(), b2Shape::e_polygon);
      EXPECT_LE(poly->m_count, b2_maxPolygonVertices);
      b2MassData md;
      // With density 1 the mass equals the area, so the sum measures the total area of the pieces.
      poly->ComputeMass(&md, 1);
      area += md.mass;
    }
    // Each cell is 1 by 1, so the area should equal the number of cells. Overlapping pieces would
    // push it up and lost cells would pull it down.
    EXPECT_NEAR(area, static_cast<float>(filled.size()), 0.05f * filled.size());
    // The offset moves the geometry along the holder's own (turned) x axis.
    auto at = [&](Vec2 local) { return holder->transform().TransformPoint(local + comp->offset); };
    for (Vec2 p : filled) EXPECT_EQ(Physics2D::OverlapPoint(at(p)), comp) << p.x << "," << p.y;
    // Points in the gaps catch a merge that covers a hole while the area still happens to fit.
    for (Vec2 p : empty) EXPECT_EQ(Physics2D::OverlapPoint(at(p)), nullptr) << p.x << "," << p.y;
    world.DestroyImmediate(holder);
  }
}

}  // namespace eng::test

namespace eng::test {

// A pellet (radius 0.05) at 60 units/s moves 1.2 units a step: past a free
// limb 0.18 wide between two steps unless it is swept.
TEST_F(PhysicsTest, AContinuousPelletHitsAThinBodyADiscreteOneSkips) {
  struct Case {
    CollisionDetectionMode2D mode;
    bool hits;
  } cases[] = {{CollisionDetectionMode2D::Discrete, false}, {CollisionDetectionMode2D::Continuous, true}};
  float x = 0;
  for (const Case& k : cases) {
    Object* limb = MakeBox("Limb", {x, 5}, {0.18f, 1});
    limb->GetComponent<Rigidbody2D>()->gravityScale = 0;
    // Starting 0.6 before the limb's centre, one step of 1.2 ends 0.6 beyond it. Both ends are
    // clear of the limb's half width of 0.09 plus the radius of 0.05, so checking positions alone
    // finds no contact.
    Object* pellet = Make("Pellet", {x - 0.6f, 5});
    auto* rb = pellet->AddComponent<Rigidbody2D>();
    rb->gravityScale = 0;
    rb->mass = 0.05f;
    rb->collisionDetectionMode = k.mode;
    pellet->AddComponent<CircleCollider2D>()->radius = 0.05f;
    rb->SetVelocity({60, 0});
    auto* rec = limb->AddComponent<PhysRecorder>();
    world.Step(3);
    EXPECT_EQ(rec->enters > 0, k.hits) << static_cast<int>(k.mode);
    // Stopped pellets stay on the near side of the limb; one that was not swept ends up beyond it.
    EXPECT_EQ(pellet->transform().position().x < limb->transform().position().x, k.hits) << static_cast<int>(k.mode);
    // Nothing is destroyed between the cases, so the second pair is built 20 units away, out of
    // reach of the first pellet.
    x += 20;
  }
}

}  // namespace eng::test
