#include "tests/engine/physics/physics_fixture.hpp"

#include <cmath>

namespace eng::test {

TEST_F(PhysicsTest, ContactBeginsAndEndsOnceWithTheImpactSpeed) {
  Object* ground = MakeGround();
  auto* groundRec = ground->AddComponent<PhysRecorder>();
  // The body's collider sits on a child and is concave (several fixtures
  // touch the ground at once): still one pair, one begin, one end.
  Object* body = Make("Body", {0, 5});
  auto* rb = body->AddComponent<Rigidbody2D>();
  auto* bodyRec = body->AddComponent<PhysRecorder>();
  Object* shape = Make("Shape", {0, 5}, &body->transform());
  auto* poly = shape->AddComponent<PolygonCollider2D>();
  poly->points = {{-1, -0.5f}, {1, -0.5f}, {1, 0.5f}, {0.5f, 0.5f}, {0.5f, 0}, {-0.5f, 0}, {-0.5f, 0.5f}, {-1, 0.5f}};
  auto* shapeRec = shape->AddComponent<PhysRecorder>();
  world.Step(100);
  ASSERT_GE(poly->fixtures().size(), 2u);
  for (auto* r : {groundRec, bodyRec, shapeRec}) {
    EXPECT_EQ(r->enters, 1);
    EXPECT_EQ(r->exits, 0);
    EXPECT_GT(r->stays, 10);
  }
  // Fell 4.5 units: v = sqrt(2 g h) = 9.40.
  float impact = std::sqrt(2 * 9.81f * 4.5f);
  EXPECT_NEAR(shapeRec->enterRelativeVelocity.Length(), impact, impact * 0.05f);
  EXPECT_GT(shapeRec->enterRelativeVelocity.y, 0);   // the ground comes up at the falling body
  EXPECT_LT(groundRec->enterRelativeVelocity.y, 0);  // the body comes down at the ground
  EXPECT_GT(shapeRec->enterNormal.y, 0.9f);          // from the ground toward the body
  EXPECT_EQ(groundRec->lastOther, "Body");           // the other side's body object
  EXPECT_TRUE(poly->IsTouching(ground->GetComponent<Collider2D>()));

  rb->SetVelocity({0, 8});
  world.Step(10);
  for (auto* r : {groundRec, bodyRec, shapeRec}) {
    EXPECT_EQ(r->enters, 1);
    EXPECT_EQ(r->exits, 1);
  }
  EXPECT_FALSE(poly->IsTouching(ground->GetComponent<Collider2D>()));
}

TEST_F(PhysicsTest, TriggersReportEnterStayExit) {
  Object* zone = MakeBox("Zone", {0, 0}, {4, 4}, false);
  zone->GetComponent<BoxCollider2D>()->isTrigger = true;
  auto* zoneRec = zone->AddComponent<PhysRecorder>();
  Object* ball = Make("Ball", {0, 5});
  ball->AddComponent<Rigidbody2D>();
  ball->AddComponent<CircleCollider2D>()->radius = 0.25f;
  auto* ballRec = ball->AddComponent<PhysRecorder>();
  world.Step(150);
  for (auto* r : {zoneRec, ballRec}) {
    EXPECT_EQ(r->triggerEnters, 1);
    EXPECT_GT(r->triggerStays, 0);
    EXPECT_EQ(r->triggerExits, 1);
    EXPECT_EQ(r->enters, 0);
  }
}

TEST_F(PhysicsTest, IgnoredPairsPassThrough) {
  struct Case {
    const char* name;
    bool byPair;  // else by layer
    bool afterResting;
    bool asGroup = false;  // the pair as a group (IgnoreCollisionsWithin)
  } cases[] = {{"pair", true, false},
               {"layer", false, false},
               {"pair after resting", true, true},
               {"group", true, false, true},
               {"group after resting", true, true, true}};
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    World w;
    PhysicsSystem::Install(w);
    Object* ground = w.CreateObject("Ground");
    ground->transform().SetPosition(Vec3{0, -0.5f, 0});
    auto* gcol = ground->AddComponent<BoxCollider2D>();
    gcol->size = {100, 1};
    Object* box = w.CreateObject("Box");
    box->SetLayer(8);
    box->transform().SetPosition(Vec3{0, 2, 0});
    box->AddComponent<Rigidbody2D>();
    auto* bcol = box->AddComponent<BoxCollider2D>();
    auto* rec = box->AddComponent<PhysRecorder>();
    auto ignore = [&] {
      if (c.asGroup) Physics2D::IgnoreCollisionsWithin({gcol, bcol});
      else if (c.byPair) Physics2D::IgnoreCollision(gcol, bcol);
      else Physics2D::IgnoreLayerCollision(0, 8);
    };
    if (c.afterResting) {
      w.Step(100);
      EXPECT_NEAR(box->transform().position().y, 0.5f, 0.05f);
      EXPECT_EQ(rec->enters, 1);
    } else {
      ignore();
    }
    if (c.afterResting) ignore();
    EXPECT_TRUE(c.byPair ? Physics2D::GetIgnoreCollision(gcol, bcol) : Physics2D::GetIgnoreLayerCollision(8, 0));
    w.Step(100);
    EXPECT_LT(box->transform().position().y, -5.0f);
    EXPECT_EQ(rec->exits, c.afterResting ? 1 : 0);
  }
}

TEST_F(PhysicsTest, GroupsIgnoreEveryPairWithinAndSplitWhenOnePairIsAllowedAgain) {
  Collider2D* a = MakeBox("A", {0, 0}, {1, 1})->GetComponent<Collider2D>();
  Collider2D* b = MakeBox("B", {0, 0}, {1, 1})->GetComponent<Collider2D>();
  Collider2D* c = MakeBox("C", {0, 0}, {1, 1})->GetComponent<Collider2D>();
  Collider2D* d = MakeBox("D", {0, 0}, {1, 1})->GetComponent<Collider2D>();
  Physics2D::IgnoreCollisionsWithin({a, b, c});
  EXPECT_TRUE(Physics2D::GetIgnoreCollision(a, b) && Physics2D::GetIgnoreCollision(a, c) && Physics2D::GetIgnoreCollision(b, c));
  EXPECT_FALSE(Physics2D::GetIgnoreCollision(a, d));
  // A member already in a group: the new set is kept as pairs, the old group stays.
  Physics2D::IgnoreCollisionsWithin({c, d});
  EXPECT_TRUE(Physics2D::GetIgnoreCollision(c, d) && Physics2D::GetIgnoreCollision(a, c));
  EXPECT_FALSE(Physics2D::GetIgnoreCollision(a, d));
  // Allowing one pair again keeps the others apart.
  Physics2D::IgnoreCollision(a, b, false);
  EXPECT_FALSE(Physics2D::GetIgnoreCollision(a, b));
  EXPECT_TRUE(Physics2D::GetIgnoreCollision(a, c) && Physics2D::GetIgnoreCollision(b, c) && Physics2D::GetIgnoreCollision(c, d));
  // The four overlap: C is apart from all the others and stays; A, B and D push.
  world.Step(30);
  auto x = [](Collider2D* k) { return k->transform().position().x; };
  EXPECT_GT(std::fabs(x(a) - x(b)), 0.5f);
  EXPECT_NEAR(x(c), 0, 1e-3f);
  EXPECT_GT(std::fabs(x(d)), 0.3f);
}

// A character asks for its own pairs both as a group and one by one; the
// group splitting while a limb is off must still keep that limb apart.
TEST_F(PhysicsTest, AGroupSplitWhileAMemberIsDisabledKeepsThatMemberApart) {
  Collider2D* a = MakeBox("A", {0, 0}, {1, 1})->GetComponent<Collider2D>();
  Collider2D* b = MakeBox("B", {0, 0}, {1, 1})->GetComponent<Collider2D>();
  Collider2D* c = MakeBox("C", {0, 0}, {1, 1})->GetComponent<Collider2D>();
  Physics2D::IgnoreCollisionsWithin({a, b, c});
  Physics2D::IgnoreCollision(a, c);
  Physics2D::IgnoreCollision(b, c);
  c->SetEnabled(false);
  Physics2D::IgnoreCollision(a, b, false);
  c->SetEnabled(true);
  EXPECT_FALSE(Physics2D::GetIgnoreCollision(a, b));
  EXPECT_TRUE(Physics2D::GetIgnoreCollision(a, c) && Physics2D::GetIgnoreCollision(b, c));
  world.Step(30);
  EXPECT_NEAR(c->transform().position().x, 0, 1e-3f);
}

TEST_F(PhysicsTest, DestroyingAColliderEndsItsContacts) {
  Object* ground = MakeGround();
  auto* groundRec = ground->AddComponent<PhysRecorder>();
  Object* box = MakeBox("Box", {0, 0.6f}, {1, 1});
  world.Step(20);
  ASSERT_EQ(groundRec->enters, 1);
  world.Destroy(box);
  world.Step(3);
  EXPECT_EQ(groundRec->exits, 1);
  // Disabling a collider ends its contacts as well.
  Object* other = MakeBox("Other", {5, 0.6f}, {1, 1});
  world.Step(20);
  ASSERT_EQ(groundRec->enters, 2);
  other->GetComponent<BoxCollider2D>()->SetEnabled(false);
  world.Step(1);
  EXPECT_EQ(groundRec->exits, 2);
}

}  // namespace eng::test
